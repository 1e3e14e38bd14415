/*
 * Splits the file's bytes into lines, indexes the sections and keys, and answers reads and changes
 * through that index. The lines are views into original_ or owned_, numbered in the order they
 * were made and linked in file order by next_. The constructor adds the lines first and then calls
 * IndexLines, which walks those links. Set either points an existing line number at new text or
 * links in a new line and updates the index, so a later Get finds the change. Text follows the
 * links to rebuild the file.
 */
#include "settings/inidocument.h"

#include <algorithm>
#include <functional>

namespace zorvek {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool HasAny(std::string_view s, std::string_view chars)
{
    return s.find_first_of(chars) != std::string_view::npos;
}

// The length is given because a plain literal would be taken to end at its NUL, and NUL would drop
// out of the check.
const std::string_view kLineBreakOrNul("\r\n\0", 3);

bool EnclosedInQuotes(std::string_view v) { return v.size() >= 2 && v.front() == '"' && v.back() == '"'; }

enum class LineKind { Other, Section, Key };

struct Line {
    LineKind Kind = LineKind::Other;
    std::string_view Name;   // section or key name, trimmed
    std::string_view Value;  // raw text after '=' (keys only)
};

Line Classify(std::string_view text)
{
    const std::string_view t = Trim(text);
    if (t.empty() || t.front() == ';') return {};
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        // An unclosed header such as "[Log" starts nothing, so keys below it still belong to the
        // section before.
        if (close == std::string_view::npos) return {};
        return {LineKind::Section, Trim(t.substr(1, close - 1)), {}};
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return {};
    return {LineKind::Key, Trim(t.substr(0, eq)), t.substr(eq + 1)};
}

// A C string ends at its NUL: what the profile functions hand back.
std::string CutAtNul(std::string_view v, std::size_t maxLength)
{
    v = v.substr(0, v.find('\0'));
    return std::string(v.substr(0, maxLength));
}

std::string_view ReadValue(std::string_view raw)
{
    std::string_view v = Trim(raw);
    if (EnclosedInQuotes(v)) v = v.substr(1, v.size() - 2);
    return v;
}

std::string WrittenValue(std::string_view value)
{
    // ReadValue strips one pair of quotes, so a value already enclosed needs another: "x" is
    // written as ""x"" and reads back as "x".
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

std::size_t IniDocument::KeyNameHash::operator()(const KeyName& k) const
{
    // The multiplier spreads the section index over the bits, so the same key name in different
    // sections tends to land in different buckets.
    return std::hash<std::string>()(k.Key) ^ (k.Section * 0x9e3779b97f4a7c15ull);
}

// The bytes sit behind a pointer because moving a short std::string can move its characters, which
// would leave the views in lines_ dangling.
IniDocument::IniDocument(std::string_view bytes) : original_(std::make_unique<std::string>(bytes))
{
    const std::string_view all = *original_;
    // A CR LF pair counts twice, so this is an upper bound: "a\r\nb" counts 2, reserves 3 and
    // makes 2 lines.
    const std::size_t breaks = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) +
                               static_cast<std::size_t>(std::count(all.begin(), all.end(), '\r'));
    lines_.reserve(breaks + 1);
    next_.reserve(breaks + 1);
    keys_.reserve(breaks / 2 + 1);  // most lines of a large file are keys: no rehashing on the way
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            AddLine(all.substr(start), kNone);
            break;
        }
        AddLine(all.substr(start, end - start), kNone);
        // CR LF is stepped over as one break. After a final break start equals the size, so
        // "a\r\n" gives one line and no empty one after it.
        start = end + ((all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n') ? 2 : 1);
    }
    IndexLines();
}

void IniDocument::IndexLines()
{
    std::size_t section = kNone;
    bool firstAppearance = false;
    for (std::size_t i = head_; i != kNone; i = next_[i]) {
        const Line line = Classify(lines_[i]);
        if (line.Kind == LineKind::Section) {
            const auto [it, added] = sections_.try_emplace(Lower(line.Name), sectionEnd_.size());
            section = it->second;
            firstAppearance = added;
            if (added) sectionEnd_.push_back(i);
        } else if (section != kNone && line.Kind == LineKind::Key) {
            keys_.try_emplace(KeyName{section, Lower(line.Name)}, i);
            // Keys under a repeated header are indexed but do not move the insertion point: with
            // [A] x=1, [B], [A] y=2, a new key of A goes after x=1.
            if (firstAppearance) sectionEnd_[section] = i;
        }
    }
}

std::string_view IniDocument::Own(std::string text)
{
    owned_.push_back(std::move(text));
    return owned_.back();
}

std::size_t IniDocument::AddLine(std::string_view text, std::size_t after)
{
    // Lines are never removed or renumbered, so an id held in keys_ or sectionEnd_ stays right.
    const std::size_t id = lines_.size();
    lines_.push_back(text);
    if (after == kNone) {  // at the end (or the first line of an empty file)
        next_.push_back(kNone);
        if (tail_ == kNone) head_ = id;
        else next_[tail_] = id;
        tail_ = id;
        return id;
    }
    // The new line must take over the successor before next_[after] is redirected, or the rest of
    // the file would be cut off.
    next_.push_back(next_[after]);
    next_[after] = id;
    if (tail_ == after) tail_ = id;
    return id;
}

bool IniDocument::HasSection(std::string_view section) const
{
    return sections_.contains(Lower(Trim(section)));
}

std::string IniDocument::Get(std::string_view section, std::string_view key, const std::string& def,
                             std::size_t maxLength) const
{
    const auto found = sections_.find(Lower(Trim(section)));
    if (found == sections_.end()) return CutAtNul(def, maxLength);
    const auto it = keys_.find(KeyName{found->second, Lower(Trim(key))});
    if (it == keys_.end()) return CutAtNul(def, maxLength);
    // The index holds only the line number and the value is parsed at each read, so replacing a
    // line needs no index update.
    return CutAtNul(ReadValue(Classify(lines_[it->second]).Value), maxLength);
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    if (!ValidSection(section) || !ValidKey(key) || HasAny(value, kLineBreakOrNul)) return false;

    const std::string sectionName = Lower(section);
    if (const auto found = sections_.find(sectionName); found != sections_.end()) {
        KeyName name{found->second, Lower(key)};
        if (const auto it = keys_.find(name); it != keys_.end()) {
            std::string_view& text = lines_[it->second];
            // The old name is copied into the new text before the view is replaced. Blanks around
            // the name and "=" go: " Rate = 45" set to 50 becomes "Rate=50".
            text = Own(std::string(Classify(text).Name) + "=" + WrittenValue(value));
            return true;
        }
        // After the last key of the section's first appearance, so comments and blank
        // lines that lead into the next section stay with it.
        std::size_t& end = sectionEnd_[found->second];
        // The new line becomes the insertion point, so keys added one after another keep the order
        // of the calls.
        end = AddLine(Own(std::string(key) + "=" + WrittenValue(value)), end);
        keys_.emplace(std::move(name), end);
        return true;
    }
    // A blank line before a new section keeps hand-made files readable.
    if (tail_ != kNone && !Trim(lines_[tail_]).empty()) AddLine({}, kNone);
    AddLine(Own("[" + std::string(section) + "]"), kNone);
    const std::size_t line = AddLine(Own(std::string(key) + "=" + WrittenValue(value)), kNone);
    // The new section's index is the size of sectionEnd_ before its entry is pushed; pushing first
    // would make both maps point one too far.
    sections_.emplace(sectionName, sectionEnd_.size());
    keys_.emplace(KeyName{sectionEnd_.size(), Lower(key)}, line);
    sectionEnd_.push_back(line);
    return true;
}

std::string IniDocument::Text() const
{
    std::size_t size = 0;
    // Two more bytes per line for its CR LF.
    for (const std::string_view line : lines_) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (std::size_t i = head_; i != kNone; i = next_[i]) {
        out += lines_[i];
        out += "\r\n";
    }
    return out;
}

} // namespace zorvek
