#include "settings/atomicfile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/readtoend.h"
#include "system/uniquefd.h"

namespace zorvek {

namespace {

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file that is really replaced: a symbolic link stays a link to the new content.
std::filesystem::path ResolveTarget(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    return target;
}

// ".<file name>." + 16 hex digits + ".tmp": the temporary files of saves of target.
bool IsTempOf(const std::filesystem::path& target, const std::string& name)
{
    const std::string prefix = "." + target.filename().string() + ".";
    const std::string suffix = ".tmp";
    if (name.size() != prefix.size() + 16 + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A save holds a lock on its temporary file until the rename: an unlocked one is what a
// save killed half-way left behind, and nobody will ever rename it.
void RemoveLeftoverTemps(const std::filesystem::path& target)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& leftover = it->path();
        if (!IsTempOf(target, leftover.filename().string())) continue;
        UniqueFd fd(::open(leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (!fd.Valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        struct stat held {}, named {};
        // Only the file that was locked, not one created under the same name since.
        if (::fstat(fd.get(), &held) == 0 && ::lstat(leftover.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev)
            ::unlink(leftover.c_str());
    }
}

// Creates a new file next to target, readable and writable as the umask allows
// (an existing target's bits are copied later), and locks it in `lock` until the caller
// has renamed it, so that another save's clean-up leaves it alone.
int CreateTempBeside(const std::filesystem::path& target, std::string& tempName, UniqueFd& lock)
{
    static std::mt19937_64 rng{std::random_device{}()};
    const std::filesystem::path dir = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx",
                      static_cast<unsigned long long>(rng()));
        // Hidden and clearly temporary, so a leftover from a power cut is recognisable.
        const std::filesystem::path candidate =
            dir / ("." + target.filename().string() + suffix + ".tmp");
        UniqueFd fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.Valid()) {
            lock.Reset(::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            struct stat mine {}, named {};
            // Another save's clean-up may have taken it between the creation and the lock.
            if (lock.Valid() && ::flock(lock.get(), LOCK_EX) == 0 && ::fstat(fd.get(), &mine) == 0 &&
                ::lstat(candidate.c_str(), &named) == 0 && mine.st_ino == named.st_ino) {
                tempName = candidate.string();
                return fd.Release();
            }
            lock.Reset();
            continue;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Makes the rename itself durable; a failure here cannot undo it, so it is not reported.
void SyncFolder(const std::filesystem::path& target)
{
    const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileReadResult ReadWholeFile(const std::string& path, std::string& content)
{
    content.clear();
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? FileReadResult::Missing
                                                     : FileReadResult::Failed;
    // A folder, an I/O error: never hand out part of a file.
    if (ReadToEnd(fd.get(), content) != 0) return FileReadResult::Failed;
    return FileReadResult::Ok;
}

namespace {

enum class FailedStep { None, TargetReadOnly, TempFile, Write, Rename };

FailedStep Replace(const std::filesystem::path& target, std::string_view content,
                   const std::function<bool()>& beforeRename, int& error)
{
    error = 0;
    // A file the operator made read-only stays as it is, even though the folder would
    // let a rename replace it.
    if (::faccessat(AT_FDCWD, target.c_str(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        error = errno;
        return FailedStep::TargetReadOnly;
    }
    RemoveLeftoverTemps(target);
    std::string tempName;
    UniqueFd lock;
    UniqueFd fd(CreateTempBeside(target, tempName, lock));
    if (fd.get() < 0) {
        error = errno;
        return FailedStep::TempFile;
    }
    auto fail = [&](FailedStep step) {
        if (error == 0) error = errno != 0 ? errno : EIO;
        ::unlink(tempName.c_str());
        return step;
    };
    errno = 0;
    bool ok = WriteAll(fd.get(), content);
    struct stat old {};
    if (ok && ::stat(target.c_str(), &old) == 0)
        ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;  // close reports late write errors on some file systems
    if (!ok) return fail(FailedStep::Write);
    if (beforeRename && !beforeRename()) {
        error = ECANCELED;
        return fail(FailedStep::Write);
    }
    if (::rename(tempName.c_str(), target.c_str()) != 0) return fail(FailedStep::Rename);
    SyncFolder(target);
    return FailedStep::None;
}

bool WriteAt(int fd, std::string_view data)
{
    off_t offset = 0;
    while (!data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// For a file whose folder refuses new files (or a file mounted on its own, which cannot be
// renamed over): the new content is complete in memory before the file is touched, the
// file is never truncated before the new content is in it, and a write that fails half-way
// puts the old content back as well as it can.
int RewriteInPlace(const std::filesystem::path& target, std::string_view content)
{
    std::string old;
    if (ReadWholeFile(target.string(), old) != FileReadResult::Ok) return errno != 0 ? errno : EIO;
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return errno;
    const auto truncateTo = [&](std::size_t size) {
        return ::ftruncate(fd.get(), static_cast<off_t>(size)) == 0;
    };
    bool ok = WriteAt(fd.get(), content) && (content.size() >= old.size() || truncateTo(content.size())) &&
              ::fsync(fd.get()) == 0;
    if (ok) return fd.Close() ? 0 : errno;
    const int error = errno != 0 ? errno : EIO;
    if (WriteAt(fd.get(), old)) truncateTo(old.size());
    ::fsync(fd.get());
    return error;
}

} // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view content,
                           const std::function<bool()>& beforeRename)
{
    int error = 0;
    return Replace(ResolveTarget(path), content, beforeRename, error) == FailedStep::None;
}

std::error_code SaveFileContent(const std::string& path, std::string_view content)
{
    const std::filesystem::path target = ResolveTarget(path);
    int error = 0;
    const FailedStep step = Replace(target, content, {}, error);
    if (step == FailedStep::None) return {};
    const bool folderRefused = step == FailedStep::TempFile || step == FailedStep::Rename;
    if (folderRefused && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0)
        error = RewriteInPlace(target, content);
    return std::error_code(error, std::generic_category());
}

} // namespace zorvek
