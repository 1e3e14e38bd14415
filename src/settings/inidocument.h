#pragma once
// The lines of one INI file in memory, read and changed with profile-file rules.
//
// Rules (chosen to match what Windows profile files do, where there is a choice):
// - Lines end in CR LF, LF or a lone CR when read; the text written ends every line,
//   the last one included, with CR LF. Lines other than the one changed keep their bytes.
// - "[name]" starts a section (blanks around the line and the name ignored; text after
//   the first ']' ignored). A line starting with ';' is a comment: kept, never read.
//   Lines before the first section and lines without '=' are kept and never read.
// - Section and key names compare case-insensitively (ASCII letters only), with blanks
//   around them ignored. A section that appears twice counts as one; the first line
//   with a key is the one read and replaced.
// - A value is the text after the first '=', without the blanks (space, tab) around it;
//   a value enclosed in double quotes loses that one pair. Single quotes are text. A value
//   read ends at its first NUL byte, as the profile functions' C strings do.
// - A value is written quoted only when it would not read back as it is: when it
//   starts or ends with a blank, or is itself enclosed in double quotes. So every
//   value made of the bytes 1..255 other than CR and LF reads back unchanged.
// - A line break or NUL cannot be stored in a value, and a key or section name that
//   could not be read back (empty, '=' in a key, ']' in a section, a key starting with
//   ';' or '[', line breaks, NUL) cannot be written: Set refuses them and changes nothing.
//
// The file is parsed once, into an index of its sections and keys: a read or a change
// costs the same whatever the size of the file.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorvek {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view fileBytes);
    // Its lines point into the buffers it owns: it moves, it is not copied.
    IniDocument(IniDocument&&) = default;
    IniDocument& operator=(IniDocument&&) = default;
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    // The value of key in section, or def; either is cut at its first NUL and to its first
    // maxLength bytes.
    std::string Get(std::string_view section, std::string_view key, const std::string& def,
                    std::size_t maxLength) const;

    // The section appears in the file (even without keys).
    bool HasSection(std::string_view section) const;

    // Replaces the key's line (keeping its name as spelt in the file), or adds the key as
    // the last key of its section, or adds the section at the end of the file.
    // False, with nothing changed, for what cannot be stored (see above).
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes.
    std::string Text() const;

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct KeyName {
        std::size_t Section;  // index in sectionEnd_
        std::string Key;      // lower case
        bool operator==(const KeyName&) const = default;
    };
    struct KeyNameHash {
        std::size_t operator()(const KeyName& k) const;
    };

    std::size_t AddLine(std::string_view text, std::size_t after);
    std::string_view Own(std::string text);
    void IndexLines();

    // The file's bytes, and the text of every line made or changed since (a deque keeps
    // their places).
    std::unique_ptr<std::string> original_;
    std::deque<std::string> owned_;
    // Lines in the order they were made; next_ links them in file order, so a key added
    // in the middle of a large file moves nothing.
    std::vector<std::string_view> lines_;
    std::vector<std::size_t> next_;
    std::size_t head_ = kNone;
    std::size_t tail_ = kNone;
    // Section (lower case) to its index; per index, the line a new key goes after (the
    // last key of its first appearance, or its header).
    std::unordered_map<std::string, std::size_t> sections_;
    std::vector<std::size_t> sectionEnd_;
    // Per key: the first line that holds it.
    std::unordered_map<KeyName, std::size_t, KeyNameHash> keys_;
};

} // namespace zorvek
