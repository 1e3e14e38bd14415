#include "link/rfc2217driver.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <set>
#include <utility>

#include "system/wakeevent.h"

namespace zorvek {

using namespace std::chrono;
using namespace telnet;

namespace {

constexpr std::size_t kSendChunk = 4096;
constexpr int kDrainPollMs = 20;
// Answers beyond those of the requests that a transaction keeps (a notification-like
// answer some servers repeat); the fence must still find room.
constexpr std::size_t kStrayAnswers = 8;

// SET-CONTROL values.
constexpr unsigned char kNoFlowControl = 1, kXonXoff = 2, kHardwareFlow = 3;
constexpr unsigned char kDtrOn = 8, kDtrOff = 9, kRtsOn = 11, kRtsOff = 12;
constexpr unsigned char kPurgeBoth = 3;

// The remote ports this process has open: a second opening of the same one is refused,
// as a local device's lock refuses it. Another process is stopped by the server itself.
std::mutex gOpenMutex;
std::set<std::string> gOpenPorts;

bool IsModemLineValue(unsigned char v) { return v >= 7 && v <= 12; }
bool IsRtsValue(unsigned char v) { return v >= 10 && v <= 12; }
bool IsFlowValue(unsigned char v) { return v <= 3 || v == 17 || v == 19; }

// Which answers of SET-CONTROL belong to a request: flow, DTR and RTS are told apart by value.
bool SameControlKind(unsigned char asked, unsigned char answered)
{
    if (IsFlowValue(asked)) return IsFlowValue(answered);
    if (IsRtsValue(asked)) return IsRtsValue(answered);
    if (IsModemLineValue(asked)) return IsModemLineValue(answered) && !IsRtsValue(answered);
    return asked == answered;
}

std::string Byte(unsigned char b) { return std::string(1, static_cast<char>(b)); }

std::string RateValue(std::uint32_t rate)
{
    return {static_cast<char>(rate >> 24), static_cast<char>(rate >> 16), static_cast<char>(rate >> 8),
            static_cast<char>(rate)};
}

std::optional<std::uint32_t> RateFrom(const std::string& v)
{
    if (v.size() != 4) return std::nullopt;
    std::uint32_t r = 0;
    for (const char c : v) r = (r << 8) | static_cast<unsigned char>(c);
    return r;
}

unsigned char ParityValue(LineParity p)
{
    switch (p) {
    case LineParity::None: return 1;
    case LineParity::Odd: return 2;
    case LineParity::Even: return 3;
    case LineParity::Mark: return 4;
    case LineParity::Space: return 5;
    }
    return 1;
}

unsigned char StopValue(LineStopBits s)
{
    switch (s) {
    case LineStopBits::One: return 1;
    case LineStopBits::Two: return 2;
    case LineStopBits::OneAndHalf: return 3;
    }
    return 1;
}

unsigned char FlowValue(const LineSettings& s)
{
    if (s.OutxCtsFlow) return kHardwareFlow;
    if (s.OutX || s.InX) return kXonXoff;
    return kNoFlowControl;
}
} // namespace

bool IsRfc2217Name(const std::string& name)
{
    return name.rfind(std::string(kRfc2217Scheme) + "://", 0) == 0;
}

Rfc2217Driver::Rfc2217Driver(milliseconds replyTimeout) : replyTimeout_(replyTimeout) {}

Rfc2217Driver::~Rfc2217Driver()
{
    Close();
}

int Rfc2217Driver::Open(const std::string& name)
{
    if (fd_.Valid()) return EBUSY;
    const auto address = ParseNetAddress(name, kRfc2217Scheme);
    if (!address) return ENOENT;
    std::string key = address->Host + "|" + address->Port;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    {
        std::lock_guard lock(gOpenMutex);
        if (!gOpenPorts.insert(key).second) return EBUSY;
    }
    key_ = key;

    // The connection is made on a thread of its own, which a caller that stops waiting
    // leaves behind: it closes what it made once it learns nobody wants it.
    struct Connecting {
        std::mutex Mutex;
        bool Done = false;
        bool Abandoned = false;
        int Error = ETIMEDOUT;
        int Fd = -1;
    };
    auto connecting = std::make_shared<Connecting>();
    try {
        std::thread([connecting, target = *address, ms = static_cast<int>(replyTimeout_.count())] {
            int made = -1;
            const int e = ConnectTcp(target, ms, made);
            std::lock_guard lock(connecting->Mutex);
            if (connecting->Abandoned) {
                if (made >= 0) ::close(made);
            } else {
                connecting->Error = e;
                connecting->Fd = made;
            }
            connecting->Done = true;
        }).detach();
    } catch (...) {
        Shutdown();
        return EAGAIN;
    }
    // ConnectTcp keeps to its limit; a little beyond it lets its own answer come first.
    AwaitServer(
        [&connecting] {
            std::lock_guard lock(connecting->Mutex);
            return connecting->Done;
        },
        replyTimeout_ + milliseconds(100));
    int fd = -1;
    int connectError = 0;
    {
        std::lock_guard lock(connecting->Mutex);
        if (!connecting->Done) connecting->Abandoned = true;
        connectError = connecting->Done ? connecting->Error : ETIMEDOUT;
        fd = connecting->Fd;
    }
    if (connectError != 0) {
        Shutdown();
        return connectError;
    }
    fd_.Reset(fd);
    stopEvent_ = MakeWakeEvent();
    writeCancel_ = MakeWakeEvent();
    if (!stopEvent_.Valid() || !writeCancel_.Valid()) {
        const int e = errno;
        Shutdown();
        return e;
    }
    {
        std::lock_guard lock(mutex_);
        parser_ = {};
        input_.Clear();
        hungUp_ = stopping_ = inputCancelled_ = comPortRefused_ = opened_ = false;
        std::fill(std::begin(usOn_), std::end(usOn_), false);
        std::fill(std::begin(himOn_), std::end(himOn_), false);
        // Asked for below; the server's agreement needs no answer.
        usOn_[kComPortOption] = usOn_[kBinary] = usOn_[kSuppressGoAhead] = true;
        himOn_[kBinary] = himOn_[kSuppressGoAhead] = true;
        modemState_ = -1;
        replies_.clear();
        awaited_ = 0;
        outgoing_.clear();
        sending_ = false;
        modemAsked_.clear();
        modemLinesAnswered_ = false;
        modemRefused_ = false;
    }
    writeCancelled_ = false;
    lost_ = false;
    try {
        receiver_ = std::thread([this] { ReceiveLoop(); });
        sender_ = std::thread([this] { SendLoop(); });
    } catch (...) {
        Shutdown();
        return EAGAIN;
    }

    // 8-bit data both ways, no go-aheads, and the serial-port commands.
    std::string hello = Negotiation(kWill, kComPortOption) + Negotiation(kWill, kBinary) +
                        Negotiation(kDo, kBinary) + Negotiation(kWill, kSuppressGoAhead) +
                        Negotiation(kDo, kSuppressGoAhead);
    QueueSend(std::move(hello));
    // The line's current settings, which also prove that the server serves this port:
    // a busy server closes the connection instead of answering.
    std::vector<Request> query = {{cpSetModemStateMask, Byte(0xFF), {}}, {cpSetBaudRate, RateValue(0), {}},
                                  {cpSetDataSize, Byte(0), {}},          {cpSetParity, Byte(0), {}},
                                  {cpSetStopSize, Byte(0), {}}};
    int e = Transact(query);
    {
        std::lock_guard lock(mutex_);
        if (comPortRefused_) e = EPROTONOSUPPORT;
        else if (e == EIO) e = EBUSY;
    }
    if (e != 0) {
        Shutdown();
        return e;
    }

    LineSettings current;
    current.RtsControl = current.DtrControl = LineControl::Disable;
    current.OutxCtsFlow = false;
    if (query[1].Answer) current.BaudRate = RateFrom(*query[1].Answer).value_or(current.BaudRate);
    if (query[2].Answer && query[2].Answer->size() == 1) {
        const int bits = static_cast<unsigned char>((*query[2].Answer)[0]);
        if (bits >= 5 && bits <= 8) current.ByteSize = static_cast<std::uint8_t>(bits);
    }
    if (query[3].Answer && query[3].Answer->size() == 1) {
        const int p = static_cast<unsigned char>((*query[3].Answer)[0]);
        if (p >= 1 && p <= 5) current.Parity = static_cast<LineParity>(p - 1);
    }
    if (query[4].Answer && query[4].Answer->size() == 1) {
        const int s = static_cast<unsigned char>((*query[4].Answer)[0]);
        if (s == 1) current.StopBits = LineStopBits::One;
        if (s == 2) current.StopBits = LineStopBits::Two;
        if (s == 3) current.StopBits = LineStopBits::OneAndHalf;
    }
    {
        std::lock_guard lock(mutex_);
        opened_ = true;  // from now on a drop is the owner's news
    }
    accepted_ = current;
    firstSettings_ = true;
    characterNs_ = CharacterTime(current).count();
    lineFree_ = steady_clock::now();
    return 0;
}

void Rfc2217Driver::Shutdown()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        opened_ = false;
    }
    changed_.notify_all();
    SignalWakeEvent(stopEvent_.get());
    if (receiver_.joinable()) receiver_.join();
    if (sender_.joinable()) sender_.join();
    {
        std::lock_guard lock(mutex_);
        outgoing_.clear();
        modemAsked_.clear();
    }
    if (fd_.Valid()) ::shutdown(fd_.get(), SHUT_RDWR);
    fd_.Reset();
    stopEvent_.Reset();
    writeCancel_.Reset();
    if (!key_.empty()) {
        std::lock_guard lock(gOpenMutex);
        gOpenPorts.erase(key_);
        key_.clear();
    }
}

