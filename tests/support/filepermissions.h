#pragma once
// Makes file permission bits hold for the calling thread even when the tests run as root
// (as CI does): the capabilities that override them are dropped from the thread's
// effective set and given back afterwards. An ordinary user has nothing to drop. Whether
// the bits really hold is probed, so a test skips only where that is impossible (for
// example a file system that ignores permissions), saying why.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zorvek::testkit {

class FilePermissionsHold {
public:
    // probeFolder: a folder of the test, on the file system the test writes to.
    explicit FilePermissionsHold(const std::filesystem::path& probeFolder)
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;  // this thread
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            reason_ = std::string("capget failed: ") + std::strerror(errno);
            return;
        }
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, saved_, sizeof reduced);
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        if (::syscall(SYS_capset, &header_, reduced) != 0) {
            reason_ = std::string("capset failed: ") + std::strerror(errno);
            return;
        }
        dropped_ = true;
        Probe(probeFolder);
    }
    FilePermissionsHold(const FilePermissionsHold&) = delete;
    FilePermissionsHold& operator=(const FilePermissionsHold&) = delete;
    ~FilePermissionsHold()
    {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }

    bool Hold() const { return reason_.empty(); }
    // Why permission bits cannot be made to hold here.
    const std::string& WhyNot() const { return reason_; }

private:
    void Probe(const std::filesystem::path& folder)
    {
        namespace fs = std::filesystem;
        const fs::path dir = folder / "permission-probe";
        std::error_code ec;
        fs::create_directory(dir, ec);
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, ec);
        const int fd = ::open((dir / "file").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            reason_ = "a read-only folder still takes new files here (file system ignores permissions)";
        }
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }

    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
    std::string reason_;
};

} // namespace zorvek::testkit
