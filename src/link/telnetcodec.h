#pragma once
// The Telnet layer of a remote serial port: data bytes with IAC (255) escaped, option
// negotiation, and the COM-PORT-OPTION (44) sub-negotiations that carry the line settings.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek::telnet {

inline constexpr unsigned char kIac = 255;
inline constexpr unsigned char kDont = 254;
inline constexpr unsigned char kDo = 253;
inline constexpr unsigned char kWont = 252;
inline constexpr unsigned char kWill = 251;
inline constexpr unsigned char kSb = 250;
inline constexpr unsigned char kSe = 240;

inline constexpr unsigned char kBinary = 0;
inline constexpr unsigned char kSuppressGoAhead = 3;
inline constexpr unsigned char kComPortOption = 44;

// Commands of COM-PORT-OPTION as the client sends them; the server answers each with
// the same code plus 100.
enum ComPortCommand : unsigned char {
    cpSetBaudRate = 1,
    cpSetDataSize = 2,
    cpSetParity = 3,
    cpSetStopSize = 4,
    cpSetControl = 5,
    cpNotifyLineState = 6,
    cpNotifyModemState = 7,
    cpFlowControlSuspend = 8,
    cpFlowControlResume = 9,
    cpSetLineStateMask = 10,
    cpSetModemStateMask = 11,
    cpPurgeData = 12,
};
inline constexpr unsigned char kServerOffset = 100;

// Appends `data` to `out` with every byte 255 doubled.
void AppendEscaped(std::string& out, std::string_view data);
// IAC SB COM-PORT-OPTION command value IAC SE, the value escaped.
std::string ComPortRequest(unsigned char command, std::string_view value);
// IAC verb option.
std::string Negotiation(unsigned char verb, unsigned char option);

struct Event {
    unsigned char Verb = 0;   // kWill, kWont, kDo, kDont, or kSb for a sub-negotiation
    unsigned char Option = 0;
    std::string Payload;      // a sub-negotiation's bytes after the option, unescaped
};

// Splits what the peer sends into data and Telnet events; a command may be cut anywhere
// between two calls.
class Parser {
public:
    // A sub-negotiation still open after this many bytes never ends: the peer is broken.
    static constexpr std::size_t kRunawaySubnegotiation = 64 * 1024;

    // Data bytes are appended to `data`, events to `events`, in the order they came.
    void Feed(const char* bytes, std::size_t size, std::string& data, std::vector<Event>& events);
    // True once a sub-negotiation has run past kRunawaySubnegotiation: every later byte
    // would be swallowed by it, so the stream is useless from then on.
    bool Runaway() const { return subLength_ >= kRunawaySubnegotiation; }
    // Bytes held for an unfinished sub-negotiation.
    std::size_t Held() const { return sub_.size(); }

private:
    enum class State { Data, Iac, Verb, Sub, SubIac };
    // A longer sub-negotiation is not one this client understands; it is dropped whole.
    static constexpr std::size_t kMaxSubnegotiation = 64;

    void SubByte(char b);

    State state_ = State::Data;
    unsigned char verb_ = 0;
    std::string sub_;
    std::size_t subLength_ = 0;  // bytes of the open sub-negotiation, kept or not
    bool subTooLong_ = false;
};

} // namespace zorvek::telnet
