#pragma once
// A POSIX file descriptor that is closed when it goes out of scope, unless it was closed
// (Close, which tells whether the kernel took the close: a write may fail only there) or
// handed on (Release) before. Empty (-1) until it is given one.

#include <unistd.h>

#include <utility>

namespace zorvek {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    ~UniqueFd() { Close(); }

    int get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    bool Close()
    {
        if (fd_ < 0) return true;
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }
    // Closes what it held and takes fd.
    void Reset(int fd = -1)
    {
        Close();
        fd_ = fd;
    }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

} // namespace zorvek
