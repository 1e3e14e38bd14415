/*
 * Reads text files and reshapes their lines for the transmit pane or for sending line by line.
 * ReadTextFileBytes does the reading for both ReadHereIsFile and ReadSendFileLines, which then
 * reject content that is plainly not text. They part at a NUL: the Here-Is path cuts the text
 * there and returns one CR LF string, while the send path keeps the bytes and returns separate
 * lines.
 */
#include "operator/textfeed.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/readtoend.h"
#include "system/uniquefd.h"

namespace zorvek {

namespace {

bool IsTextControl(unsigned char c)
{
    switch (c) {
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 27: return true;
    default: return false;
    }
}

} // namespace

TextFileStatus ReadTextFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes)
{
    bytes.clear();
    if (path.empty()) return TextFileStatus::CannotOpen;
    // O_NONBLOCK: opening a pipe would otherwise wait for a writer, with the window frozen.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return errno == EISDIR ? TextFileStatus::NotAFile : TextFileStatus::CannotOpen;
    struct stat st {};
    // The type and size are asked of the open descriptor, not the path, so they describe the very
    // file that is read even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) return TextFileStatus::CannotOpen;
    if (!S_ISREG(st.st_mode)) return TextFileStatus::NotAFile;
    if (static_cast<std::size_t>(st.st_size) > maxBytes) return TextFileStatus::TooLarge;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    // The limit is passed again because the file may grow after its size was taken.
    if (const int error = ReadToEnd(fd.get(), bytes, maxBytes); error != 0)
        return error == EFBIG ? TextFileStatus::TooLarge : TextFileStatus::CannotOpen;
    return TextFileStatus::Ok;
}

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is one break: without this skip the LF would add an empty line. "A", CR LF, CR LF,
        // "B" gives "A", an empty line and "B".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only an unfinished last line is left to add, so a final break adds nothing and an empty text
    // gives no lines.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool PlainlyNotText(std::string_view bytes)
{
    // Without a NUL, find gives npos and the whole text is checked. With a NUL first, nothing is
    // checked and the answer is false.
    bytes = bytes.substr(0, bytes.find('\0'));
    for (const char c : bytes) {
        // Where char is signed, bytes from 128 up would be negative and pass for control bytes
        // below 32; as unsigned they count as text.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 32 && !IsTextControl(u)) || u == 127) return true;
    }
    return false;
}

bool HereIsText(std::string_view bytes, std::string& text)
{
    text.clear();
    if (PlainlyNotText(bytes)) return false;
    text = JoinLinesCrLf(SplitTextLines(bytes.substr(0, bytes.find('\0'))));
    return true;
}

TextFileStatus ReadHereIsFile(const std::string& path, std::string& text)
{
    text.clear();
    std::string bytes;
    const TextFileStatus status = ReadTextFileBytes(path, bytes);
    if (status != TextFileStatus::Ok) return status;
    return HereIsText(bytes, text) ? TextFileStatus::Ok : TextFileStatus::Binary;
}

TextFileStatus ReadSendFileLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    std::string bytes;
    const TextFileStatus status = ReadTextFileBytes(path, bytes);
    if (status != TextFileStatus::Ok) return status;
    // The check stops at the first NUL, so control bytes after one do not refuse the file, and
    // they stay in its lines.
    if (PlainlyNotText(bytes)) return TextFileStatus::Binary;
    lines = SplitTextLines(bytes);
    return status;
}

// The lines "AB" and "" count 4 + 2 = 6, whatever breaks the file itself used. A file of lone LFs
// comes to two for each byte.
int SendFileGaugeMax(const std::vector<std::string>& lines)
{
    std::size_t total = 0;
    for (const std::string& line : lines) total += line.size() + 2;
    return static_cast<int>(total);  // bounded by kTextFileMaxBytes twice over
}

std::string LoadTransmitAddition(std::string_view paneText, std::string_view fileText)
{
    // A pane ending in "AB" gets CR LF before the file's text; an empty pane, or one ending in a
    // break, gets it after, which leaves a blank line behind the file's lines.
    const bool insideLine = !paneText.empty() && paneText.back() != '\n' && paneText.back() != '\r';
    if (insideLine) return "\r\n" + std::string(fileText);
    return std::string(fileText) + "\r\n";
}

} // namespace zorvek
