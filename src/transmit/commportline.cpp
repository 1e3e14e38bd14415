/*
 * Passes the transmit engine's calls straight to the serial port; only the settling and the two
 * character times add anything of their own.
 */
#include "transmit/commportline.h"

#include "link/portselect.h"

namespace zorvek {

CommPortLine::CommPortLine(TCommPort& port, std::function<void(int ms)> settleWait)
    : port_(port), settleWait_(std::move(settleWait))
{
}

bool CommPortLine::IsOpen() const { return port_.IsOpen(); }
bool CommPortLine::IsCTSOn() { return port_.IsCTSOn(); }
bool CommPortLine::IsRTSOn() const { return port_.IsRTSOn(); }
std::size_t CommPortLine::PendingWriteCount() { return port_.PendingWriteCount(); }
void CommPortLine::WriteText(const std::string& text) { port_.WriteText(text); }
void CommPortLine::WriteByte(unsigned char byte) { port_.WriteByte(byte); }
void CommPortLine::Settle() { SettlePort(&port_, settleWait_); }
std::uint64_t CommPortLine::Openings() const { return port_.Openings(); }
bool CommPortLine::Failed() const { return port_.LineFailed(); }
bool CommPortLine::ClaimFailureReport() { return port_.ClaimFailureReport(); }

// The qualifier is needed: inside the class the bare name finds this member, which takes no
// arguments, and hides the free function.
std::chrono::nanoseconds CommPortLine::CharacterTime() const { return zorvek::CharacterTime(port_.Settings()); }

int CommPortLine::CharacterTimeMs() const
{
    // Rounded up, so a wait of this length never ends before the character does: 1,041,667 ns
    // gives 2, where a plain cast would give 1, and 0 for a character under a millisecond.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(CharacterTime()).count());
}

} // namespace zorvek
