/*
 * Works out when a contact began and builds it from the texts of the window's boxes.
 * HisCallChanged and TransmissionBegan record the start as the operator works; Assemble reads that
 * state without changing it, so it can be called again after a refusal. Logged must follow once
 * the contact is written, or the next contact with the same call would keep the old start. Dates
 * and times come from the one UTC clock.
 */
#include "log/qsoassembler.h"

#include <cstdio>

#include "codes/clock.h"
#include "codes/versiontext.h"
#include "log/qsolog.h"

namespace zorvek {

namespace {

std::string Trimmed(std::string_view text)
{
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return std::string(text.substr(b, text.find_last_not_of(" \t") - b + 1));
}

std::string UpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void SetDateTime(std::chrono::sys_seconds t, std::string& date, std::string& time)
{
    // Rounding down to the day leaves the time of day as the remainder: 90061 s after the epoch is
    // day 1 and 3661 s, giving "19700102" and "010101".
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day ymd(day);
    const std::chrono::hh_mm_ss hms(t - day);
    char d[16], h[16];
    std::snprintf(d, sizeof d, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    std::snprintf(h, sizeof h, "%02d%02d%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    date = d;
    time = h;
}

} // namespace

void QsoAssembler::HisCallChanged(std::string_view call)
{
    const std::string now = UpperCase(Trimmed(call));
    // Compared after trimming and capitals, so retyping "k1abc" as "K1ABC " does not restart the
    // contact.
    if (now == call_) return;
    call_ = now;
    filled_ = clock_.UtcNow();
    // A transmission made to the previous call must not count as the start of this one.
    firstTransmission_.reset();
}

void QsoAssembler::TransmissionBegan()
{
    // Later transmissions leave the start alone, and one sent with an empty box is not remembered.
    if (!call_.empty() && !firstTransmission_) firstTransmission_ = clock_.UtcNow();
}

void QsoAssembler::Logged()
{
    filled_ = clock_.UtcNow();
    firstTransmission_.reset();
}

QsoAssembler::Result QsoAssembler::Assemble(const QsoInputs& in) const
{
    Result result;
    const std::string call = Trimmed(in.HisCall);
    result.Problem = CallProblem(call);
    if (!result.Problem.empty()) return result;
    const std::string myCall = Trimmed(in.MyCall);
    // My Call as the program starts without one is no station call.
    const std::string stationProblem = myCall == "CALL NOT SET" ? std::string() : CallProblem(myCall);

    Qso q;
    q.Call = call;
    // A My Call that fails the check is left out of the contact; it does not stop the logging.
    if (!myCall.empty() && myCall != "CALL NOT SET" && stationProblem.empty()) q.StationCall = myCall;
    const std::chrono::sys_seconds now = clock_.UtcNow();
    // A call not seen by HisCallChanged (set with the box's signals held) starts now.
    const std::chrono::sys_seconds on =
        UpperCase(call) != call_ ? now : firstTransmission_.value_or(filled_);
    SetDateTime(on, q.DateOn, q.TimeOn);
    SetDateTime(now, q.DateOff, q.TimeOff);
    q.Code = in.Code;
    q.FrequencyMHz = in.FrequencyMHz;
    const std::string sent = Trimmed(in.RstSent), received = Trimmed(in.RstReceived);
    // An empty box must not overwrite the default that Qso already holds.
    if (!sent.empty()) q.RstSent = sent;
    if (!received.empty()) q.RstReceived = received;
    q.ExchangeSent = Trimmed(in.ExchangeSent);
    q.ExchangeReceived = Trimmed(in.ExchangeReceived);
    // These are the free texts. The calls have passed CallProblem, the dates and times are made of
    // digits here, and Code only selects the SUBMODE in QsoRecord.
    for (const std::string* text : {&q.RstSent, &q.RstReceived, &q.ExchangeSent, &q.ExchangeReceived})
        if (!IsAdifString(*text)) {
            result.Problem = "'" + *text + "' cannot be logged: ADIF holds only plain ASCII letters, digits and signs.";
            return result;
        }
    result.Contact = q;
    return result;
}

std::string NewLogHeader(const Clock& clock)
{
    const FileVersion v = ProgramVersion();
    const std::string version = std::to_string(v.Part1) + "." + std::to_string(v.Part2) + "." +
                                std::to_string(v.Part3) + "." + std::to_string(v.Part4);
    std::string date, time;
    SetDateTime(clock.UtcNow(), date, time);
    return AdifHeaderText(version, date + " " + time);
}

std::string DupeWord(const QsoLog& log, std::string_view call, std::optional<double> mhz)
{
    const std::string c = Trimmed(call);
    // While the call is still too short or holds a wrong character, no word is shown and the log
    // is not searched.
    if (!CallProblem(c).empty()) return {};
    // A frequency outside the bands also gives an empty band, and so is compared with records that
    // have no BAND.
    return log.IsDupe(c, mhz ? BandOfFrequency(*mhz) : std::string()) ? "DUPE" : std::string();
}

} // namespace zorvek
