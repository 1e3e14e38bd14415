#pragma once
// A string of line codes written as numbers: Baudot codes and bytes the way the tables print them.

#include <initializer_list>
#include <string>

namespace zorvek::testkit {

inline std::string Codes(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}

} // namespace zorvek::testkit
