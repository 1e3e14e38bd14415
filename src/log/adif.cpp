/*
 * Reads ADIF text into records and writes records back as text. ParseAdif first finds where a
 * header ends, then walks from one '<' to the next, letting ReadSpecifier decode each tag and
 * jumping over values by their byte length. Fields collect until "<EOR>" closes the record; one
 * with an unreadable tag is kept as raw text instead. AdifRecord looks names up through SameName,
 * so spelling survives while case does not matter.
 */
#include "log/adif.h"

#include <algorithm>
#include <charconv>

namespace zorvek {

namespace {

// Folds ASCII letters only, whatever the locale. The size test must come first, because std::equal
// takes b to be as long as a.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
               return upper(x) == upper(y);
           });
}

// One data specifier at text[pos] == '<': its name, length and type, and where its value
// starts. Nothing when it is malformed; an "<EOR>" or "<EOH>" has no length.
struct Specifier {
    std::string Name;
    std::optional<std::size_t> Length;
    std::string Type;
    std::size_t ValueAt = 0;
};

// For "<BAND:3>20m" at 0, '>' is at 7, so Name is "BAND", Length 3 and ValueAt 8. Whether the
// value fits in the text is left to the caller.
std::optional<Specifier> ReadSpecifier(std::string_view text, std::size_t pos)
{
    const std::size_t close = text.find('>', pos + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view inside = text.substr(pos + 1, close - pos - 1);
    Specifier s;
    s.ValueAt = close + 1;
    const std::size_t colon = inside.find(':');
    s.Name = std::string(inside.substr(0, colon));
    // Catches a loose '<' in free text: in "a < b <BAND:3>" the first one yields the name " b
    // <BAND", which is rejected, and the caller can go on to the real tag.
    if (s.Name.empty() || s.Name.find_first_of(" \t\r\n<,{}") != std::string::npos) return std::nullopt;
    if (colon == std::string_view::npos) return s;
    std::string_view rest = inside.substr(colon + 1);
    const std::size_t typeColon = rest.find(':');
    const std::string_view digits = rest.substr(0, typeColon);
    if (typeColon != std::string_view::npos) s.Type = std::string(rest.substr(typeColon + 1));
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
    // The whole text must be a number: "", "3x" and a value too large for size_t are all refused.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    s.Length = length;
    return s;
}

} // namespace

std::optional<std::string> AdifRecord::Get(std::string_view name) const
{
    for (const AdifField& f : fields_)
        if (SameName(f.Name, name)) return f.Value;
    return std::nullopt;
}

// Changes only the first match and leaves its Type as it was; a new field gets an empty Type.
void AdifRecord::Set(std::string_view name, std::string value)
{
    for (AdifField& f : fields_)
        if (SameName(f.Name, name)) {
            f.Value = std::move(value);
            return;
        }
    fields_.push_back({std::string(name), std::move(value), {}});
}

// Removes every field of that name, while Get and Set stop at the first.
void AdifRecord::Remove(std::string_view name)
{
    std::erase_if(fields_, [&](const AdifField& f) { return SameName(f.Name, name); });
}

AdifDocument ParseAdif(std::string_view text)
{
    AdifDocument doc;
    std::size_t pos = 0;
    // A header is whatever precedes "<EOH>" when the file does not open with a specifier.
    if (!text.empty() && text.front() != '<') {
        // If no "<EOH>" turns up, pos stays 0 and the text is read as records from its first byte.
        for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
            const auto s = ReadSpecifier(text, at);
            if (!s) continue;
            if (SameName(s->Name, "EOH")) {
                doc.Header = std::string(text.substr(0, s->ValueAt));
                pos = s->ValueAt;
                break;
            }
            // Jumps to the last byte of the value, as the loop resumes at at + 1; an "<EOH>"
            // inside a header field's value is thus not taken for the real one.
            if (s->Length) at = std::min(text.size() - 1, s->ValueAt + *s->Length - 1);
        }
    }

    std::vector<AdifField> fields;
    bool bad = false;            // the record being read cannot be kept
    // Offset of the first '<' since the last "<EOR>", npos between records; still set after the
    // loop, it marks an unfinished record.
    std::size_t recordStart = std::string_view::npos;
    while (pos < text.size()) {
        const std::size_t at = text.find('<', pos);
        if (at == std::string_view::npos) break;
        if (recordStart == std::string_view::npos) recordStart = at;
        const auto s = ReadSpecifier(text, at);
        if (!s) {
            bad = true;
            // Steps past this '<' only, so later tags, above all the "<EOR>" that ends the damaged
            // record, are still found.
            pos = at + 1;
            continue;
        }
        if (!s->Length) {
            pos = s->ValueAt;
            if (!SameName(s->Name, "EOR")) continue;  // a stray "<EOH>" or the like
            if (bad) {
                ++doc.Skipped;
                doc.Unreadable.emplace_back(text.substr(recordStart, pos - recordStart));
            } else if (!fields.empty()) {
                // A bare "<EOR>" with no fields before it is neither stored nor counted as
                // skipped.
                doc.Records.emplace_back(std::move(fields));
            }
            fields.clear();
            bad = false;
            recordStart = std::string_view::npos;
            continue;
        }
        // Subtracting cannot wrap, since ValueAt is at most text.size(); adding a huge length to
        // ValueAt could.
        if (*s->Length > text.size() - s->ValueAt) {
            // The value runs past the end of the file: a record cut short.
            bad = true;
            pos = text.size();
            break;
        }
        fields.push_back({s->Name, std::string(text.substr(s->ValueAt, *s->Length)), s->Type});
        pos = s->ValueAt + *s->Length;
    }
    // "<CALL:4>AB" ends here with Skipped 1 and TornTail 0. The tail's text is not put in
    // Unreadable; only its offset is given.
    if (recordStart != std::string_view::npos) {
        ++doc.Skipped;
        doc.TornTail = recordStart;
    }
    return doc;
}

// Lengths are taken afresh from the values in bytes, so an edited value stays consistent: BAND
// "20m" gives "<BAND:3>20m ". The trailing space is a separator outside the count.
std::string AdifRecordText(const AdifRecord& record)
{
    std::string text;
    for (const AdifField& f : record.Fields()) {
        text += '<' + f.Name + ':' + std::to_string(f.Value.size());
        if (!f.Type.empty()) text += ':' + f.Type;
        text += '>' + f.Value + ' ';
    }
    text += "<EOR>\r\n";
    return text;
}

std::string AdifHeaderText(std::string_view programVersion, std::string_view createdUtc)
{
    AdifRecord header;
    header.Set("ADIF_VER", "3.1.4");
    header.Set("PROGRAMID", "ZORVEK");
    header.Set("PROGRAMVERSION", std::string(programVersion));
    header.Set("CREATED_TIMESTAMP", std::string(createdUtc));
    // The text must not begin with '<', or ParseAdif would see no header and read these fields as
    // part of the first record.
    std::string text = "ZORVEK log\r\n";
    for (const AdifField& f : header.Fields())
        text += '<' + f.Name + ':' + std::to_string(f.Value.size()) + '>' + f.Value + "\r\n";
    return text + "<EOH>\r\n";
}

// An empty value passes; line breaks, tabs and bytes above 126 fail, whether char is signed or
// not.
bool IsAdifString(std::string_view value)
{
    return std::all_of(value.begin(), value.end(), [](char c) { return c >= 32 && c <= 126; });
}

} // namespace zorvek
