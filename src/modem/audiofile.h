#pragma once
// Recordings on disc (WAV, FLAC and whatever else libsndfile reads): the first channel as
// float samples; and mono files written for tests and measurements.

#include <cstddef>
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

// A recording read a piece at a time, so hours of it need no more memory than a piece.
class AudioFileReader {
public:
    explicit AudioFileReader(const std::string& path);  // AudioFileError when unreadable
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    double SampleRate() const { return sampleRate_; }
    // The next samples of the first channel, at most `size`; 0 at the end.
    std::size_t Read(float* samples, std::size_t size);

private:
    std::string path_;
    void* file_;
    int channels_ = 1;
    double sampleRate_ = 0;
    std::vector<float> frames_;
};

AudioRecording ReadAudioFile(const std::string& path);
enum class AudioFileFormat { WavFloat, Wav16, Flac16 };
void WriteAudioFile(const std::string& path, const AudioRecording& recording,
                    AudioFileFormat format = AudioFileFormat::WavFloat);

} // namespace zorvek
