#pragma once
// File names of sending and of numbered continuous capture: "net.txt", "net(000).txt",
// "net(001).txt", ...

#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

// The last component of a path, after the last "/" or "\"; empty when the path ends in one.
std::string FileNameOnly(std::string_view path);

// "(000)" inserted before the last full stop ("net.txt" -> "net(000).txt"); a name whose only
// full stop is its first character, or that has none, gets "(000).txt" appended
// ("net" -> "net(000).txt", ".txt" -> ".txt(000).txt").
std::string AddNumberToFileName(std::string_view name);

// Counts the number in "(...)" just before the last full stop up by one, with at least three
// digits: "x(009).txt" -> "x(010).txt", "x(999).txt" -> "x(1000).txt", "x(1999).txt" ->
// "x(2000).txt". A name not of that form is left as it is and gives false.
bool IncrementFileNumber(std::string& name);

// The first numbered name of a capture run that overwrites nothing captured before: for
// "dir/net(000).txt" and a folder holding "net(000).txt" and "net(007).txt", "dir/net(008).txt";
// `numbered` itself when the folder holds no file of its series. `folderNames` are names
// without their folder.
std::string NumberAfterHighest(const std::string& numbered, const std::vector<std::string>& folderNames);

} // namespace zorvek
