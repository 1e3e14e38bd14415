#pragma once
// Text as the terminal writes it to files and to the clipboard: split into lines at every
// CR LF pair, lone CR or lone LF, each line followed by CR LF, the last one too. A break at
// the very end adds no empty line; an empty text stays empty. Bytes are written as they are
// (NUL and bytes from 128 up included).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zorvek {

// A file that cannot be created or written; the message names the file.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string FormatTextFile(std::string_view text);

// The same format built piece by piece, for files that grow while text arrives: each piece
// gives the edit that brings the file from the format of the text so far to the format of
// the text with the piece added. The cost of a piece does not depend on what came before.
class TextFileAppender {
public:
    struct Edit {
        std::uint64_t Keep = 0;  // bytes of the file that stay
        std::string Append;      // written after them
    };

    Edit Add(std::string_view piece);
    // Bytes of the formatted text so far.
    std::uint64_t Size() const { return size_; }

private:
    std::uint64_t size_ = 0;
    bool openLine_ = false;   // the last line has no break yet: its CR LF at the end is provisional
    bool afterCR_ = false;    // the text ends in CR: a LF next belongs to the same break
};

// Writes text to path in the format above, replacing what the file held.
void WriteTextFile(const std::string& path, std::string_view text);

// The message of a file that could not be written, with the system's reason (errno).
std::string FileErrorMessage(const std::string& path, int error);

} // namespace zorvek
