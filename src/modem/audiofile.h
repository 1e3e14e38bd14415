#pragma once
// Recordings on disc (WAV, FLAC and whatever else libsndfile reads): the first channel as
// float samples, and mono WAV files for tests and measurements.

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

AudioRecording ReadAudioFile(const std::string& path);
// 16-bit PCM when `pcm16`, else 32-bit float.
void WriteWavFile(const std::string& path, const AudioRecording& recording, bool pcm16 = false);

} // namespace zorvek
