/*
 * Picks and orders the log rows to show, and checks and applies an edit to one record. NewestFirst
 * returns positions in the caller's vector, so a row leads back to its record only while that
 * vector is unchanged. EditLogField works on one record in memory and finishes its checks before
 * it first touches it, so a refused edit leaves the record whole. Writing the changed record to
 * disk is left to the caller.
 */
#include "log/logview.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "log/qso.h"

namespace zorvek {

namespace {

constexpr std::array kColumns = {
    LogColumn{"QSO_DATE", "Date"}, LogColumn{"TIME_ON", "On"},        LogColumn{"TIME_OFF", "Off"},
    LogColumn{"CALL", "Call"},     LogColumn{"BAND", "Band"},         LogColumn{"FREQ", "MHz"},
    LogColumn{"MODE", "Mode"},     LogColumn{"RST_SENT", "Sent"},     LogColumn{"RST_RCVD", "Rcvd"},
    LogColumn{"SRX_STRING", "Exchange"}, LogColumn{"STATION_CALLSIGN", "My call"},
};

std::string Upper(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// True for an empty text too, so the callers test the length as well.
bool Digits(std::string_view text) { return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }); }

} // namespace

std::span<const LogColumn> LogColumns() { return kColumns; }

std::vector<std::size_t> NewestFirst(const std::vector<AdifRecord>& records, std::string_view callFilter)
{
    const std::string wanted = Upper(callFilter);
    std::vector<std::size_t> rows;
    // Going from the back puts later records first, and the stable sort below keeps that order for
    // equal keys. The test runs before the decrement: 3 records give 2, 1, 0, and an empty log
    // gives no row.
    for (std::size_t i = records.size(); i-- > 0;)
        if (wanted.empty() || Upper(records[i].Value("CALL")).find(wanted) != std::string::npos) rows.push_back(i);
    // Times of 4 digits (HHMM) and 6 (HHMMSS) compare by their first four.
    auto key = [&](std::size_t i) { return records[i].Value("QSO_DATE") + records[i].Value("TIME_ON").substr(0, 4); };
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) { return key(a) > key(b); });
    return rows;
}

std::string EditLogField(AdifRecord& record, std::string_view field, std::string_view value)
{
    const std::size_t b = value.find_first_not_of(' ');
    value = b == std::string_view::npos ? std::string_view() : value.substr(b, value.find_last_not_of(' ') - b + 1);
    const std::string name = Upper(field);
    std::string text(value);
    if (name == "CALL" || name == "STATION_CALLSIGN") {
        if (std::string problem = CallProblem(text); !problem.empty()) return problem;
        text = Upper(text);
    } else if (!IsAdifString(text)) {
        return "'" + text + "' cannot be logged: ADIF holds only plain ASCII letters, digits and signs.";
    }
    if ((name == "QSO_DATE" || name == "QSO_DATE_OFF") && (text.size() != 8 || !Digits(text)))
        return "'" + text + "' is no date: write it as YYYYMMDD (20261218).";
    if ((name == "TIME_ON" || name == "TIME_OFF") && ((text.size() != 4 && text.size() != 6) || !Digits(text)))
        return "'" + text + "' is no time: write it as HHMM or HHMMSS, in UTC.";
    if (name == "FREQ") {
        double mhz = 0;
        // from_chars expects a decimal point whatever the locale; comparing `end` with the end of
        // the text refuses trailing characters, as in "14.085 MHz".
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mhz);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || mhz <= 0)
            return "'" + text + "' is no frequency: write it in MHz (14.085).";
        const std::string band = BandOfFrequency(mhz);
        // The old band must not outlive the old frequency: 14.085 sets "20m", while 13.0 lies in
        // no band and removes BAND.
        if (band.empty())
            record.Remove("BAND");
        else
            record.Set("BAND", band);
    }
    // Blanking a field takes it out of the record. Calls, dates, times and FREQ do not get here
    // empty, as their checks refuse that.
    if (text.empty())
        record.Remove(name);
    else
        record.Set(name, text);
    return {};
}

} // namespace zorvek
