/*
 * Turns a finished contact into an ADIF record and holds the rules for bands and calls that the
 * rest of the log code shares. QsoRecord only maps fields: it does not run CallProblem, so the
 * caller must have checked the call and texts before. BandOfFrequency and CallProblem both answer
 * with an empty string, which means "no band" in the one and "no objection" in the other.
 */
#include "log/qso.h"

#include <cstdio>
#include <iterator>

namespace zorvek {

namespace {

struct Band {
    double Low;
    double High;
    const char* Name;
};

// ADIF's band table, the amateur allocations from 2190 m to 70 cm, edges included.
constexpr Band kBands[] = {
    {0.1357, 0.1378, "2190m"}, {0.472, 0.479, "630m"}, {1.8, 2.0, "160m"},   {3.5, 4.0, "80m"},
    {5.06, 5.45, "60m"},       {7.0, 7.3, "40m"},      {10.1, 10.15, "30m"}, {14.0, 14.35, "20m"},
    {18.068, 18.168, "17m"},   {21.0, 21.45, "15m"},   {24.89, 24.99, "12m"}, {28.0, 29.7, "10m"},
    {50.0, 54.0, "6m"},        {70.0, 71.0, "4m"},     {144.0, 148.0, "2m"}, {222.0, 225.0, "1.25m"},
    {420.0, 450.0, "70cm"},
};

std::string Upper(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

std::string BandOfFrequency(double mhz)
{
    // The ranges do not overlap, so the order of the table does not affect the result. Both edges
    // count: 14.35 is still "20m", 14.36 is in no band.
    for (const Band& b : kBands)
        if (mhz >= b.Low && mhz <= b.High) return b.Name;
    return {};
}

std::string CallProblem(std::string_view call)
{
    if (call.empty()) return "There is no call to log: fill in the HisCall box.";
    for (const char c : call) {
        // Plain ASCII ranges, tested byte by byte, so a letter with an accent is refused in any
        // locale.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/';
        if (!ok)
            return "'" + std::string(call) +
                   "' cannot be logged: a call holds only letters, digits and '/', and ADIF cannot hold the rest.";
    }
    // Only ASCII is left at this point, so the size in bytes is the number of characters. "K1" is
    // too short, "K1A" passes.
    if (call.size() < 3 || call.size() > 20)
        return "'" + std::string(call) + "' cannot be logged: a call is 3 to 20 letters, digits and '/'.";
    return {};
}

AdifRecord QsoRecord(const Qso& qso)
{
    AdifRecord r;
    r.Set("CALL", Upper(qso.Call));
    r.Set("QSO_DATE", qso.DateOn);
    r.Set("TIME_ON", qso.TimeOn);
    r.Set("QSO_DATE_OFF", qso.DateOff);
    r.Set("TIME_OFF", qso.TimeOff);
    if (qso.FrequencyMHz) {
        const std::string band = BandOfFrequency(*qso.FrequencyMHz);
        // Outside the table BAND is left out, but FREQ is still written.
        if (!band.empty()) r.Set("BAND", band);
        char freq[32];
        // Six decimals of a MHz give the frequency to the hertz: 14.085 becomes "14.085000".
        std::snprintf(freq, sizeof freq, "%.6f", *qso.FrequencyMHz);
        r.Set("FREQ", freq);
    }
    r.Set("MODE", "RTTY");
    if (qso.Code == "ASCII") r.Set("SUBMODE", "ASCI");
    r.Set("RST_SENT", qso.RstSent);
    r.Set("RST_RCVD", qso.RstReceived);
    if (!qso.StationCall.empty()) r.Set("STATION_CALLSIGN", Upper(qso.StationCall));
    if (!qso.ExchangeSent.empty()) r.Set("STX_STRING", qso.ExchangeSent);
    if (!qso.ExchangeReceived.empty()) r.Set("SRX_STRING", qso.ExchangeReceived);
    return r;
}

} // namespace zorvek
