#include "settings/settingsio.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "settings/convert.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"

namespace zorvek {

namespace {

// The longest keying wait: the program waits it on the main thread at every keying, the
// start-up's included, so a longer one is a slip of the keyboard, not a wish.
constexpr std::int32_t kLongestSettleMs = 10000;

std::int32_t Normalised(KeyRule rule, std::int32_t n)
{
    if (rule == KeyRule::AtLeastTwo) return std::max<std::int32_t>(n, 2);
    // CTSDelay is waited with the transmitter keyed, at every character CTS allows.
    if (rule == KeyRule::Delay && (n < 0 || n > kLongestSettleMs))
        throw EConvertError("'" + std::to_string(n) + "' is not a valid delay (0 to " +
                            std::to_string(kLongestSettleMs) + " ms)");
    if (rule == KeyRule::BelowTwentyIsSixty && n > kLongestSettleMs)
        throw EConvertError("'" + std::to_string(n) + "' is not a valid delay (at most " +
                            std::to_string(kLongestSettleMs) + " ms)");
    // Too short a settle time would clip the first characters: fall back to a safe 60 ms.
    if (rule == KeyRule::BelowTwentyIsSixty && n < 20) return 60;
    return n;
}

std::string NumberText(double value, int decimals)
{
    const double unit = std::pow(10.0, decimals);
    const long long scaled = std::llround(value * unit);
    const long long whole = scaled / static_cast<long long>(unit);
    const long long fraction = std::llabs(scaled % static_cast<long long>(unit));
    if (fraction == 0) return std::to_string(whole);
    std::string digits = std::to_string(fraction);
    digits.insert(0, static_cast<std::size_t>(decimals) - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    return (scaled < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." + digits;
}

// An audio or log number as the file holds it: blanks around it allowed, a point only where the key
// takes decimals. Throws EConvertError naming the key for anything else and out of range.
double AudioNumber(const SettingKey& k, const std::string& text)
{
    auto bad = [&]() -> double {
        throw EConvertError(std::string("[") + k.Section + "] " + k.Key + ": '" + text + "' is not a " +
                            (k.Decimals ? "number" : "whole number") + " from " + NumberText(k.Min, 0) + " to " +
                            NumberText(k.Max, 0) + "; the default " + k.Default + " is used");
    };
    std::size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return bad();
    const std::string t = text.substr(b, e - b + 1);
    const std::size_t point = t.find('.');
    for (std::size_t i = 0; i < t.size(); ++i)
        if (!(t[i] >= '0' && t[i] <= '9') && i != point) return bad();
    if (point != std::string::npos &&
        (k.Decimals == 0 || point == 0 || t.size() - point - 1 == 0 || t.size() - point - 1 > std::size_t(k.Decimals)))
        return bad();
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || value < k.Min || value > k.Max) return bad();
    return value / k.Scale;
}

// An audio text as the file holds it; a key with choices takes only one of its words,
// exactly as written there (as switches take theirs).
std::string AudioWord(const SettingKey& k, std::string text)
{
    if (!k.Choices) return text;
    const std::string choices = k.Choices;
    std::string listed;
    for (std::size_t at = 0; at <= choices.size();) {
        const std::size_t bar = std::min(choices.find('|', at), choices.size());
        const std::string word = choices.substr(at, bar - at);
        if (word == text) return text;
        listed += (listed.empty() ? "" : ", ") + word;
        at = bar + 1;
    }
    throw EConvertError(std::string("[") + k.Section + "] " + k.Key + ": '" + text + "' is not one of " + listed +
                        "; the default " + k.Default + " is used");
}

// Stores a key's text where the table says; throws EConvertError, changing nothing, for a
// number key whose text is no number or a delay beyond the longest.
void Store(const SettingKey& k, std::string text, TerminalSettings& s, WindowGeometry& g)
{
    if (k.Rule == KeyRule::EmptyIsDefault && text.empty()) text = DefaultText(k, g);
    if (k.Text) s.*k.Text = std::move(text);
    else if (k.Switch) s.*k.Switch = text == k.On;
    else if (k.Port) s.Ports[k.Port - 1] = std::move(text);
    else if (k.Integer) s.*k.Integer = Normalised(k.Rule, StrToInt(text));
    else if (k.Geometry) g.*k.Geometry = Normalised(k.Rule, StrToInt(text));
    else if (k.AudioNumber) s.Audio.*k.AudioNumber = AudioNumber(k, text);
    else if (k.AudioSwitch) s.Audio.*k.AudioSwitch = text == k.On;
    else if (k.AudioText) s.Audio.*k.AudioText = AudioWord(k, std::move(text));
    else if (k.LogText) s.Log.*k.LogText = std::move(text);
    else if (k.LogSwitch) s.Log.*k.LogSwitch = text == k.On;
    else if (k.LogNumber) s.Log.*k.LogNumber = static_cast<std::int32_t>(AudioNumber(k, text));
}

std::string Read(const IniDocument& doc, const SettingKey& k, const WindowGeometry& g)
{
    return doc.Get(k.Section, k.Key, DefaultText(k, g), kIniValueMax);
}

// Reads the keys the filter takes; a value that is no number is reported and takes its default.
std::vector<std::string> ReadKeys(const IniDocument& doc, const std::function<bool(const SettingKey&)>& take,
                                  TerminalSettings& s, WindowGeometry& g)
{
    std::vector<std::string> errors;
    for (const SettingKey& k : SettingKeys()) {
        if (!take(k)) continue;
        try {
            Store(k, Read(doc, k, g), s, g);
        } catch (const EConvertError& e) {
            errors.emplace_back(e.what());
            Store(k, DefaultText(k, g), s, g);
        }
    }
    return errors;
}

std::string ValueToSave(const SettingKey& k, const TerminalSettings& s, const WindowGeometry& g)
{
    if (k.Text) return s.*k.Text;
    if (k.Switch) return s.*k.Switch ? k.On : k.Off;
    if (k.Port) return s.Ports[k.Port - 1];
    if (k.Integer) return IntToStr(s.*k.Integer);
    if (k.AudioNumber) return NumberText(s.Audio.*k.AudioNumber * k.Scale, k.Decimals);
    if (k.AudioSwitch) return s.Audio.*k.AudioSwitch ? k.On : k.Off;
    if (k.AudioText) return s.Audio.*k.AudioText;
    if (k.LogText) return s.Log.*k.LogText;
    if (k.LogSwitch) return s.Log.*k.LogSwitch ? k.On : k.Off;
    if (k.LogNumber) return IntToStr(s.Log.*k.LogNumber);
    return IntToStr(g.*k.Geometry);
}

// The sections whose SectionWhenUsed keys are written: those the file has, and those where
// any key holds other than its default.
std::set<std::string> SectionsInUse(const IniDocument& doc, const TerminalSettings& s, const WindowGeometry& g)
{
    std::set<std::string> optional, used;
    for (const SettingKey& k : SettingKeys())
        if (k.Rule == KeyRule::SectionWhenUsed) optional.insert(k.Section);
    for (const SettingKey& k : SettingKeys()) {
        if (!optional.contains(k.Section)) continue;
        if (doc.HasSection(k.Section) || ValueToSave(k, s, g) != DefaultText(k, g)) used.insert(k.Section);
    }
    return used;
}

} // namespace

TerminalSettings SettingsBeforeLoading()
{
    TerminalSettings s;
    s.PTTOnDelay = 200;
    s.PTTOffDelay = 200;
    s.PrintShift = "OFF";
    s.BaudotSync = "<";
    return s;
}

SettingsLoad ReadSettings(const IniDocument& doc, TerminalSettings& s)
{
    SettingsLoad load;
    const bool txEnabled = s.TXEnabled;
    load.Errors = ReadKeys(doc, [](const SettingKey&) { return true; }, s, load.Geometry);
    load.TXEnabled = s.TXEnabled;
    s.TXEnabled = txEnabled;
    s.HereISTop = load.Geometry.HereISTop;
    s.HereISLeft = load.Geometry.HereISLeft;
    return load;
}

SettingsLoad LoadSettingsFile(const std::string& iniFileName, TerminalSettings& s)
{
    IniDocument doc;
    LoadIniFile(iniFileName, doc);  // unreadable reads as missing: every key its default
    return ReadSettings(doc, s);
}

GeometryLoad ReadWindowGeometry(const IniDocument& doc)
{
    GeometryLoad load;
    TerminalSettings unused;
    load.Errors = ReadKeys(doc, [](const SettingKey& k) { return k.Geometry != nullptr; }, unused, load.Geometry);
    return load;
}

SettingsSave SaveSettingsFile(const std::string& iniFileName, const TerminalSettings& s, const WindowGeometry& g)
{
    SettingsSave save;
    IniDocument doc;
    if (!LoadIniFile(iniFileName, doc)) {
        save.Failure = "The settings were not saved: " + iniFileName + " cannot be read, so it is left as it is.";
        return save;
    }
    const std::set<std::string> inUse = SectionsInUse(doc, s, g);
    for (const SettingKey& k : SettingKeys()) {
        const std::string value = ValueToSave(k, s, g);
        // An empty idle text is not saved: the key keeps whatever the file holds.
        if (k.Rule == KeyRule::EmptyIsNotSaved && value.empty()) continue;
        if (k.Rule == KeyRule::SectionWhenUsed && !inUse.contains(k.Section)) continue;
        if (!doc.Set(k.Section, k.Key, value)) save.SkippedKeys.push_back(k.Key);
    }
    if (const std::error_code error = SaveIniFile(iniFileName, doc)) {
        save.Failure = "The settings could not be saved to " + iniFileName + " (" + error.message() + ").";
        return save;
    }
    save.Written = true;
    if (!save.SkippedKeys.empty()) {
        save.Failure = "Some settings could not be saved to " + iniFileName + ", because a line cannot hold their "
                       "line breaks:";
        for (const std::string& key : save.SkippedKeys) save.Failure += " " + key;
    }
    return save;
}

} // namespace zorvek
