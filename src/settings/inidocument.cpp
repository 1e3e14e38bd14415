#include "settings/inidocument.h"

#include <algorithm>
#include <optional>

namespace zorvek {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool HasAny(std::string_view s, std::string_view chars)
{
    return s.find_first_of(chars) != std::string_view::npos;
}

const std::string_view kLineBreakOrNul("\r\n\0", 3);

bool EnclosedInQuotes(std::string_view v) { return v.size() >= 2 && v.front() == '"' && v.back() == '"'; }

enum class LineKind { Other, Section, Key };

struct Line {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // raw text after '=' (keys only)
};

Line Classify(std::string_view text)
{
    const std::string_view t = Trim(text);
    if (t.empty() || t.front() == ';') return {};
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        if (close == std::string_view::npos) return {};
        return {LineKind::Section, Trim(t.substr(1, close - 1)), {}};
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return {};
    return {LineKind::Key, Trim(t.substr(0, eq)), t.substr(eq + 1)};
}

std::string ReadValue(std::string_view raw)
{
    std::string_view v = Trim(raw);
    if (EnclosedInQuotes(v)) v = v.substr(1, v.size() - 2);
    return std::string(v);
}

std::string WrittenValue(std::string_view value)
{
    const bool quote = !value.empty() &&
                       (IsBlank(value.front()) || IsBlank(value.back()) || EnclosedInQuotes(value));
    return quote ? "\"" + std::string(value) + "\"" : std::string(value);
}

bool ValidSection(std::string_view s) { return !s.empty() && !HasAny(s, "]") && !HasAny(s, kLineBreakOrNul); }

bool ValidKey(std::string_view k)
{
    return !k.empty() && k.front() != ';' && k.front() != '[' && !HasAny(k, "=") &&
           !HasAny(k, kLineBreakOrNul);
}

} // namespace

IniDocument::IniDocument(std::string_view bytes)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines_.emplace_back(bytes.substr(start));
            break;
        }
        lines_.emplace_back(bytes.substr(start, end - start));
        start = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
}

std::string IniDocument::Get(std::string_view section, std::string_view key, const std::string& def,
                             std::size_t maxLength) const
{
    section = Trim(section);
    key = Trim(key);
    bool inSection = false;
    for (const std::string& text : lines_) {
        const Line line = Classify(text);
        if (line.kind == LineKind::Section)
            inSection = SameName(line.name, section);
        else if (inSection && line.kind == LineKind::Key && SameName(line.name, key))
            return ReadValue(line.value).substr(0, maxLength);
    }
    return def.substr(0, maxLength);
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    if (!ValidSection(section) || !ValidKey(key) || HasAny(value, kLineBreakOrNul)) return false;

    // Where a new key goes: after the last key of the section's first appearance, so
    // comments and blank lines that lead into the next section stay with it.
    std::optional<std::size_t> insertAfter;
    bool inSection = false;
    bool inFirstAppearance = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line line = Classify(lines_[i]);
        if (line.kind == LineKind::Section) {
            inSection = SameName(line.name, section);
            inFirstAppearance = inSection && !insertAfter;
            if (inFirstAppearance) insertAfter = i;
        } else if (inSection && line.kind == LineKind::Key) {
            if (SameName(line.name, key)) {
                lines_[i] = std::string(line.name) + "=" + WrittenValue(value);
                return true;
            }
            if (inFirstAppearance) insertAfter = i;
        }
    }

    std::string newLine = std::string(key) + "=" + WrittenValue(value);
    if (insertAfter) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAfter + 1), std::move(newLine));
        return true;
    }
    // A blank line before a new section keeps hand-made files readable.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(newLine));
    return true;
}

std::string IniDocument::Text() const
{
    std::string out;
    for (const std::string& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace zorvek
