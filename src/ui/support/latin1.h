#pragma once
// The one crossing between the core's 8-bit text and Qt's strings: Latin-1 both ways,
// so every byte 0..255 survives a round trip (UTF-8 would not).

#include <QString>

#include <string>
#include <string_view>

namespace zorvek {

inline std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }

inline QString FromLatin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace zorvek