void Rfc2217Driver::Close()
{
    if (!fd_.Valid() && key_.empty()) return;
    // A release still queued goes out first, unless the server holds it past the limit.
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kCloseFlush,
                          [this] { return (outgoing_.empty() && !sending_) || hungUp_ || lost_ || stopping_; });
    }
    Shutdown();
}

bool Rfc2217Driver::QueueSend(std::string bytes, int modemValue)
{
    // Keying changes are few; a queue this long means the server has stopped reading.
    constexpr std::size_t kOutgoingLimit = 64;
    bool full = false;
    {
        std::lock_guard lock(mutex_);
        if (hungUp_ || lost_ || stopping_) return false;
        full = outgoing_.size() >= kOutgoingLimit;
        if (!full) outgoing_.push_back({std::move(bytes), modemValue});
    }
    if (full) {
        Lose();
        return false;
    }
    changed_.notify_all();
    return true;
}

void Rfc2217Driver::SendLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return;
        if (!modemAsked_.empty() && steady_clock::now() >= modemAsked_.front().Due) {
            // Unanswered: a server without modem lines never answers them; one that has
            // answered them before and now does not has refused this one.
            const bool refused = modemLinesAnswered_;
            modemAsked_.erase(modemAsked_.begin());
            if (refused) {
                lock.unlock();
                Lose();
                lock.lock();
            }
            continue;
        }
        if (!outgoing_.empty() && !hungUp_ && !lost_) {
            Outgoing next = std::move(outgoing_.front());
            outgoing_.erase(outgoing_.begin());
            sending_ = true;
            // Due counted from now: the send itself may take up to its own time limit.
            if (next.ModemValue >= 0)
                modemAsked_.push_back({static_cast<unsigned char>(next.ModemValue), steady_clock::now() + 2 * replyTimeout_});
            lock.unlock();
            const int e = SendAll(next.Bytes, false);
            lock.lock();
            sending_ = false;
            if (e != 0) outgoing_.clear();
            changed_.notify_all();
            continue;
        }
        outgoing_.clear();  // nothing more goes to a lost connection
        if (modemAsked_.empty())
            changed_.wait(lock);
        else
            changed_.wait_until(lock, modemAsked_.front().Due);
    }
}

