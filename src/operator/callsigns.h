#pragma once
// The callsign row and the own callsign: what the buttons insert, what the HisCall box
// takes, and what the My Call box stores.

#include <string>
#include <string_view>

namespace zorvek {

// The My Call input box.
inline constexpr std::string_view kMyCallBoxCaption = "ZORVEK-WIN";
inline constexpr std::string_view kMyCallBoxPrompt = "Enter new callsign";

// The main window's caption for an own callsign: "ZORVEK-Win - K9XYZ".
std::string MainWindowCaption(std::string_view myCall);

// The own callsign after the My Call box answered `answer` (Cancel answers the text it
// showed): an empty answer keeps the current callsign, any other is stored upper-cased.
std::string EnteredMyCall(std::string_view current, std::string_view answer);

// "HIS DE MY": the other station's callsign, " DE ", the own; nothing after it. With an
// empty box it starts with the blank.
std::string HisDeMyText(std::string_view hisCall, std::string_view myCall);
// "DE MY": "DE " and the own callsign.
std::string DeMyText(std::string_view myCall);

// A character typed into the HisCall box: a to z become capitals, the rest enter as typed.
char HisCallCharacter(char typed);
// A receive-pane selection taken into the HisCall box (a to z upper-cased).
std::string HisCallFromSelection(std::string_view selection);

} // namespace zorvek
