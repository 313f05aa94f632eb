#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace zelvan::platform {

// Reads the whole of a regular file of at most limit bytes. False, leaving bytes as they
// were, when the path is missing, names anything but a regular file (a FIFO, a device, a
// directory, or a link to one), holds more than limit bytes or cannot be read. Opening
// never waits for a writer, so a FIFO cannot hold the game up.
bool ReadWholeFile(const std::string& path, size_t limit, std::string& bytes);

// What ReadWholeFile found at the path.
enum class ReadOutcome {
    Read,        // bytes hold the whole file
    Missing,     // nothing stands at the path, not even a link
    Unreadable,  // something stands there that cannot be read as such a file
    // Something stands there, but the system failed to read it for a reason that says
    // nothing of the file (too many open files, no memory, an I/O error, another program
    // holding it): it may be sound.
    Failed,
};

// ReadWholeFile that tells a path where nothing stands from one whose file cannot be read;
// for the latter two outcomes, reason (when given) says why.
ReadOutcome ReadWholeFileReporting(const std::string& path, size_t limit, std::string& bytes,
                                   std::string* reason = nullptr);

// True when anything stands at path: a file, a directory, a link (even to nothing).
bool NameTaken(const std::string& path);

// Renames from (whatever it is: a file, a directory, a link itself) to to, which must not
// exist: nothing is ever replaced. False, with failure (when given) saying why, otherwise.
bool RenameWithoutReplacing(const std::string& from, const std::string& to,
                            std::string* failure = nullptr);

// Replaces the file at path with bytes without ever exposing a partial file: the bytes go
// to a new, uniquely named file in the same directory, which is then renamed over the old
// one. On failure the old file is left as it was, false is returned and failure (when
// given) says which step failed and the system's reason.
bool WriteFileReplacing(const std::string& path, const std::string& bytes,
                        std::string* failure = nullptr);

// Opens a new, empty file at path for writing. It is created under a fresh name and renamed
// onto path, so whatever stood there, a planted link included, is replaced and never
// written through. nullptr when the file cannot be created.
std::FILE* CreateFileReplacing(const std::string& path);

// True when name is one of the fresh names the two functions above create on the way to a
// file: target + "." + 16 hexadecimal digits + ".tmp". target is then the file's own name.
bool IsReplacementTempName(const std::string& name, std::string& target);

}  // namespace zelvan::platform