bool Rfc2217Driver::AwaitServer(const std::function<bool()>& ready, milliseconds limit)
{
    if (networkWait_) return networkWait_(ready, limit);
    const auto deadline = steady_clock::now() + limit;
    for (;;) {
        if (ready()) return true;
        const auto now = steady_clock::now();
        if (now >= deadline) return false;
        // Short slices: the connecting thread cannot signal the condition.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::min<steady_clock::duration>(deadline - now, milliseconds(5)));
    }
}

void Rfc2217Driver::SetHangUpNotify(std::function<void()> notify)
{
    std::lock_guard lock(mutex_);
    hangUpNotify_ = std::move(notify);
}

void Rfc2217Driver::ReceiveLoop()
{
    char buffer[16384];
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || lost_ || input_.Size() < kInputLimit; });
            if (stopping_) return;
        }
        pollfd fds[2] = {{fd_.get(), POLLIN, 0}, {stopEvent_.get(), POLLIN, 0}};
        const int r = ::poll(fds, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        if (r > 0 && fds[1].revents != 0) return;
        ssize_t n = -1;
        if (r > 0) n = ::recv(fd_.get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0 || lost_) {
            // The server went away: from now on the line reads as hung up, once the bytes
            // that came before it have been read.
            std::function<void()> notify;
            {
                std::lock_guard lock(mutex_);
                hungUp_ = true;
                if (opened_) notify = hangUpNotify_;
            }
            changed_.notify_all();
            try {
                if (notify) notify();
            } catch (...) {
                // Nothing may escape this thread.
            }
            return;
        }
        std::string answers;
        bool runaway = false;
        {
            std::lock_guard lock(mutex_);
            std::vector<Event> events;
            std::string data;
            parser_.Feed(buffer, static_cast<std::size_t>(n), data, events);
            input_.Append(data);  // bounded by the wait for room above
            for (const Event& event : events) Answer(event, answers);
            runaway = parser_.Runaway() || std::exchange(modemRefused_, false);
        }
        changed_.notify_all();
        if (runaway) Lose();  // nothing after it could ever be read, or the keying was refused
        else if (!answers.empty()) SendAll(answers, false);
    }
}

