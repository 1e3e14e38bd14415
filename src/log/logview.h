#pragma once
// What the log window shows and lets the operator change, decided without a screen: the
// columns, the order (newest first), the filter by call and the checks on an edited field.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "log/adif.h"

namespace zorvek {

struct LogColumn {
    const char* Field;    // the ADIF field
    const char* Caption;  // the column's heading
};
std::span<const LogColumn> LogColumns();

// The indexes of the records whose call holds `callFilter` (any case; empty: all), newest
// first by QSO_DATE and TIME_ON; contacts of the same minute keep the file's order, later
// ones first. A record without a date goes last, as the program cannot place it.
std::vector<std::size_t> NewestFirst(const std::vector<AdifRecord>& records, std::string_view callFilter);

// Changes `field` of `record` to `value` (blanks around it dropped, a call in capitals; a
// new frequency also sets the band) and gives an empty text, or changes nothing and says
// why in the operator's words.
std::string EditLogField(AdifRecord& record, std::string_view field, std::string_view value);

} // namespace zorvek
