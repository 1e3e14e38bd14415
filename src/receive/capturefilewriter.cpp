/*
 * Writes capture files straight through POSIX calls, opening and closing the file within each call
 * so that no descriptor or position is carried over. Failures become EFileError with the path and
 * errno, while a false result tells the caller that the file is not in the state it expected.
 */
#include "receive/capturefilewriter.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/uniquefd.h"
#include "system/textfile.h"

namespace zorvek {

bool DiskCaptureFileWriter::WriteFrom(const std::string& path, std::uint64_t keep, std::string_view data)
{
    // Truncating at opening is right only when nothing is kept; otherwise the first keep bytes
    // must survive.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (keep == 0 ? O_TRUNC : 0);
    UniqueFd file(::open(path.c_str(), flags, 0666));
    if (file.get() < 0) throw EFileError(FileErrorMessage(path, errno));
    std::uint64_t oldSize = 0;
    if (keep > 0) {
        struct stat st {};
        if (::fstat(file.get(), &st) != 0) throw EFileError(FileErrorMessage(path, errno));
        oldSize = static_cast<std::uint64_t>(st.st_size);
        if (oldSize < keep) return false;
    }
    // With keep 100, 20 new bytes and an old size of 130, bytes 100 to 119 are written and the
    // file is cut to 120.
    auto offset = static_cast<off_t>(keep);
    while (!data.empty()) {
        const ssize_t n = ::pwrite(file.get(), data.data(), data.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EFileError(FileErrorMessage(path, errno));
        }
        data.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    // Anything beyond the new end is stale (a line's provisional CR LF, or a longer old file).
    if (oldSize > static_cast<std::uint64_t>(offset) && ::ftruncate(file.get(), offset) != 0)
        throw EFileError(FileErrorMessage(path, errno));
    // Some file systems report a failed write only at close. Release gives up ownership, so the
    // descriptor is not closed twice.
    if (::close(file.Release()) != 0) throw EFileError(FileErrorMessage(path, errno));
    return true;
}

bool DiskCaptureFileWriter::CreateNew(const std::string& path, std::string_view data)
{
    // O_EXCL makes the test for an existing file and the creation one step, leaving no gap for
    // another program.
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        if (errno == EEXIST) return false;
        throw EFileError(FileErrorMessage(path, errno));
    }
    while (!data.empty()) {
        const ssize_t n = ::write(file.get(), data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EFileError(FileErrorMessage(path, errno));
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(file.Release()) != 0) throw EFileError(FileErrorMessage(path, errno));
    return true;
}

std::vector<std::string> DiskCaptureFileWriter::NamesBeside(const std::string& path)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
    // An error ends the listing quietly, with the names gathered up to then.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

} // namespace zorvek