// Called with mutex_ held.
void Rfc2217Driver::Answer(const Event& event, std::string& out)
{
    const unsigned char option = event.Option;
    const bool weDo = option == kBinary || option == kSuppressGoAhead || option == kComPortOption;
    const bool heMay = option == kBinary || option == kSuppressGoAhead;
    switch (event.Verb) {
    case kDo:
        if (weDo && !usOn_[option]) {
            usOn_[option] = true;
            out += Negotiation(kWill, option);
        } else if (!weDo && !usOn_[option]) {
            // Refused once; the flag records that it was answered.
            usOn_[option] = true;
            out += Negotiation(kWont, option);
        }
        break;
    case kDont:
        if (option == kComPortOption) comPortRefused_ = true;
        if (usOn_[option] && weDo) out += Negotiation(kWont, option);
        usOn_[option] = false;
        break;
    case kWill:
        if (heMay && !himOn_[option]) {
            himOn_[option] = true;
            out += Negotiation(kDo, option);
        } else if (!heMay && !himOn_[option]) {
            himOn_[option] = true;
            out += Negotiation(kDont, option);
        }
        break;
    case kWont:
        if (himOn_[option] && heMay) out += Negotiation(kDont, option);
        himOn_[option] = false;
        break;
    case kSb: {
        if (option != kComPortOption || event.Payload.empty()) break;
        const auto command = static_cast<unsigned char>(event.Payload[0]);
        const std::string value = event.Payload.substr(1);
        if (command == kServerOffset + cpSetControl && value.size() == 1 && !modemAsked_.empty() &&
            IsModemLineValue(static_cast<unsigned char>(value[0]))) {
            // The answer to an RTS or DTR request sent without waiting.
            const auto answered = static_cast<unsigned char>(value[0]);
            const auto asked = std::find_if(modemAsked_.begin(), modemAsked_.end(), [&](const ModemRequest& r) {
                return SameControlKind(r.Value, answered);
            });
            if (asked != modemAsked_.end()) {
                modemLinesAnswered_ = true;
                if (asked->Value != answered) modemRefused_ = true;
                modemAsked_.erase(asked);
                break;
            }
        }
        if (command == kServerOffset + cpNotifyModemState) {
            if (value.size() == 1) modemState_ = static_cast<unsigned char>(value[0]);
        } else if ((command > kServerOffset && command <= kServerOffset + cpSetControl) ||
                   command == kServerOffset + cpSetModemStateMask || command == kServerOffset + cpPurgeData) {
            // Kept only while a request waits, and no more than it may bring: a server that
            // sends answers of its own accord fills no memory.
            if (replies_.size() < awaited_) replies_.push_back({command, value});
        }
        break;
    }
    default: break;
    }
}

void Rfc2217Driver::Lose()
{
    {
        std::lock_guard lock(mutex_);
        lost_ = true;
    }
    changed_.notify_all();
    ::shutdown(fd_.get(), SHUT_RDWR);
}

