#include "settings/settingsio.h"

#include <algorithm>
#include <functional>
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
    if (rule == KeyRule::BelowTwentyIsSixty && n > kLongestSettleMs)
        throw EConvertError("'" + std::to_string(n) + "' is not a valid delay (at most " +
                            std::to_string(kLongestSettleMs) + " ms)");
    // Too short a settle time would clip the first characters: fall back to a safe 60 ms.
    if (rule == KeyRule::BelowTwentyIsSixty && n < 20) return 60;
    return n;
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
    return IntToStr(g.*k.Geometry);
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
    for (const SettingKey& k : SettingKeys()) {
        const std::string value = ValueToSave(k, s, g);
        // An empty idle text is not saved: the key keeps whatever the file holds.
        if (k.Rule == KeyRule::EmptyIsNotSaved && value.empty()) continue;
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
