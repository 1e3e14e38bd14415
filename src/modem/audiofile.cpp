#include "modem/audiofile.h"

#include <fcntl.h>
#include <poll.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zorvek {

namespace {

struct CloseSndfile {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, CloseSndfile>;

SNDFILE* File(void* p) { return static_cast<SNDFILE*>(p); }

// Interleaved samples read at a time: a file with many channels reads fewer frames at a
// time rather than taking more memory.
constexpr std::size_t kPieceSamples = 16384;
constexpr std::size_t kStreamSamples = 1024;

std::uint32_t Little32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A RIFF WAV file whose data chunk reaches past the end of the file. libsndfile reads
// such a file quietly up to its end; the header is read here to say so.
bool WavDataCut(int fd, off_t fileSize)
{
    unsigned char head[12];
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    off_t at = 12;
    for (int chunks = 0; chunks < 64 && at + 8 <= fileSize; ++chunks) {
        unsigned char chunk[8];
        if (::pread(fd, chunk, sizeof chunk, at) != static_cast<ssize_t>(sizeof chunk)) return false;
        const off_t size = Little32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) return at + 8 + size > fileSize;
        at += 8 + size + (size & 1);
    }
    return false;
}

} // namespace

AudioFileReader::AudioFileReader(const std::string& path, std::chrono::milliseconds wait) : path_(path), wait_(wait)
{
    const std::string cannot = "cannot read audio file '" + path + "': ";
    // Without O_NONBLOCK, opening a FIFO waits for a writer with no end.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw AudioFileError(cannot + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd_);
        throw AudioFileError(cannot + "it is a folder");
    }
    stream_ = !S_ISREG(st.st_mode);
    try {
        if (stream_) WaitForAudio();
    } catch (...) {
        ::close(fd_);
        throw;
    }
    // From here on reads block, each only after WaitForAudio has seen data come.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    if (!stream_) cut_ = WavDataCut(fd_, st.st_size);
    SF_INFO info{};
    file_ = sf_open_fd(fd_, SFM_READ, &info, SF_TRUE);
    if (!file_) {
        ::close(fd_);
        throw AudioFileError(cannot + sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.samplerate <= 0) {
        sf_close(File(file_));
        throw AudioFileError(cannot + "it holds no audio");
    }
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
}

AudioFileReader::~AudioFileReader() { sf_close(File(file_)); }

void AudioFileReader::WaitForAudio() const
{
    pollfd p{fd_, POLLIN, 0};
    int ready;
    do ready = ::poll(&p, 1, static_cast<int>(wait_.count()));
    while (ready < 0 && errno == EINTR);
    if (ready == 0) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(wait_.count()) / 1000.0);
        throw AudioFileError("cannot read audio file '" + path_ + "': no audio came in " + seconds + " s");
    }
    // POLLHUP (the writer has gone) and errors: the read that follows tells.
}

std::size_t AudioFileReader::Read(float* samples, std::size_t size)
{
    // A stream is read in small pieces: each read may wait for its whole piece to come.
    const std::size_t perPiece =
        std::max<std::size_t>(1, (stream_ ? kStreamSamples : kPieceSamples) / static_cast<std::size_t>(channels_));
    frames_.resize(std::min(size, perPiece) * static_cast<std::size_t>(channels_));
    std::size_t done = 0;
    while (done < size) {
        if (stream_) WaitForAudio();
        const auto want = static_cast<sf_count_t>(std::min(size - done, perPiece));
        const sf_count_t got = sf_readf_float(File(file_), frames_.data(), want);
        if (got < 0 || sf_error(File(file_)) != SF_ERR_NO_ERROR)
            throw AudioFileError("cannot read audio file '" + path_ + "': " + sf_strerror(File(file_)));
        for (sf_count_t i = 0; i < got; ++i) samples[done++] = frames_[static_cast<std::size_t>(i * channels_)];
        // A stream hands over what it has; the caller comes back for more.
        if (got < want || stream_) break;
    }
    return done;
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