int Rfc2217Driver::SendAll(const std::string& bytes, bool cancellable, steady_clock::time_point deadline)
{
    // Another send stuck on a peer that reads nothing gives up by itself; this one waits
    // no longer than its own time.
    SendTurn::Held send(sendTurn_, deadline);
    if (!send.Taken()) return ETIMEDOUT;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd_.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return EIO;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) {
            send.Release();
            Lose();
            return ETIMEDOUT;
        }
        pollfd fds[3] = {{fd_.get(), POLLOUT, 0}, {stopEvent_.get(), POLLIN, 0}, {writeCancel_.get(), POLLIN, 0}};
        const int r = ::poll(fds, cancellable ? 3 : 2, static_cast<int>(std::min<std::int64_t>(left, 100)));
        if (r > 0 && fds[1].revents != 0) return ECANCELED;
        if (cancellable && r > 0 && fds[2].revents != 0) {
            // Never leave half of a doubled 255 on the wire: the server would read the
            // next byte as a command.
            std::size_t trailing = 0;
            while (trailing < done && static_cast<unsigned char>(bytes[done - 1 - trailing]) == kIac) ++trailing;
            if (trailing % 2 == 1) ::send(fd_.get(), bytes.data() + done, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            return ECANCELED;
        }
        if (r > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return EIO;
        std::lock_guard lock(mutex_);
        if (hungUp_) return EIO;
    }
    return 0;
}

int Rfc2217Driver::Transact(std::vector<Request>& requests)
{
    // The fence asks for the rate, which every server answers; answers come in the order
    // of the requests, so once the last rate answer is in, no other answer is still due.
    std::string bytes;
    std::size_t rateAnswers = 1;
    for (const Request& r : requests) {
        bytes += ComPortRequest(r.Command, r.Value);
        if (r.Command == cpSetBaudRate) ++rateAnswers;
    }
    bytes += ComPortRequest(cpSetBaudRate, RateValue(0));
    // A wait that runs the window's events may start another transaction: it is refused
    // rather than mixed with this one's answers.
    if (transacting_) return EBUSY;
    transacting_ = true;
    struct Ending {
        bool& Flag;
        ~Ending() { Flag = false; }
    } ending{transacting_};
    {
        std::lock_guard lock(mutex_);
        if (hungUp_) return EIO;
        replies_.clear();
        // Room for every answer due and a few the server sends of its own accord.
        awaited_ = requests.size() + 1 + kStrayAnswers;
    }
    const auto done = [this](int e) {
        std::lock_guard lock(mutex_);
        replies_.clear();
        awaited_ = 0;
        return e;
    };
    if (!QueueSend(std::move(bytes))) return done(EIO);

    const auto fenceIn = [&] {
        return static_cast<std::size_t>(std::count_if(replies_.begin(), replies_.end(), [](const Reply& r) {
                   return r.Command == kServerOffset + cpSetBaudRate;
               })) >= rateAnswers;
    };
    const bool answered = AwaitServer(
        [&] {
            std::lock_guard lock(mutex_);
            return hungUp_ || lost_ || stopping_ || fenceIn();
        },
        replyTimeout_);
    std::unique_lock lock(mutex_);
    if (!fenceIn()) {
        lock.unlock();
        return done(answered ? EIO : ETIMEDOUT);
    }
    // An answer not in by now will not come: that request was not answered.
    std::vector<bool> used(replies_.size(), false);
    for (Request& request : requests) {
        request.Answer.reset();
        for (std::size_t i = 0; i < replies_.size(); ++i) {
            const Reply& reply = replies_[i];
            if (used[i] || reply.Command != request.Command + kServerOffset) continue;
            if (request.Command == cpSetControl &&
                (reply.Value.size() != 1 || request.Value.size() != 1 ||
                 !SameControlKind(static_cast<unsigned char>(request.Value[0]),
                                  static_cast<unsigned char>(reply.Value[0]))))
                continue;
            used[i] = true;
            request.Answer = reply.Value;
            break;
        }
    }
    replies_.clear();
    awaited_ = 0;
    return 0;
}

