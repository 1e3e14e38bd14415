#pragma once
// The log file: ADIF, one record appended and flushed to disk per contact, the header
// written once when the file is made. Appending never rewrites what is there, so a crash
// or a full disk loses at most the contact being written: a record cut short is found
// when the file is opened and cut off before the next append (it is the contact that was
// lost), and a failed append takes back what it wrote. Editing and deleting rewrite the
// whole file atomically (a temporary file renamed over it).

#include <cstddef>
#include <string>
#include <vector>

#include "log/adif.h"

namespace zorvek {

class QsoLog {
public:
    // The log at `path`; nothing is read or made yet.
    explicit QsoLog(std::string path) : path_(std::move(path)) {}

    // Reads the file (a missing one is an empty log). False when it exists but cannot be
    // read; Error() says why.
    bool Load();
    const std::vector<AdifRecord>& Records() const { return doc_.Records; }
    // Records of the file that could not be read when it was loaded.
    std::size_t Skipped() const { return doc_.Skipped; }
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

    // Appends one record, the header first when the file is new or empty; flushed to disk
    // before it returns. False on failure (Error() names the file and the reason), and the
    // file is as it was.
    bool Append(const AdifRecord& record, const std::string& header);
    // Replaces record `index` (editing) or removes it, writing the whole log atomically.
    bool Replace(std::size_t index, const AdifRecord& record);
    bool Remove(std::size_t index);

    // A contact with `call` (any case) on `band` is in the log already. An empty band
    // matches records without one.
    bool IsDupe(const std::string& call, const std::string& band) const;

private:
    bool Rewrite(const std::vector<AdifRecord>& records);

    std::string path_;
    AdifDocument doc_;
    std::string error_;
};

// Where the log is: `configured` ([Log] File) as it stands when absolute, else in the
// settings file's folder; when empty, the settings file's name with ".adi" for ".ini"
// ("zorvek.ini" -> "zorvek.adi"), so the log sits beside the settings it belongs to.
std::string LogFilePath(const std::string& settingsFile, const std::string& configured);

// The records with QSO_DATE from `from` to `to` ("YYYYMMDD", inclusive; empty: no bound),
// as an ADIF document with `header`.
std::string ExportAdif(const std::vector<AdifRecord>& records, const std::string& header, const std::string& from,
                       const std::string& to);

} // namespace zorvek
