// The Windows side of platform/system.h.
#include <algorithm>
#include <cstdint>
#include <ctime>

#include "platform/system.h"
#include "platform/system_parts.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace zelvan::platform {

namespace {

// Passing -1 makes the count include the terminator, which the last resize drops: "abc" gives n =
// 4 and a length of 3. Empty text gives n = 1 and an empty result, the same as a failed
// conversion.
std::wstring Widen(const std::string& text) {
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::string Narrow(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

// Looks at bits 0 to 31 only, so processors above the 32nd are not counted: 0xF0000000F gives 4,
// not 8.
int32_t CountBits32(uint64_t mask) {
    int32_t count = 0;
    for (int i = 0; i < 32; ++i) count += static_cast<int32_t>((mask >> i) & 1u);
    return count;
}

}  // namespace

std::string NativePath(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

std::string ExecutablePath() {
    std::wstring buffer(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A path that does not fit is cut and reported as the full buffer size, so that value counts
    // as failure.
    if (n == 0 || n >= buffer.size()) return std::string();
    buffer.resize(n);
    return Narrow(buffer.c_str());
}

bool ReadEnvironmentVariable(const std::string& name, std::string& value) {
    std::wstring wname = Widen(name);
    // With no buffer the call returns the size including the terminator; the second call returns
    // the length without it. A value of three characters gives 4, then 3, hence the second resize.
    DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (n == 0) return false;
    std::wstring buffer(n, L'\0');
    n = GetEnvironmentVariableW(wname.c_str(), buffer.data(), n);
    buffer.resize(n);
    // Narrow changes backslashes here as well, so values arrive with "/" whether or not they are
    // paths.
    value = Narrow(buffer.c_str());
    return true;
}

std::string HomeDirectory() {
    std::string profile;
    if (ReadEnvironmentVariable("USERPROFILE", profile) && !profile.empty()) return profile;
    return std::string();
}

// An absolute Windows path starts with a drive or a double separator rather than one "/", so the
// leading "/" test must stay off.
UserDataConvention SystemUserDataConvention() {
    // The roaming application-data folder, else the profile itself.
    return UserDataConvention{"APPDATA", false, ""};
}

std::string TemporaryDirectory() {
    wchar_t buffer[MAX_PATH + 2];
    DWORD n = GetTempPathW(MAX_PATH + 2, buffer);
    // The longest result is MAX_PATH + 1 characters without the terminator; anything larger is the
    // size the call would have needed.
    if (n == 0 || n > MAX_PATH + 1) return std::string();
    // The system ends this path with a backslash. Narrow has made it "/" by the time the loop
    // strips it, so "C:\Temp\" becomes "C:/Temp".
    std::string out = Narrow(buffer);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool PathExists(const std::string& path) {
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) {
    DWORD a = GetFileAttributesW(Widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileSize(const std::string& path, int64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    // The high half must be widened before the shift, since DWORD has only 32 bits. High 1 and low
    // 5 give 4294967301.
    size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool CreateOneDirectory(const std::string& path) {
    return CreateDirectoryW(Widen(path).c_str(), nullptr) != 0;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists. Write-through holds
    // the return until the move has reached the disk.
    return MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DeleteFilePath(const std::string& path) {
    return DeleteFileW(Widen(path).c_str()) != 0;
}

bool ListDirectory(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    std::wstring pattern = Widen(path);
    if (!pattern.empty() && pattern.back() != L'/' && pattern.back() != L'\\') pattern += L'/';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return false;
    // FindFirstFileW has already filled in the first entry, so the body runs before the first
    // FindNextFileW.
    do {
        std::string name = Narrow(data.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return true;
}

bool WriteNewFileExclusive(const std::string& path, const std::string& bytes) {
    // CREATE_NEW fails if the file exists, and the early return then leaves that file untouched.
    // Share mode 0 keeps others from opening it during the write.
    HANDLE h = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        // WriteFile takes a 32-bit length, so large data goes out in pieces of at most 1 GiB: 2.5
        // GiB takes at least three writes.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(h, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(h);
    // Read the error before closing and deleting, as both calls can overwrite it. It is put back
    // at the end for LastSystemErrorText.
    DWORD failure = ok ? 0 : GetLastError();
    if (!CloseHandle(h) && ok) {
        ok = false;
        failure = GetLastError();
    }
    if (!ok) {
        // The handle has to be closed first: it was opened without delete sharing, so the file
        // could not be removed while it was open.
        DeleteFileW(Widen(path).c_str());
        SetLastError(failure);
    }
    return ok;
}

std::string LastSystemErrorText() {
    // Fetched before anything else, because later calls may change the thread's last error.
    const DWORD code = GetLastError();
    char text[256] = {};
    // Some system messages hold placeholders such as %1; ignoring inserts leaves them as text,
    // since no arguments are passed.
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, sizeof text, nullptr) == 0)
        return "system error " + std::to_string(code);
    std::string s(text);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

std::tm LocalCalendarTime(std::time_t now) {
    std::tm t{};
    // The arguments are in the opposite order to localtime_r: result first, then time.
    localtime_s(&t, &now);
    return t;
}

// Leaves ProcessorBrandString with "" when CPUID gives no name.
std::string ProcessorNameFromSystem() {
    return std::string();
}

int32_t SystemProcessorCount() {
    // The call fills both masks at once; this function counts the system's and
    // ProcessProcessorCount the process's own.
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
    return CountBits32(system);
}

int32_t ProcessProcessorCount() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
    return CountBits32(process);
}

uint64_t TotalPhysicalMemory() {
    MEMORYSTATUSEX status;
    // The call fails unless the structure's size is set beforehand.
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

uint64_t FreePhysicalMemory() {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}

bool GameIsUnpackedFolder() {
    return true;
}

// Maps the version to the game's own code, with 200 for a failed query or an unlisted version.
// Where a version number is shared by a desktop and a server release, the product type decides:
// 6.1 gives 80 or 85.
int32_t OperatingSystemCode() {
    // GetVersionEx lies to unmanifested programs; the loader's own query does not.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return 200;
    auto query = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (!query) return 200;
    OSVERSIONINFOEXW v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (query(&v) != 0) return 200;
    bool workstation = v.wProductType == VER_NT_WORKSTATION;
    DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion;
    // Version 4.0 exists in both the 9x and NT lines, so the platform id is tested first: 10 here,
    // 20 below. Each path in this block returns.
    if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && major == 4) {
        if (minor == 0) return 10;
        if (minor == 10) return 30;
        if (minor == 90) return 40;
        return 200;
    }
    if (major == 3 && minor == 51) return 5;
    if (major == 4 && minor == 0) return 20;
    if (major == 5 && minor == 0) return 50;
    if (major == 5 && minor == 1) return 60;
    if (major == 5 && minor == 2) return workstation ? 60 : 65;
    if (major == 6 && minor == 0) return workstation ? 70 : 75;
    if (major == 6 && minor == 1) return workstation ? 80 : 85;
    if (major == 6 && minor == 2) return workstation ? 90 : 95;
    if (major == 6 && minor == 3) return workstation ? 100 : 105;
    // Windows 11 still reports 10.0, so only the build tells it apart: 19045 gives 110, 22631
    // gives 120. Servers are not separated here.
    if (major == 10 && minor == 0) return v.dwBuildNumber >= 22000 ? 120 : 110;
    return 200;
}

// The Windows heap hands large blocks back by itself.
void ReturnLargeBlocksWhenFreed() {}
void ReturnFreeMemory() {}

void LowerThreadPriority() {
    // GetCurrentThread returns a pudo handle that needs no closing, and the other threads keep
    // their priority.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

// Windows has no file-size limit signal.
void FailWritesPastTheFileSizeLimit() {}

// No limit is queried on Windows, so the answer is fixed and limit stays 0, meaning unknown.
bool OpenFileLimitReached(int64_t& limit) {
    limit = 0;
    return false;
}

}  // namespace zelvan::platform