std::vector<Rfc2217Driver::Request> Rfc2217Driver::RequestsFor(const LineSettings& s, const LineSettings& from,
                                                               bool all) const
{
    std::vector<Request> requests;
    if (all || s.BaudRate != from.BaudRate) requests.push_back({cpSetBaudRate, RateValue(s.BaudRate), {}});
    if (all || s.ByteSize != from.ByteSize) requests.push_back({cpSetDataSize, Byte(s.ByteSize), {}});
    if (all || s.Parity != from.Parity) requests.push_back({cpSetParity, Byte(ParityValue(s.Parity)), {}});
    if (all || s.StopBits != from.StopBits) requests.push_back({cpSetStopSize, Byte(StopValue(s.StopBits)), {}});
    if (all || FlowValue(s) != FlowValue(from)) requests.push_back({cpSetControl, Byte(FlowValue(s)), {}});
    const bool rts = s.RtsControl != LineControl::Disable;
    if (all || rts != (from.RtsControl != LineControl::Disable))
        requests.push_back({cpSetControl, Byte(rts ? kRtsOn : kRtsOff), {}});
    const bool dtr = s.DtrControl != LineControl::Disable;
    if (all || dtr != (from.DtrControl != LineControl::Disable))
        requests.push_back({cpSetControl, Byte(dtr ? kDtrOn : kDtrOff), {}});
    return requests;
}

// 0 when every request was taken as asked, else EINVAL; may ask again for 1.5 stop bits.
int Rfc2217Driver::Refusal(const LineSettings& wanted, std::vector<Request>& requests)
{
    for (Request& r : requests) {
        std::unique_lock lock(mutex_);
        if (r.Answer == r.Value) {
            if (r.Command == cpSetControl && IsModemLineValue(static_cast<unsigned char>(r.Value[0])))
                modemLinesAnswered_ = true;
            continue;
        }
        const auto asked = static_cast<unsigned char>(r.Value[0]);
        if (r.Command == cpSetControl && IsModemLineValue(asked) && !r.Answer && !modemLinesAnswered_) continue;
        lock.unlock();
        if (r.Command == cpSetStopSize && asked == StopValue(LineStopBits::OneAndHalf) && wanted.ByteSize == 5) {
            std::vector<Request> two = {{cpSetStopSize, Byte(StopValue(LineStopBits::Two)), {}}};
            if (Transact(two) == 0 && two[0].Answer == two[0].Value) continue;
        }
        return EINVAL;
    }
    return 0;
}

int Rfc2217Driver::SetSettings(const LineSettings& settings)
{
    if (!fd_.Valid()) return EBADF;
    if (settings.BaudRate == 0 || settings.ByteSize < 5 || settings.ByteSize > 8) return EINVAL;
    std::vector<Request> requests = RequestsFor(settings, accepted_, firstSettings_);
    if (requests.empty()) {
        accepted_ = settings;
        return 0;
    }
    // Keying: RTS and DTR go out without a wait for their answers (see the header).
    const bool modemLinesOnly = !firstSettings_ && std::all_of(requests.begin(), requests.end(), [](const Request& r) {
        return r.Command == cpSetControl && IsModemLineValue(static_cast<unsigned char>(r.Value[0]));
    });
    if (modemLinesOnly) {
        for (const Request& r : requests)
            if (!QueueSend(ComPortRequest(r.Command, r.Value), static_cast<unsigned char>(r.Value[0]))) return EIO;
        accepted_ = settings;
        return 0;
    }
    int e = Transact(requests);
    if (e == 0) e = Refusal(settings, requests);
    if (e != 0) {
        // Put back what the line ran with; the server may have taken part of the record.
        if (e == EINVAL) {
            std::vector<Request> back = RequestsFor(accepted_, settings, firstSettings_);
            Transact(back);
        }
        return e;
    }
    accepted_ = settings;
    firstSettings_ = false;
    characterNs_ = CharacterTime(settings).count();
    return 0;
}

int Rfc2217Driver::GetSettings(LineSettings& settings)
{
    if (!fd_.Valid()) return EBADF;
    settings = accepted_;
    return 0;
}

// The server keeps its own buffers and time-outs; reads never wait.

int Rfc2217Driver::GetModemStatus(unsigned& status)
{
    if (!fd_.Valid()) return EBADF;
    std::lock_guard lock(mutex_);
    if (hungUp_) return EIO;
    if (modemState_ < 0) {
        // No notification yet: a line that reports no modem inputs, as a pseudo-terminal.
        status = kModemCTS | kModemDSR;
        return 0;
    }
    status = 0;
    if (modemState_ & 0x10) status |= kModemCTS;
    if (modemState_ & 0x20) status |= kModemDSR;
    return 0;
}

