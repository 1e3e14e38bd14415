#pragma once
// Recordings on disc (WAV, FLAC and whatever else libsndfile reads): the first channel as
// float samples; and mono files written for tests and measurements.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorvek {

struct AudioRecording {
    double SampleRate = 0;
    std::vector<float> Samples;  // the first channel, full scale = 1
};

// Raised with a message naming the file and saying what is wrong with it.
class AudioFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A recording read a piece at a time, so hours of it need no more memory than a piece,
// whatever its header claims (a thousand channels cost no more than one).
//
// A FIFO or device may have nobody writing to it: no read waits longer than `wait` for
// audio to come (then AudioFileError). A cut file (a WAV whose data ends before its
// header says) reads what is there; Cut() tells.
class AudioFileReader {
public:
    static constexpr std::chrono::milliseconds kWait{10000};
    explicit AudioFileReader(const std::string& path,
                             std::chrono::milliseconds wait = kWait);  // AudioFileError when unreadable
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    double SampleRate() const { return sampleRate_; }
    // The next samples of the first channel, at most `size`; 0 at the end.
    std::size_t Read(float* samples, std::size_t size);
    // The data ends before the file's header says it does.
    bool Cut() const { return cut_; }

private:
    void WaitForAudio() const;

    std::string path_;
    void* file_ = nullptr;
    int fd_ = -1;
    bool stream_ = false;  // a FIFO, socket or device: reads may wait
    std::chrono::milliseconds wait_;
    int channels_ = 1;
    double sampleRate_ = 0;
    bool cut_ = false;
    std::vector<float> frames_;
};

AudioRecording ReadAudioFile(const std::string& path);
enum class AudioFileFormat { WavFloat, Wav16, Flac16 };
void WriteAudioFile(const std::string& path, const AudioRecording& recording,
                    AudioFileFormat format = AudioFileFormat::WavFloat);

} // namespace zorvek
