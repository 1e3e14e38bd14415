/*
 * Encodes and decodes the Telnet byte stream of a remote serial port. The free functions build
 * outgoing bytes, doubling 255 inside data and values; Parser undoes that on input with a state
 * machine fed byte by byte. Its state outlives each Feed, so one Parser has to see one
 * connection's bytes from the start and in order.
 */
#include "link/telnetcodec.h"

namespace zorvek::telnet {

void AppendEscaped(std::string& out, std::string_view data)
{
    out.reserve(out.size() + data.size());
    for (const char c : data) {
        out += c;
        // Plain char may be signed; without the cast 255 would compare as -1 and never match kIac.
        if (static_cast<unsigned char>(c) == kIac) out += c;
    }
}

// Only the value is escaped, not the framing: a value of the single byte 255 gives 255 250 44
// command 255 255 255 240.
std::string ComPortRequest(unsigned char command, std::string_view value)
{
    std::string out{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kComPortOption),
                    static_cast<char>(command)};
    AppendEscaped(out, value);
    out += static_cast<char>(kIac);
    out += static_cast<char>(kSe);
    return out;
}

std::string Negotiation(unsigned char verb, unsigned char option)
{
    return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

// Counts bytes beyond those it keeps: the 65th sets subTooLong_, which drops the whole
// sub-negotiation at its end, while subLength_ climbs on towards the runaway limit.
void Parser::SubByte(char b)
{
    if (subLength_ < kRunawaySubnegotiation) ++subLength_;
    if (sub_.size() < kMaxSubnegotiation)
        sub_ += b;
    else
        subTooLong_ = true;
}

void Parser::Feed(const char* bytes, std::size_t size, std::string& data, std::vector<Event>& events)
{
    // Once Runaway() holds, nothing resets subLength_ any more, so the rest of this buffer and
    // later calls are ignored.
    for (std::size_t i = 0; i < size && !Runaway(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        switch (state_) {
        case State::Data:
            if (b == kIac)
                state_ = State::Iac;
            else
                data += static_cast<char>(b);
            break;
        case State::Iac:
            if (b == kIac) {
                data += static_cast<char>(b);
                state_ = State::Data;
            } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
                verb_ = b;
                state_ = State::Verb;
            } else if (b == kSb) {
                sub_.clear();
                subLength_ = 0;
                subTooLong_ = false;
                state_ = State::Sub;
            } else {
                state_ = State::Data;  // NOP, data mark, go ahead ...: nothing to do
            }
            break;
        case State::Verb:
            events.push_back({verb_, b, {}});
            state_ = State::Data;
            break;
        case State::Sub:
            if (b == kIac)
                state_ = State::SubIac;
            else
                SubByte(static_cast<char>(b));
            break;
        case State::SubIac:
            if (b == kIac) {
                SubByte(static_cast<char>(b));
                state_ = State::Sub;
            } else {
                // IAC SE ends it; any other command ends it as well, broken.
                if (b == kSe && !sub_.empty() && !subTooLong_)
                    events.push_back({kSb, static_cast<unsigned char>(sub_[0]), sub_.substr(1)});
                sub_.clear();
                subLength_ = 0;
                state_ = State::Data;
            }
            break;
        }
    }
}

} // namespace zorvek::telnet
