#include "settings/inifile.h"

#include "settings/atomicfile.h"

namespace zorvek {

bool LoadIniFile(const std::string& fileName, IniDocument& doc)
{
    std::string bytes;
    const FileReadResult r = ReadWholeFile(fileName, bytes);
    doc = IniDocument(bytes);
    return r != FileReadResult::Failed;
}

std::error_code SaveIniFile(const std::string& fileName, const IniDocument& doc)
{
    return SaveFileContent(fileName, doc.Text());
}

std::string GetStringFromIniFile(const std::string& fileName, const std::string& section,
                                 const std::string& key, const std::string& def)
{
    try {
        IniDocument doc;
        LoadIniFile(fileName, doc);  // an unreadable file reads as a missing one
        return doc.Get(section, key, def, kIniValueMax);
    } catch (...) {  // out of memory on an absurd file: behave as if it were missing
        return def.substr(0, kIniValueMax);
    }
}

bool WriteStringToIniFile(const std::string& fileName, const std::string& section,
                          const std::string& key, const std::string& value)
{
    try {
        IniDocument doc;
        return LoadIniFile(fileName, doc) && doc.Set(section, key, value) && !SaveIniFile(fileName, doc);
    } catch (...) {
        return false;
    }
}

} // namespace zorvek
