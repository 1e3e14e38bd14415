/*
 * Joins callsigns into captions and transmit text exactly as given, with no trimming or checking;
 * all capitals come from AsciiUpperCase, so typed, selected and entered calls follow one rule.
 */
#include "operator/callsigns.h"

#include "codes/asciitext.h"

namespace zorvek {

std::string MainWindowCaption(std::string_view myCall) { return "ZORVEK-Win - " + std::string(myCall); }

std::string EnteredMyCall(std::string_view current, std::string_view answer)
{
    // The kept callsign is returned unchanged, not upper-cased.
    return answer.empty() ? std::string(current) : AsciiUpperCase(answer);
}

std::string HisDeMyText(std::string_view hisCall, std::string_view myCall)
{
    return std::string(hisCall) + " DE " + std::string(myCall);
}

std::string DeMyText(std::string_view myCall) { return "DE " + std::string(myCall); }

char HisCallCharacter(char typed) { return AsciiUpperCase(std::string_view(&typed, 1))[0]; }

std::string HisCallFromSelection(std::string_view selection) { return AsciiUpperCase(selection); }

} // namespace zorvek
