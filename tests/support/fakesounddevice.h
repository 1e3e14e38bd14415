#pragma once
// A sound server under the test's control: capture delivers the samples the test hands it
// (silence once they run out, a little at a time); playback, once held, records what is
// written and takes only as many samples as the test allows (else it plays unrecorded at
// the sample rate); either side can vanish, the latency is what the test says, and the
// server reports an underrun when the test says so.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "soundport/sounddevice.h"

namespace zorvek::testkit {

class FakeSoundDevice final : public SoundDevice {
public:
    // ---- the script ----------------------------------------------------------------
    void Capture(const std::vector<float>& samples)
    {
        std::lock_guard lock(mutex_);
        captureQueue_.insert(captureQueue_.end(), samples.begin(), samples.end());
        changed_.notify_all();
    }
    // Playback may take this many more samples.
    void AllowPlayback(std::size_t samples)
    {
        std::lock_guard lock(mutex_);
        allowance_ += samples;
        changed_.notify_all();
    }
    // Playback records, and waits for AllowPlayback.
    void HoldPlayback()
    {
        std::lock_guard lock(mutex_);
        released_ = false;
    }
    // Playback takes everything from now on, unrecorded: a port can close.
    void ReleasePlayback()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    void SetLatency(std::chrono::microseconds latency)
    {
        std::lock_guard lock(mutex_);
        latency_ = latency;
    }
    // The server found a playback stream's queue empty.
    void Underrun()
    {
        std::lock_guard lock(mutex_);
        ++underruns_;
    }
    // The server goes away: every stream fails from now on.
    void LoseServer()
    {
        std::lock_guard lock(mutex_);
        lost_ = true;
        changed_.notify_all();
    }
    // A fresh server: nothing played, nothing allowed.
    void Restart()
    {
        std::lock_guard lock(mutex_);
        lost_ = false;
        allowance_ = 0;
        played_.clear();
    }
    // Names the server does not have.
    void Lacks(const std::string& name) { missing_.push_back(name); }

    // ---- what happened ------------------------------------------------------------
    std::vector<float> Played() const
    {
        std::lock_guard lock(mutex_);
        return played_;
    }
    std::size_t PlayedCount() const
    {
        std::lock_guard lock(mutex_);
        return played_.size();
    }
    // Each SetTransmitting the port told its output: on or off, and how many samples had
    // been played by then.
    struct Told {
        bool On = false;
        std::size_t Played = 0;
        bool operator==(const Told&) const = default;
    };
    std::vector<Told> TransmittingTold() const
    {
        std::lock_guard lock(mutex_);
        return told_;
    }
    // Playback has taken everything allowed and waits for more.
    bool PlaybackStalled() const
    {
        std::lock_guard lock(mutex_);
        return allowance_ == 0 && writerWaiting_;
    }
    // Blocks until playback has taken everything allowed.
    void AwaitPlaybackStalled()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return allowance_ == 0 && writerWaiting_; });
    }
    // Blocks until capture has handed out every scripted sample (the port still has to
    // process the last block: close it to be sure it has).
    void AwaitCaptureDrained()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return captureQueue_.empty(); });
    }
    std::vector<std::string> Opened() const
    {
        std::lock_guard lock(mutex_);
        return opened_;
    }
    int OpenStreams() const
    {
        std::lock_guard lock(mutex_);
        return streams_;
    }

    // ---- SoundDevice --------------------------------------------------------------
    std::unique_ptr<SoundInput> OpenInput(const std::string& name, double, std::string& problem) override
    {
        if (!Admit("in:" + name, name, problem)) return nullptr;
        return std::make_unique<Input>(*this);
    }
    std::unique_ptr<SoundOutput> OpenOutput(const std::string& name, double, std::string& problem) override
    {
        if (!Admit("out:" + name, name, problem)) return nullptr;
        return std::make_unique<Output>(*this);
    }

private:
    bool Admit(const std::string& record, const std::string& name, std::string& problem)
    {
        std::lock_guard lock(mutex_);
        if (lost_ || std::find(missing_.begin(), missing_.end(), name) != missing_.end()) {
            problem = "no such device: " + name;
            return false;
        }
        opened_.push_back(record);
        ++streams_;
        return true;
    }

    struct Input final : SoundInput {
        explicit Input(FakeSoundDevice& d) : d_(d) {}
        ~Input() override
        {
            std::lock_guard lock(d_.mutex_);
            --d_.streams_;
        }
        SoundResult Read(float* samples, std::size_t count) override
        {
            std::unique_lock lock(d_.mutex_);
            // Out of script: a short wait, then silence, as a quiet receiver gives.
            d_.changed_.wait_for(lock, std::chrono::milliseconds(2),
                                 [&] { return d_.lost_ || d_.captureQueue_.size() >= count; });
            if (d_.lost_) return SoundResult::Lost;
            const std::size_t n = std::min(count, d_.captureQueue_.size());
            std::copy_n(d_.captureQueue_.begin(), n, samples);
            d_.captureQueue_.erase(d_.captureQueue_.begin(), d_.captureQueue_.begin() + static_cast<long>(n));
            std::fill(samples + n, samples + count, 0.0f);
            d_.changed_.notify_all();
            return SoundResult::Ok;
        }
        FakeSoundDevice& d_;
    };

    struct Output final : SoundOutput {
        explicit Output(FakeSoundDevice& d) : d_(d) {}
        ~Output() override
        {
            std::lock_guard lock(d_.mutex_);
            --d_.streams_;
        }
        SoundResult Write(const float* samples, std::size_t count) override
        {
            std::unique_lock lock(d_.mutex_);
            for (std::size_t i = 0; i < count;) {
                d_.writerWaiting_ = true;
                d_.changed_.notify_all();
                d_.changed_.wait(lock, [&] { return d_.lost_ || d_.released_ || d_.allowance_ > 0; });
                d_.writerWaiting_ = false;
                if (d_.lost_) return SoundResult::Lost;
                if (d_.released_) {
                    // At the pace of a real device, so an idle port costs no more here.
                    d_.changed_.wait_for(lock, std::chrono::microseconds(static_cast<long>((count - i) * 1e6 / kSoundRate)),
                                         [&] { return d_.lost_ || !d_.released_; });
                    return d_.lost_ ? SoundResult::Lost : SoundResult::Ok;
                }
                const std::size_t n = std::min(count - i, d_.allowance_);
                d_.played_.insert(d_.played_.end(), samples + i, samples + i + n);
                d_.allowance_ -= n;
                i += n;
            }
            return SoundResult::Ok;
        }
        SoundResult Latency(std::chrono::microseconds& latency) override
        {
            std::lock_guard lock(d_.mutex_);
            if (d_.lost_) return SoundResult::Lost;
            latency = d_.latency_;
            return SoundResult::Ok;
        }
        SoundResult Drop() override { return SoundResult::Ok; }
        void SetTransmitting(bool on) override
        {
            std::lock_guard lock(d_.mutex_);
            d_.told_.push_back({on, d_.played_.size()});
        }
        std::uint64_t Underruns() override
        {
            std::lock_guard lock(d_.mutex_);
            return d_.underruns_;
        }
        FakeSoundDevice& d_;
    };

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<float> captureQueue_;
    std::size_t allowance_ = 0;
    bool writerWaiting_ = false;
    bool released_ = true;
    std::chrono::microseconds latency_{0};
    std::uint64_t underruns_ = 0;
    bool lost_ = false;
    std::vector<std::string> missing_;
    std::vector<float> played_;
    std::vector<Told> told_;
    std::vector<std::string> opened_;
    int streams_ = 0;
};

} // namespace zorvek::testkit