int Rfc2217Driver::Purge()
{
    if (!fd_.Valid()) return EBADF;
    std::vector<Request> purge = {{cpPurgeData, Byte(kPurgeBoth), {}}};
    if (const int e = Transact(purge)) return e;
    if (purge[0].Answer != purge[0].Value) return EIO;
    std::lock_guard lock(mutex_);
    input_.Clear();
    changed_.notify_all();
    return 0;
}

WaitResult Rfc2217Driver::WaitForInput(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return inputCancelled_ || !input_.Empty() || hungUp_ || stopping_; };
    if (timeoutMs < 0)
        changed_.wait(lock, ready);
    else if (!changed_.wait_for(lock, milliseconds(timeoutMs), ready))
        return WaitResult::TimedOut;
    if (inputCancelled_) return WaitResult::Cancelled;
    if (!input_.Empty()) return WaitResult::Ready;
    return WaitResult::HungUp;
}

int Rfc2217Driver::InputCount(std::size_t& count)
{
    std::lock_guard lock(mutex_);
    count = input_.Size();
    return 0;
}

int Rfc2217Driver::Read(char* buffer, std::size_t size, std::size_t& got)
{
    {
        std::lock_guard lock(mutex_);
        got = input_.Take(buffer, size);
    }
    changed_.notify_all();  // the receiving thread may wait for room
    return 0;
}

void Rfc2217Driver::CancelInputWait()
{
    {
        std::lock_guard lock(mutex_);
        inputCancelled_ = true;
    }
    changed_.notify_all();
}

int Rfc2217Driver::Write(const char* data, std::size_t size)
{
    if (writeCancelled_) return ECANCELED;
    if (!fd_.Valid()) return EBADF;
    {
        // Keying requests queued before these bytes reach the server before them.
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, replyTimeout_, [this] {
                return (outgoing_.empty() && !sending_) || hungUp_ || lost_ || stopping_ || writeCancelled_;
            }))
            return ETIMEDOUT;
        if (writeCancelled_) return ECANCELED;
    }
    const auto now = steady_clock::now();
    const auto onLine = nanoseconds(static_cast<std::int64_t>(size) * characterNs_.load());
    lineFree_ = std::max(lineFree_, now) + onLine;
    for (std::size_t done = 0; done < size;) {
        const std::size_t part = std::min(kSendChunk, size - done);
        std::string escaped;
        AppendEscaped(escaped, std::string_view(data + done, part));
        // The server reads as fast as its line sends: what it has not taken by the time
        // the line is free again, and a reply's time after, it will not take.
        if (const int e = SendAll(escaped, true, std::max(lineFree_, steady_clock::now()) + replyTimeout_)) return e;
        done += part;
    }
    return WaitUntilSent(lineFree_);
}

// Done when the socket holds nothing unsent or unacknowledged and the remote line has had
// the time to send it, checked at the pace of kDrainPollMs so that a stop is honoured.
int Rfc2217Driver::WaitUntilSent(steady_clock::time_point lineFree)
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (hungUp_) return EIO;
        }
        int queued = 0;
        if (::ioctl(fd_.get(), SIOCOUTQ, &queued) != 0) return errno;
        const auto now = steady_clock::now();
        if (queued == 0 && now >= lineFree) return 0;
        const auto left = duration_cast<milliseconds>(lineFree - now).count();
        const int waitMs = static_cast<int>(std::clamp<std::int64_t>(left, 1, kDrainPollMs));
        pollfd cancel{writeCancel_.get(), POLLIN, 0};
        if (::poll(&cancel, 1, waitMs) > 0) return ECANCELED;
    }
}

std::size_t Rfc2217Driver::BufferedBytes()
{
    std::lock_guard lock(mutex_);
    std::size_t held = input_.Size() + parser_.Held();
    for (const Reply& reply : replies_) held += reply.Value.size() + 1;
    return held;
}

void Rfc2217Driver::CancelWrite()
{
    {
        std::lock_guard lock(mutex_);
        writeCancelled_ = true;
    }
    changed_.notify_all();
    SignalWakeEvent(writeCancel_.get());
}

} // namespace zorvek
