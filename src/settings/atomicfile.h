#pragma once
// Whole-file reads and crash-safe whole-file replacement, for small files the program
// owns (the INI file).

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace zorvek {

enum class FileReadResult {
    Ok,       // content holds every byte of the file
    Missing,  // no such file (or a folder on the way is missing); content is empty
    Failed,   // the file exists but could not be read; content is empty
};

FileReadResult ReadWholeFile(const std::string& path, std::string& content);

// Replaces path with content so that the file is always either the old one or the new
// one, whatever happens in between: content goes to a temporary file in the same
// folder, is flushed to disk, and only then renamed over path. An existing file keeps
// its permission bits (a read-only file is not replaced); a symbolic link is followed and the file it names is replaced.
// On any failure the temporary file is removed, path is untouched and the result is
// false.
// beforeRename runs after the temporary file is complete and synced; returning false
// abandons the replacement as a failure (tests simulate an interruption with it).
bool ReplaceFileAtomically(const std::string& path, std::string_view content,
                           const std::function<bool()>& beforeRename = {});

// Saves content to path: atomically as above where the folder allows it. Where the folder
// refuses the temporary file or the rename (a read-only folder holding a writable file, a
// file mounted on its own), an existing writable file is rewritten in place instead: its
// new content is written over the old before the file is cut to length, and a failed write
// restores the old content as far as it can. An empty error code when path holds content;
// otherwise the system's reason, and the file is whole (old content) as far as the system
// allows.
std::error_code SaveFileContent(const std::string& path, std::string_view content);

} // namespace zorvek
