/*
 * Keeps the log file and its copy in memory, doc_, in step. Load parses the file into doc_; Append
 * adds one record at the file's end, while Replace and Remove pass a changed copy of the records
 * to Rewrite, which replaces the whole file. These change the records in doc_ only after the write
 * has succeeded. Load has to come first on an existing log, since later writes rely on the header,
 * unreadable records and torn tail it found.
 */
#include "log/qsolog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "settings/atomicfile.h"

namespace zorvek {

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Writes all of `bytes` at the end of `fd`; false with errno set on failure.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before any byte was taken, so the same piece is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, and the caller builds its message from it.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        // write may take fewer bytes than asked; the next round goes on after them.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool QsoLog::Load()
{
    std::string text;
    const FileReadResult result = ReadWholeFile(path_, text);
    if (result == FileReadResult::Failed) {
        error_ = "The log " + path_ + " cannot be read: " + std::strerror(errno);
        return false;
    }
    doc_ = ParseAdif(text);
    return true;
}

bool QsoLog::Append(const AdifRecord& record, const std::string& header)
{
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = "The log " + path_ + " cannot be written: " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    off_t end = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    // A record cut short by a crash is the contact that was lost: cut it off, so the new
    // record does not run into it.
    if (doc_.TornTail != std::string::npos && static_cast<off_t>(doc_.TornTail) < end) {
        if (::ftruncate(fd, static_cast<off_t>(doc_.TornTail)) == 0) end = static_cast<off_t>(doc_.TornTail);
    }
    // Tested after the cut above: if the torn record was all the file held, `end` is now 0 and the
    // header is written again.
    std::string bytes = end == 0 ? header : std::string();
    bytes += AdifRecordText(record);
    // The descriptor starts at offset 0, so without the lseek the record would overwrite the start
    // of the log. The fsync is part of success: a record not known to be on disk counts as failed.
    const bool ok = ::lseek(fd, end, SEEK_SET) == end && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved first, because the cleanup calls below can change errno.
    const int saved = errno;
    if (!ok) {
        // A full disk: what was written of this record goes again, the log stays whole.
        [[maybe_unused]] const int r = ::ftruncate(fd, end);
        ::fsync(fd);
    }
    ::close(fd);
    if (!ok) {
        error_ = "The contact could not be written to the log " + path_ + ": " + std::strerror(saved);
        return false;
    }
    // Were the old offset kept, the next Append would cut the file there and lose the record just
    // written.
    doc_.TornTail = std::string::npos;
    // Rewrite builds the file from doc_.Header, so it must know the header just written.
    if (end == 0) doc_.Header = header;
    doc_.Records.push_back(record);
    return true;
}

bool QsoLog::Rewrite(const std::vector<AdifRecord>& records)
{
    std::string text = doc_.Header;
    // A header read from another program's file may end right at its "<EOH>".
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    for (const AdifRecord& r : records) text += AdifRecordText(r);
    // Records that could not be parsed are carried over as text, after the readable ones; without
    // this an edit would delete them.
    for (const std::string& unreadable : doc_.Unreadable) text += unreadable + "\r\n";
    if (!ReplaceFileAtomically(path_, text)) {
        error_ = "The log " + path_ + " could not be rewritten; it is unchanged.";
        return false;
    }
    doc_.Records = records;
    // The old offset means nothing in the new file, and the next Append might cut good records at
    // it.
    doc_.TornTail = std::string::npos;
    return true;
}

bool QsoLog::Replace(std::size_t index, const AdifRecord& record)
{
    if (index >= doc_.Records.size()) return false;
    // Changed in a copy, so that doc_ still matches the file if Rewrite fails.
    std::vector<AdifRecord> records = doc_.Records;
    records[index] = record;
    return Rewrite(records);
}

bool QsoLog::Remove(std::size_t index)
{
    if (index >= doc_.Records.size()) return false;
    std::vector<AdifRecord> records = doc_.Records;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(index));
    return Rewrite(records);
}

bool QsoLog::IsDupe(const std::string& call, const std::string& band) const
{
    const std::string wanted = Upper(call);
    // The band is compared in capitals too, so "20M" in a file matches "20m".
    const std::string wantedBand = Upper(band);
    for (const AdifRecord& r : doc_.Records)
        if (Upper(r.Value("CALL")) == wanted && Upper(r.Value("BAND")) == wantedBand) return true;
    return false;
}

std::string LogFilePath(const std::string& settingsFile, const std::string& configured)
{
    if (!configured.empty() && configured.front() == '/') return configured;
    const std::size_t slash = settingsFile.rfind('/');
    // The slash stays with the folder: "/home/op/zorvek.ini" splits into "/home/op/" and
    // "zorvek.ini", giving "/home/op/zorvek.adi". With no slash the folder is empty and the path
    // stays relative.
    const std::string folder = slash == std::string::npos ? std::string() : settingsFile.substr(0, slash + 1);
    if (!configured.empty()) return folder + configured;
    std::string name = settingsFile.substr(folder.size());
    const std::size_t dot = name.rfind('.');
    // A dot in first place belongs to the name: ".zorvek" becomes ".zorvek.adi".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return folder + name + ".adi";
}

std::string ExportAdif(const std::vector<AdifRecord>& records, const std::string& header, const std::string& from,
                       const std::string& to)
{
    std::string text = header;
    for (const AdifRecord& r : records) {
        const std::string date = r.Value("QSO_DATE");
        // YYYYMMDD texts sort as dates do. A record without a date compares as empty: a `from`
        // bound drops it, a `to` bound alone keeps it.
        if (!from.empty() && date < from) continue;
        if (!to.empty() && date > to) continue;
        text += AdifRecordText(r);
    }
    return text;
}

} // namespace zorvek
