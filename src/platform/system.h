#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zelvan::platform {

// Operating-system queries. Paths use "/" and directories returned here carry no trailing
// separator. Nothing in this header depends on system headers.

// Large blocks (decoded pictures, composed panels) go straight back to the
// system when freed, instead of staying resident in the allocator's heaps, and
// the threads share a few heaps instead of one each.
void ReturnLargeBlocksWhenFreed();
// Hands the free pages of every allocator heap back to the system (after a
// loading pass, whose worker threads leave their heaps partly empty).
void ReturnFreeMemory();
// The calling thread yields the processor to the others of the game when they
// compete for it (work that is wanted only later).
void LowerThreadPriority();
// A file that outgrows the process's file-size limit fails to be written (and the failure is
// reported as any other) instead of ending the process by a signal. Called before any thread.
void FailWritesPastTheFileSizeLimit();
// True when the process has (next to) no file descriptor left to open a file with; limit is
// then the number it may have open (0 where unknown).
bool OpenFileLimitReached(int64_t& limit);

// The path as the system writes it for people to read: with "\\" on Windows, unchanged
// elsewhere.
std::string NativePath(const std::string& path);

// Full path of the running program with symbolic links resolved; "" when unknown.
std::string ExecutablePath();

// False when the variable is not set.
bool ReadEnvironmentVariable(const std::string& name, std::string& value);

// The user's home (profile) directory: $HOME, else the account database; "" when unknown.
std::string HomeDirectory();

// Where the system keeps each user's application data: the variable naming the folder
// (taken only when set, not empty and, where MustBeAbsolute, starting with "/"), and the
// folder below home, ending in "/" unless empty, used without it.
struct UserDataConvention {
    const char* Variable;
    bool MustBeAbsolute;
    const char* BelowHome;
};
UserDataConvention SystemUserDataConvention();

// The directory for temporary files: $TMPDIR when set, otherwise the system default.
std::string TemporaryDirectory();

bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
// False when the path does not exist or is not a regular file.
bool FileSize(const std::string& path, int64_t& size);

// Creates one directory level, for the user alone where the system has owners; false when
// it cannot (including when it already exists).
bool CreateOneDirectory(const std::string& path);

// Renames from over to, replacing to in one step where the system allows it.
bool RenameReplacing(const std::string& from, const std::string& to);

// Deletes one file.
bool DeleteFilePath(const std::string& path);

// Names of the entries of a directory, without "." and "..", in no particular order.
bool ListDirectory(const std::string& path, std::vector<std::string>& names);

// Creates a file that must not exist yet, writes bytes, pushes them to the disk and
// closes it. On failure a partly written file is removed again, and the system's
// error of the step that failed is kept for LastSystemErrorText.
bool WriteNewFileExclusive(const std::string& path, const std::string& bytes);

// The system's text for the error of the last failed call ("Permission denied").
std::string LastSystemErrorText();

struct LocalDateTime {
    int32_t Year = 0;
    int32_t Month = 0;  // 1 to 12
    int32_t Day = 0;
    int32_t Hour = 0;  // 0 to 23
    int32_t Minute = 0;
    int32_t Second = 0;
};

LocalDateTime CurrentLocalDateTime();

// The processor's own brand string as it reports it; "" when it gives none.
std::string ProcessorBrandString();

// Processors counted as the bits set in the system's / the process's affinity mask, taken
// over the first 32 processors; 1 when the mask cannot be read.
int32_t SystemProcessorCount();
int32_t ProcessProcessorCount();

// Installed and currently available physical memory in bytes; 0 when unknown.
uint64_t TotalPhysicalMemory();
uint64_t FreePhysicalMemory();

// True where the game is a folder the player unpacked and nothing installs it (the
// Windows zip); false where a package installs it.
bool GameIsUnpackedFolder();

// The game's operating-system code: the Windows version table on Windows, 200 elsewhere.
int32_t OperatingSystemCode();

}  // namespace zelvan::platform
