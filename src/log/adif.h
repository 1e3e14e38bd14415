#pragma once
// ADIF, the exchange format of amateur radio logs: "<NAME:LENGTH>value" data specifiers (an
// optional ":TYPE" after the length), records ended by "<EOR>", an optional header before
// "<EOH>". Values are counted in bytes, so a value may hold any byte, "<" included.
//
// Reading is lenient, as files come from hand edits and every other program: field names
// are matched without regard to case, unknown fields are kept as they stand and written
// back unchanged, text between specifiers is ignored, and a record that cannot be read (a
// length that is no number, a value cut short by the end of the file, no "<EOR>") is
// skipped and counted, never a reason to give up on the rest.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

struct AdifField {
    std::string Name;   // as written ("call", "CALL", "APP_N1MM_..."); compared without case
    std::string Value;
    std::string Type;   // the optional data type indicator, empty when none
};

class AdifRecord {
public:
    AdifRecord() = default;
    explicit AdifRecord(std::vector<AdifField> fields) : fields_(std::move(fields)) {}

    // The value of the first field of that name (any case), or nothing.
    std::optional<std::string> Get(std::string_view name) const;
    std::string Value(std::string_view name) const { return Get(name).value_or(std::string()); }
    // Replaces the value of the field of that name, keeping its place and spelling; a new
    // field goes to the end.
    void Set(std::string_view name, std::string value);
    void Remove(std::string_view name);
    const std::vector<AdifField>& Fields() const { return fields_; }

private:
    std::vector<AdifField> fields_;
};

struct AdifDocument {
    // Everything before "<EOH>" (the header's text and fields), kept as read; empty when
    // the file has no header.
    std::string Header;
    std::vector<AdifRecord> Records;
    // Records that could not be read, and their text as it stands in the file: a rewrite of
    // the log keeps them, so nothing the program could not read is lost.
    std::size_t Skipped = 0;
    std::vector<std::string> Unreadable;
    // Bytes after the last complete record that look like a record begun and never ended
    // (a write cut short by a crash or a full disk): where they start, or npos.
    std::size_t TornTail = std::string::npos;
};

AdifDocument ParseAdif(std::string_view text);

// One record as it is written: each field "<NAME:LENGTH>value" in its order, then "<EOR>"
// and CR LF.
std::string AdifRecordText(const AdifRecord& record);

// The header a new log starts with: a line of text, ADIF_VER, PROGRAMID, PROGRAMVERSION and
// CREATED_TIMESTAMP ("YYYYMMDD HHMMSS", UTC), then "<EOH>".
std::string AdifHeaderText(std::string_view programVersion, std::string_view createdUtc);

// A value ADIF's String type can hold: printable ASCII (32 to 126).
bool IsAdifString(std::string_view value);

} // namespace zorvek
