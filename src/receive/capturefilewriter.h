#pragma once
// Where continuous capture puts its bytes. The real writer goes to the file system; tests
// may put a writer in its place that fails on request.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

class CaptureFileWriter {
public:
    virtual ~CaptureFileWriter() = default;
    // Makes the file at path hold its first `keep` bytes followed by data, creating it when
    // it is missing; keep 0 replaces whatever it held. False, and nothing changed, when the
    // file holds fewer than keep bytes (someone changed it behind our back). Throws
    // EFileError when the file cannot be written.
    virtual bool WriteFrom(const std::string& path, std::uint64_t keep, std::string_view data) = 0;
    // Creates the file at path holding data, only if no file of that name exists: false,
    // and nothing changed, when one does (another program made it). Throws EFileError when
    // it cannot be made. Writers whose files nobody else can make (in memory) just write.
    virtual bool CreateNew(const std::string& path, std::string_view data) { return WriteFrom(path, 0, data); }
    // The names (without folder) of the files in the folder that would hold path; none for
    // a writer that keeps no folder.
    virtual std::vector<std::string> NamesBeside(const std::string& /*path*/) { return {}; }
};

// The file system. Each call opens, writes and closes the file, so every step is in the
// operating system's hands when it returns and a file replaced or removed meanwhile is noticed.
class DiskCaptureFileWriter : public CaptureFileWriter {
public:
    bool WriteFrom(const std::string& path, std::uint64_t keep, std::string_view data) override;
    bool CreateNew(const std::string& path, std::string_view data) override;
    std::vector<std::string> NamesBeside(const std::string& path) override;
};

} // namespace zorvek
