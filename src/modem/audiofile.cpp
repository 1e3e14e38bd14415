#include "modem/audiofile.h"

#include <sndfile.h>

#include <memory>

namespace zorvek {

namespace {

struct CloseSndfile {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, CloseSndfile>;

} // namespace

AudioRecording ReadAudioFile(const std::string& path)
{
    SF_INFO info{};
    const SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) throw AudioFileError("cannot read audio file '" + path + "': " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate <= 0)
        throw AudioFileError("cannot read audio file '" + path + "': no audio in it");
    AudioRecording r;
    r.SampleRate = info.samplerate;
    std::vector<float> frames(static_cast<std::size_t>(4096 * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), frames.data(), 4096);
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i) r.Samples.push_back(frames[static_cast<std::size_t>(i * info.channels)]);
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        throw AudioFileError("cannot read audio file '" + path + "': " + sf_strerror(file.get()));
    return r;
}

void WriteWavFile(const std::string& path, const AudioRecording& recording, bool pcm16)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(recording.SampleRate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | (pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    const SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) throw AudioFileError("cannot write audio file '" + path + "': " + sf_strerror(nullptr));
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto size = static_cast<sf_count_t>(recording.Samples.size());
    if (sf_writef_float(file.get(), recording.Samples.data(), size) != size)
        throw AudioFileError("cannot write audio file '" + path + "': " + sf_strerror(file.get()));
}

} // namespace zorvek
