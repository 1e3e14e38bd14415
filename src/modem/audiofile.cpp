#include "modem/audiofile.h"

#include <sndfile.h>

namespace zorvek {

namespace {

struct CloseSndfile {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, CloseSndfile>;

SNDFILE* File(void* p) { return static_cast<SNDFILE*>(p); }

} // namespace

AudioFileReader::AudioFileReader(const std::string& path) : path_(path)
{
    SF_INFO info{};
    file_ = sf_open(path.c_str(), SFM_READ, &info);
    if (!file_) throw AudioFileError("cannot read audio file '" + path + "': " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate <= 0) {
        sf_close(File(file_));
        throw AudioFileError("cannot read audio file '" + path + "': it holds no audio");
    }
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
}

AudioFileReader::~AudioFileReader() { sf_close(File(file_)); }

std::size_t AudioFileReader::Read(float* samples, std::size_t size)
{
    frames_.resize(size * static_cast<std::size_t>(channels_));
    const sf_count_t got = sf_readf_float(File(file_), frames_.data(), static_cast<sf_count_t>(size));
    if (got < 0 || sf_error(File(file_)) != SF_ERR_NO_ERROR)
        throw AudioFileError("cannot read audio file '" + path_ + "': " + sf_strerror(File(file_)));
    for (sf_count_t i = 0; i < got; ++i) samples[i] = frames_[static_cast<std::size_t>(i * channels_)];
    return static_cast<std::size_t>(got);
}

AudioRecording ReadAudioFile(const std::string& path)
{
    AudioFileReader reader(path);
    AudioRecording r;
    r.SampleRate = reader.SampleRate();
    std::vector<float> piece(8192);
    while (const std::size_t got = reader.Read(piece.data(), piece.size()))
        r.Samples.insert(r.Samples.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    return r;
}

void WriteAudioFile(const std::string& path, const AudioRecording& recording, AudioFileFormat format)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(recording.SampleRate);
    info.channels = 1;
    info.format = format == AudioFileFormat::WavFloat ? SF_FORMAT_WAV | SF_FORMAT_FLOAT
                  : format == AudioFileFormat::Wav16  ? SF_FORMAT_WAV | SF_FORMAT_PCM_16
                                                      : SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    const SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) throw AudioFileError("cannot write audio file '" + path + "': " + sf_strerror(nullptr));
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto size = static_cast<sf_count_t>(recording.Samples.size());
    if (sf_writef_float(file.get(), recording.Samples.data(), size) != size)
        throw AudioFileError("cannot write audio file '" + path + "': " + sf_strerror(file.get()));
}

} // namespace zorvek
