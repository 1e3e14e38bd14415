// The Telnet layer of the remote port, and the driver against a scripted COM-PORT-OPTION
// server that answers as told: refusals, silence, escapes and modem-state notifications
// that a real server shows only with real hardware behind it.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "link/rfc2217driver.h"
#include "link/telnetcodec.h"
#include "support/scriptedserver.h"

namespace zorvek {
namespace {

using namespace telnet;

using testkit::Bytes;
using testkit::ScriptedServer;

// Each piece size runs on a fresh parser, so size 1 separates every IAC from the byte after it.
// The parser must therefore carry its state from one Feed call to the next.
TEST(TelnetParser, CommandsCutAnywhereBetweenReadsGiveTheSameDataAndEvents)
{
    // Data with a doubled 255, a negotiation, a sub-negotiation whose value holds a
    // doubled 255, then data again.
    const std::string stream = "ab" + Bytes({kIac, kIac}) + "c" + Bytes({kIac, kWill, kBinary}) +
                               Bytes({kIac, kSb, kComPortOption, 101, 0, 0, 0, kIac, kIac, kIac, kSe}) + "\r\n" +
                               Bytes({kIac, 241}) + "z";
    // The doubled 255 comes out once, and the two-byte command IAC 241 leaves neither data nor an
    // event.
    const std::string wantData = "ab" + Bytes({255}) + "c\r\nz";
    for (std::size_t cut = 1; cut <= stream.size(); ++cut) {
        Parser parser;
        std::string data;
        std::vector<Event> events;
        // Feed appends to data and events, so the pieces add up. The stream has 24 bytes: at a cut
        // of 7 the pieces start at 0, 7, 14 and 21, and std::min trims the last one to 3.
        for (std::size_t at = 0; at < stream.size(); at += cut)
            parser.Feed(stream.data() + at, std::min(cut, stream.size() - at), data, events);
        EXPECT_EQ(data, wantData) << "cut every " << cut;
        ASSERT_EQ(events.size(), 2u) << "cut every " << cut;
        EXPECT_EQ(events[0].Verb, kWill);
        EXPECT_EQ(events[0].Option, kBinary);
        EXPECT_EQ(events[1].Verb, kSb);
        EXPECT_EQ(events[1].Option, kComPortOption);
        // The payload begins with the command byte after the option and stops before IAC SE. The
        // doubled 255 inside it counts as one value byte and must not be taken for the start of
        // the end mark.
        EXPECT_EQ(events[1].Payload, Bytes({101, 0, 0, 0, 255}));
    }
}

TEST(TelnetCodec, EveryByte255IsDoubledInDataAndInRequestValues)
{
    std::string out;
    AppendEscaped(out, Bytes({1, 255, 255, 2}));
    EXPECT_EQ(out, Bytes({1, 255, 255, 255, 255, 2}));
    // Only the value is escaped. The framing IACs stay single, or the server would read them as
    // data.
    EXPECT_EQ(ComPortRequest(cpSetBaudRate, Bytes({0, 0, 0, 255})),
              Bytes({kIac, kSb, kComPortOption, 1, 0, 0, 0, 255, 255, kIac, kSe}));
}

TEST(TelnetParser, AnOverlongSubNegotiationIsDroppedAndDataGoesOn)
{
    Parser parser;
    std::string data;
    std::vector<Event> events;
    // The payload is 501 bytes long. Even after giving up on it the parser must look for IAC SE,
    // otherwise the rest of the x bytes would leak into the data ahead of "ok".
    const std::string stream =
        Bytes({kIac, kSb, kComPortOption, 107}) + std::string(500, 'x') + Bytes({kIac, kSe}) + "ok";
    parser.Feed(stream.data(), stream.size(), data, events);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(data, "ok");
}

class ScriptedServerTest : public ::testing::Test {
protected:
    ScriptedServer server_;
};

// The driver on its own, speaking to the server by its address.
struct Direct {
    explicit Direct(const std::string& address, std::chrono::milliseconds timeout = std::chrono::seconds(3))
        : Driver(timeout), Opened(Driver.Open(address))
    {
    }
    // Declared before Opened because members are initialised in declaration order and Opened takes
    // its value from Driver.Open. Swapped, Open would run on a driver not yet constructed.
    Rfc2217Driver Driver;
    int Opened;
};

LineSettings Plain()
{
    LineSettings s;
    s.OutxCtsFlow = false;
    s.RtsControl = s.DtrControl = LineControl::Disable;
    return s;
}

TEST_F(ScriptedServerTest, RequestsCarryTheRecordAndKeyingIsOneRequest)
{
    Direct d(server_.Address());
    ASSERT_EQ(d.Opened, 0);
    LineSettings s = Plain();
    s.BaudRate = 45;
    s.ByteSize = 5;
    s.Parity = LineParity::Mark;
    s.StopBits = LineStopBits::OneAndHalf;
    server_.ClearRequests();
    ASSERT_EQ(d.Driver.SetSettings(s), 0);
    // The rate travels as four bytes, high byte first. The three control requests at the end are
    // flow control off, RTS off (12) and DTR off (9).
    const std::vector<std::pair<int, std::string>> first = {
        {cpSetBaudRate, Bytes({0, 0, 0, 45})}, {cpSetDataSize, Bytes({5})}, {cpSetParity, Bytes({4})},
        {cpSetStopSize, Bytes({3})},           {cpSetControl, Bytes({1})},  {cpSetControl, Bytes({12})},
        {cpSetControl, Bytes({9})}};
    EXPECT_EQ(server_.Requests(), first) << "the first record goes whole";

    // Only what changed goes afterwards: keying is one request (sent without waiting).
    server_.ClearRequests();
    s.RtsControl = LineControl::Enable;
    ASSERT_EQ(d.Driver.SetSettings(s), 0);
    // Keying returns before the server has seen the request, so the test polls for up to 5000
    // sleeps of 1 ms. The full record above needs no such wait, since SetSettings returns after
    // its answers.
    for (int i = 0; i < 5000 && server_.Requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(server_.Requests(), (std::vector<std::pair<int, std::string>>{{cpSetControl, Bytes({11})}}));

    // What happens when such a request is refused: rfc2217waits_test.cpp.
}

TEST_F(ScriptedServerTest, ARateTheServerChangesIsRefusedAndTheOldOneAskedForAgain)
{
    // The server answers 45 with 50 and echoes every other value, so 300 is accepted both the
    // first time and when it is restored.
    server_.SetAnswer([](unsigned char command, const std::string& value) -> std::optional<std::string> {
        if (command == cpSetBaudRate && value == Bytes({0, 0, 0, 45})) return Bytes({0, 0, 0, 50});
        return value;
    });
    Direct d(server_.Address());
    ASSERT_EQ(d.Opened, 0);
    LineSettings s = Plain();
    s.BaudRate = 300;
    ASSERT_EQ(d.Driver.SetSettings(s), 0);
    server_.ClearRequests();
    LineSettings t = s;
    t.BaudRate = 45;
    EXPECT_EQ(d.Driver.SetSettings(t), EINVAL);
    // 300 is 1 * 256 + 44, hence the bytes 0, 0, 1, 44.
    const std::vector<std::pair<int, std::string>> asked = {{cpSetBaudRate, Bytes({0, 0, 0, 45})},
                                                            {cpSetBaudRate, Bytes({0, 0, 1, 44})}};
    EXPECT_EQ(server_.Requests(), asked) << "the refused rate, then 300 again";
    LineSettings now;
    ASSERT_EQ(d.Driver.GetSettings(now), 0);
    EXPECT_EQ(now.BaudRate, 300u);
}

TEST_F(ScriptedServerTest, Byte255IsEscapedInDataBothWaysAndInRequestValues)
{
    Direct d(server_.Address());
    ASSERT_EQ(d.Opened, 0);
    LineSettings s = Plain();
    // A single 255 here would pair with the IAC of the closing IAC SE and read as an escaped data
    // byte, leaving the sub-negotiation without an end.
    s.BaudRate = 0x1FF;  // 0x00 0x00 0x01 0xFF on the wire
    server_.ClearRequests();
    EXPECT_EQ(d.Driver.SetSettings(s), 0);
    EXPECT_EQ(server_.Requests().front(), (std::pair<int, std::string>{cpSetBaudRate, Bytes({0, 0, 1, 255})}));

    const std::string out = Bytes({'a', 255, 255, 'b', 255});
    ASSERT_EQ(d.Driver.Write(out.data(), out.size()), 0);
    ASSERT_TRUE(server_.AwaitData(out.size()));
    EXPECT_EQ(server_.Data(), out);

    // Send puts the bytes on the wire as given, so this pair is already the escaped form of one
    // 255: four bytes sent, three read.
    server_.Send(Bytes({'x', 255, 255, 'y'}));
    ASSERT_EQ(d.Driver.WaitForInput(5000), WaitResult::Ready);
    char buffer[8];
    std::size_t got = 0;
    std::string in;
    // One Read may return only part of the text, so pieces are gathered until three bytes are in,
    // for at most 100 waits of 50 ms.
    for (int i = 0; i < 100 && in.size() < 3; ++i) {
        d.Driver.WaitForInput(50);
        ASSERT_EQ(d.Driver.Read(buffer, sizeof buffer, got), 0);
        in.append(buffer, got);
    }
    EXPECT_EQ(in, Bytes({'x', 255, 'y'}));
}

TEST_F(ScriptedServerTest, CtsFollowsTheModemStateNotifications)
{
    Direct d(server_.Address());
    ASSERT_EQ(d.Opened, 0);
    unsigned status = 0;
    ASSERT_EQ(d.Driver.GetModemStatus(status), 0);
    EXPECT_EQ(status & kModemCTS, kModemCTS) << "nothing notified yet: a line without modem inputs";

    // 0x10 stands for CTS and 0x20 for DSR. 0x31 also sets bit 0x01, which must not show in the
    // status. The last case drops CTS again, so each notification replaces the state before it.
    const std::pair<unsigned char, unsigned> cases[] = {{0x10, kModemCTS}, {0x00, 0u}, {0x31, kModemCTS | kModemDSR},
                                                        {0x20, kModemDSR}};
    for (const auto& [state, want] : cases) {
        server_.NotifyModemState(state);
        ASSERT_EQ(d.Driver.Purge(), 0);  // answered after the notification: it has been seen
        ASSERT_EQ(d.Driver.GetModemStatus(status), 0);
        EXPECT_EQ(status, want) << int(state);
    }
}

TEST_F(ScriptedServerTest, AServerWithoutTheComPortOptionOrAnswersIsNotOpened)
{
    // Must come before Direct is built, because its constructor already opens the connection.
    server_.RefuseComPort();
    Direct refused(server_.Address());
    EXPECT_NE(refused.Opened, 0);
}

TEST(Rfc2217Driver, ASilentServerIsNotOpenedAndBadNamesAreNotFound)
{
    // Listens, accepts, never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    // The port stays zero, so bind picks a free one and getsockname reads it back for the address.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The kernel completes connections to a listening socket without an accept call, so Open gets
    // its connection and then runs out of time waiting for answers.
    ASSERT_EQ(::listen(listener, 4), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size);
    Rfc2217Driver driver(std::chrono::milliseconds(200));
    EXPECT_EQ(driver.Open("rfc2217://127.0.0.1:" + std::to_string(ntohs(a.sin_port))), ETIMEDOUT);
    ::close(listener);

    // In turn: nothing at all, no port, port zero, a port above 65535, no host, an IPv6 address
    // without brackets, and a letter inside the port. ENOENT tells a malformed name from a server
    // that stays silent.
    for (const char* name : {"rfc2217://", "rfc2217://host", "rfc2217://host:0", "rfc2217://host:70000",
                             "rfc2217://:2000", "rfc2217://::1:2000", "rfc2217://host:20x0"})
        EXPECT_EQ(driver.Open(name), ENOENT) << name;
}

} // namespace
} // namespace zorvek
