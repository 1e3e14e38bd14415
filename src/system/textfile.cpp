/*
 * Turns text into CR LF lines and writes it to files. TextFileAppender carries the format from
 * piece to piece, and FormatTextFile is one Add on a fresh appender. WriteTextFile formats
 * everything before it opens the file.
 */
#include "system/textfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace zorvek {

std::string FormatTextFile(std::string_view text) { return TextFileAppender{}.Add(text).Append; }

TextFileAppender::Edit TextFileAppender::Add(std::string_view piece)
{
    Edit edit;
    edit.Keep = size_;
    // True while the file still ends in the open line's provisional CR LF.
    bool provisionalInFile = openLine_;
    // After "ab" the file holds "ab" CR LF, 4 bytes. Adding "c" keeps 2 and appends "c" CR LF, 5
    // in all; adding a LF instead keeps 4 and appends nothing.
    for (const char c : piece) {
        if (afterCR_) {
            // The flag outlives the call, so a CR LF pair split between two pieces is still one
            // break.
            afterCR_ = false;
            if (c == '\n') continue;
        }
        if (c == '\r' || c == '\n') {
            if (openLine_ && provisionalInFile)
                provisionalInFile = false;  // the line's CR LF is already written
            else
                edit.Append += "\r\n";
            openLine_ = false;
            afterCR_ = c == '\r';
        } else {
            if (provisionalInFile) {
                edit.Keep -= 2;  // the line goes on: take its CR LF back
                provisionalInFile = false;
            }
            edit.Append += c;
            openLine_ = true;
        }
    }
    if (openLine_ && !provisionalInFile) edit.Append += "\r\n";
    size_ = edit.Keep + edit.Append.size();
    return edit;
}

std::string FileErrorMessage(const std::string& path, int error)
{
    return "Cannot create file " + path + " (" + std::strerror(error) + ")";
}

void WriteTextFile(const std::string& path, std::string_view text)
{
    const std::string content = FormatTextFile(text);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw EFileError(FileErrorMessage(path, errno));
    std::string_view rest = content;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close may change errno.
            const int error = errno;
            ::close(fd);
            throw EFileError(FileErrorMessage(path, error));
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) throw EFileError(FileErrorMessage(path, errno));
}

} // namespace zorvek
