/*
 * Runs one receiver per found signal over the same audio and collects what each decodes. Process
 * cuts the audio into short pieces; each piece goes to the running receivers, then into the
 * history, then to the finder, whose finds become new entries before vanished ones are removed.
 * Codes pile up in the entries, or in dropped_ once an entry goes, until TakeCodes empties both.
 * At the end of a recording, Flush must come before the last TakeCodes.
 */
#include "modem/signalbrowser.h"

#include <algorithm>

namespace zorvek {

struct SignalBrowser::Entry {
    BrowsedSignal Signal;
    std::unique_ptr<Demodulator> Receiver;
    std::string Codes;  // not yet taken
    double AbsentSince = -1;  // seconds, -1 while present
};

SignalBrowser::SignalBrowser(double sampleRate, const DemodulatorOptions& options, std::size_t maxDecoders)
    : sampleRate_(sampleRate),
      options_(options),
      maxDecoders_(maxDecoders),
      finder_(sampleRate),
      historySize_(static_cast<std::size_t>(kHistorySeconds * sampleRate))
{
    options_.AfcRangeHz = std::min(options_.AfcRangeHz, kAfcRangeHz);
}

SignalBrowser::~SignalBrowser() = default;

void SignalBrowser::Process(const float* samples, std::size_t count)
{
    // A twentieth of a second, 2400 samples at 48000 Hz; the minimum of 1 keeps the loop advancing
    // at very low rates.
    const std::size_t piece = std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate_ / 20));
    for (std::size_t at = 0; at < count; at += piece) {
        const std::size_t n = std::min(piece, count - at);
        const float* block = samples + at;
        // Running receivers get the block before Add creates new ones: a new one hears this block
        // through the history and would otherwise get it twice.
        for (auto& e : entries_) e->Receiver->Process(block, n, e->Codes);
        history_.insert(history_.end(), block, block + n);
        if (history_.size() > historySize_)
            history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(history_.size() - historySize_));
        const std::vector<FoundSignal> found = finder_.Process(block, n);
        for (const FoundSignal& f : found) Add(f);
        const bool dropped = DropGone();
        if (!found.empty() || dropped) {
            // Rebuilt from the entries alone, so a find that Add turned away is not left marked as
            // taken and can be found again later.
            std::vector<ModemTones> taken;
            for (const auto& e : entries_) taken.push_back(e->Signal.Tones);
            finder_.SetTaken(std::move(taken));
        }
    }
}

void SignalBrowser::Flush()
{
    for (auto& e : entries_) e->Receiver->Flush(e->Codes);
}

void SignalBrowser::Add(const FoundSignal& found)
{
    if (entries_.size() >= maxDecoders_) {
        auto weakest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a->Signal.SnrDb < b->Signal.SnrDb;
        });
        // With a cap of zero there is no weakest entry and the find is refused. A tie keeps the
        // running receiver: at 3 dB against 3 dB nothing changes.
        if (weakest == entries_.end() || (*weakest)->Signal.SnrDb >= found.SnrDb) return;
        if (!(*weakest)->Codes.empty()) dropped_.emplace_back((*weakest)->Signal.Id, std::move((*weakest)->Codes));
        entries_.erase(weakest);
    }
    auto e = std::make_unique<Entry>();
    e->Signal.Id = nextId_++;
    e->Signal.Tones = found.Tones;
    e->Signal.Baud = found.Baud;
    e->Signal.SnrDb = found.SnrDb;
    e->Signal.FoundSeconds = finder_.Seconds();
    e->Receiver = MakeDemodulator(ModemMode::Rtty, sampleRate_, found.Tones, ModemFraming::Baudot(found.Baud), options_);
    // The audio since shortly before the signal began: its text from the first character.
    const std::vector<float> past(history_.begin(), history_.end());
    // Process needs contiguous samples, which a deque does not give, hence the copy.
    e->Receiver->Process(past.data(), past.size(), e->Codes);
    entries_.push_back(std::move(e));
}

bool SignalBrowser::DropGone()
{
    const double now = finder_.Seconds();
    bool dropped = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = **it;
        e.Signal.AfcHz = e.Receiver->AfcOffsetHz();
        // Presence is checked where the AFC now has the tones; moving the mark moves the space
        // too, as SpaceHz is derived from it.
        ModemTones moved = e.Signal.Tones;
        moved.MarkHz += e.Signal.AfcHz;
        if (finder_.Present(moved)) {
            e.AbsentSince = -1;
            // Refreshed only while present, so an absent signal competes in Add with its last
            // reading.
            e.Signal.SnrDb = finder_.SnrDb(moved);
        } else if (e.AbsentSince < 0) {
            e.AbsentSince = now;
        }
        // Absence must be unbroken: missing from 20 s, a signal goes at 25 s, but one sighting in
        // between restarts the count.
        if (e.AbsentSince >= 0 && now - e.AbsentSince >= kGoneSeconds) {
            if (!e.Codes.empty()) dropped_.emplace_back(e.Signal.Id, std::move(e.Codes));
            it = entries_.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

std::vector<BrowsedSignal> SignalBrowser::Signals() const
{
    std::vector<BrowsedSignal> out;
    for (const auto& e : entries_) out.push_back(e->Signal);
    return out;
}

std::vector<std::pair<int, std::string>> SignalBrowser::TakeCodes()
{
    // Dropped signals come first, then the live ones; those without new codes are left out.
    std::vector<std::pair<int, std::string>> out = std::exchange(dropped_, {});
    for (auto& e : entries_)
        if (!e->Codes.empty()) out.emplace_back(e->Signal.Id, std::exchange(e->Codes, {}));
    return out;
}

} // namespace zorvek
