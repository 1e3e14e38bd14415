#pragma once
// Text files on their way to the air: the Here-Is files inserted into the transmit pane,
// the files sent line by line through the I/O cycle, and the files loaded into the pane.
// Everything is 8-bit; files are split into lines at CR LF, lone CR or lone LF, and a
// break at the very end adds no empty line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

// The largest file any of these reads take. Everything read goes whole into memory and
// most of it into an edit pane; a file beyond this is refused like one that cannot be read.
inline constexpr std::size_t kTextFileMaxBytes = 8u << 20;
// The largest Help viewer file: it is formatted whole on the main thread before the first
// window shows, and the shipped ones are a few kilobytes.
inline constexpr std::size_t kViewerFileMaxBytes = 1u << 20;

enum class TextFileStatus {
    Ok,
    CannotOpen,  // missing, no permission, vanished, or an empty name
    NotAFile,    // a folder, a device, a pipe: nothing is read from it
    TooLarge,    // more than kTextFileMaxBytes
    Binary,      // a Here-Is file that is plainly not text (see HereIsText)
};

// Reads a regular file whole, of at most maxBytes. Never blocks on a pipe or a device and
// never hands out part of a file: on any failure `bytes` is empty.
TextFileStatus ReadTextFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes = kTextFileMaxBytes);

// The lines of a text, without their breaks.
std::vector<std::string> SplitTextLines(std::string_view text);
// Every line followed by CR LF, the last one too.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// True when the bytes before the first NUL hold control bytes that no prepared text
// carries (anything below 32 except BEL, BS, TAB, LF, VT, FF, CR and ESC, and DEL), which
// is how a program, an image or an archive shows itself at its start.
bool PlainlyNotText(std::string_view bytes);

// A Here-Is file's bytes as they go into the pane: the text before the first NUL, every
// line followed by CR LF. False, and `text` empty, when the bytes are PlainlyNotText.
bool HereIsText(std::string_view bytes, std::string& text);

// The Here-Is file read and converted: Ok with the text to insert, or why not.
TextFileStatus ReadHereIsFile(const std::string& path, std::string& text);

// A file for Send Text File and Load Transmit: its lines, byte for byte (a NUL is an
// ordinary byte here); Binary for a file that is PlainlyNotText, as a Here-Is file is.
TextFileStatus ReadSendFileLines(const std::string& path, std::vector<std::string>& lines);

// The progress bar's maximum for a file's lines: the characters of the lines plus the CR
// LF after each.
int SendFileGaugeMax(const std::vector<std::string>& lines);

// Load Transmit: what goes at the end of a pane holding `paneText` for a file holding
// `fileText` (each line followed by CR LF): a line break first when the pane ends inside
// a line, otherwise one more line break after the file's lines.
std::string LoadTransmitAddition(std::string_view paneText, std::string_view fileText);

} // namespace zorvek
