/*
 * Reads zip archives through libzip, from a file or from a byte buffer the archive keeps alive. An
 * open archive is one whose handle is not null, and every function tests that handle first or
 * leaves it null when opening fails. Lookups turn a name into an index, and reading by index
 * inflates the entry into a vector under a size limit set by the caller. Opening or move-assigning
 * releases the previous handle before replacing it.
 */
#include "base/archive.h"

#include <zip.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "base/utf8_path.h"

namespace zelvan::base {

// Moving a vector hands over its buffer without relocating the bytes, so a libzip source that
// points into Memory stays valid in the new owner. The other archive is left closed.
Archive::Archive(Archive&& other) noexcept
    : Handle(std::exchange(other.Handle, nullptr)), Memory(std::move(other.Memory)) {}

Archive& Archive::operator=(Archive&& other) noexcept {
    if (this != &other) {
        // Closing first releases the old handle while the bytes it reads from still exist;
        // assigning Memory earlier would free them under it.
        CloseArchive(*this);
        Handle = std::exchange(other.Handle, nullptr);
        Memory = std::move(other.Memory);
    }
    return *this;
}

Archive::~Archive() {
    CloseArchive(*this);
}

void CloseArchive(Archive& archive) {
    if (archive.Handle != nullptr) {
        zip_discard(archive.Handle);  // read-only: nothing to write back
        archive.Handle = nullptr;
    }
    // Cleared only after the handle is gone, because the handle may still refer to these bytes.
    archive.Memory.clear();
}

bool ArchiveIsOpen(const Archive& archive) {
    return archive.Handle != nullptr;
}

bool OpenArchive(Archive& archive, const std::string& path) {
    CloseArchive(archive);
    std::error_code ec;
    const std::filesystem::path file = PathFromUtf8(path);
    // The error_code overloads report a missing or unreadable path as a failure instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    // libzip would read an empty file as an empty archive; an empty file is a broken one.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0) return false;
    int error = 0;
    archive.Handle = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    return archive.Handle != nullptr;
}

bool OpenArchiveFromMemory(Archive& archive, std::vector<uint8_t> bytes) {
    CloseArchive(archive);
    if (bytes.empty()) return false;
    archive.Memory = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(archive.Memory.data(), archive.Memory.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        archive.Memory.clear();
        return false;
    }
    archive.Handle = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (archive.Handle == nullptr) {
        // libzip takes over the source only when the open succeeds, so after a failure it is still
        // ours to free, and before the bytes it points to.
        zip_source_free(source);
        archive.Memory.clear();
        return false;
    }
    return true;
}

std::vector<ArchiveEntry> ListArchiveEntries(const Archive& archive) {
    std::vector<ArchiveEntry> entries;
    if (archive.Handle == nullptr) return entries;
    const zip_int64_t count = zip_get_num_entries(archive.Handle, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.Handle, zip_uint64_t(i), 0, &st) != 0 ||
            (st.valid & ZIP_STAT_NAME) == 0) {
            // A skipped entry leaves a gap: Index stays the position in the archive, which can
            // then differ from the position in this list.
            continue;
        }
        ArchiveEntry entry;
        entry.Index = i;
        entry.Name = st.name;
        // An unstated size is listed as 0, though ReadArchiveEntry refuses such an entry.
        entry.Size = (st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0;
        entry.IsDirectory = !entry.Name.empty() && entry.Name.back() == '/';
        entries.push_back(std::move(entry));
    }
    return entries;
}

int64_t FindArchiveEntry(const Archive& archive, const std::string& name) {
    if (archive.Handle == nullptr) return -1;
    // Compared here rather than by zip_name_locate so that the match is exactly byte for
    // byte on the same names the listing shows.
    const zip_int64_t count = zip_get_num_entries(archive.Handle, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entryName = zip_get_name(archive.Handle, zip_uint64_t(i), 0);
        // With duplicate names the first one wins.
        if (entryName != nullptr && name == entryName) return i;
    }
    return -1;
}

bool ReadArchiveEntry(const Archive& archive, int64_t index, size_t limit,
                      std::vector<uint8_t>& out) {
    out.clear();
    if (archive.Handle == nullptr || index < 0) return false;
    zip_stat_t st;
    zip_stat_init(&st);
    // The limit is tested on the stated size before anything is allocated; the loop below then
    // holds the data to that size.
    if (zip_stat_index(archive.Handle, zip_uint64_t(index), 0, &st) != 0 ||
        (st.valid & ZIP_STAT_SIZE) == 0 || st.size > limit) {
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive.Handle, zip_uint64_t(index), 0);
    if (file == nullptr) return false;

    std::vector<uint8_t> data(size_t(st.size));
    size_t total = 0;
    bool ok = true;
    // Read until libzip reports the end: its checksum test runs only there, and data
    // beyond the stated size means the directory lied about it.
    for (;;) {
        uint8_t extra = 0;
        // Once the buffer is full, a one-byte probe looks for the end. For a stated size of 10,
        // the read after the tenth byte must return 0; a returned byte fails the entry. An empty
        // entry goes straight to the probe.
        const zip_int64_t n = total < data.size()
                                  ? zip_fread(file, data.data() + total, data.size() - total)
                                  : zip_fread(file, &extra, 1);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (total >= data.size()) {
            ok = false;
            break;
        }
        total += size_t(n);
    }
    if (zip_fclose(file) != 0) ok = false;
    // A stream that ended early has total below the stated size. out is filled only past this
    // point, so a failure leaves it empty.
    if (!ok || total != data.size()) return false;
    out = std::move(data);
    return true;
}

bool ReadArchiveEntry(const Archive& archive, const std::string& name, size_t limit,
                      std::vector<uint8_t>& out) {
    // A name that is not found gives -1, which the index overload rejects after clearing out.
    return ReadArchiveEntry(archive, FindArchiveEntry(archive, name), limit, out);
}

}  // namespace zelvan::base
