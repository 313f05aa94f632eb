/*
 * Turns a list of named contents into the bytes of a zip archive without touching the disk, and
 * can write such bytes to a file. The archive is written into a growable memory source, which is
 * then reopened and copied out. An empty vector means it could not be built or read back.
 */
#pragma once
// Builds small zip archives in memory for tests, with libzip itself.
#include <zip.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct ZipBuilderEntry {
    std::string Name;  // a name ending in "/" makes a directory entry
    std::string Content;
    bool Stored = false;  // true: no compression, so the bytes appear as they are
};

inline std::vector<uint8_t> BuildZip(const std::vector<ZipBuilderEntry>& entries) {
    std::vector<uint8_t> bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (za == nullptr) return bytes;
    // Closing the archive drops its reference to the source; this extra one keeps the memory alive
    // for the read below.
    zip_source_keep(target);
    for (const ZipBuilderEntry& e : entries) {
        if (!e.Name.empty() && e.Name.back() == '/') {
            // libzip appends the slash itself, so "dir/" is passed as "dir".
            zip_dir_add(za, e.Name.substr(0, e.Name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The content is borrowed, not copied: libzip reads it during zip_close.
        zip_source_t* s = zip_source_buffer(za, e.Content.data(), e.Content.size(), 0);
        const zip_int64_t index = zip_file_add(za, e.Name.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(s);
            continue;
        }
        zip_set_file_compression(za, zip_uint64_t(index), e.Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 0);
    }
    if (zip_close(za) != 0) {
        // A failed close leaves the archive open, so it has to be discarded by hand.
        zip_discard(za);
        zip_source_free(target);
        return bytes;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(target) == 0) {
        if (zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            bytes.resize(size_t(st.size));
            const zip_int64_t n = zip_source_read(target, bytes.data(), bytes.size());
            if (n < 0 || zip_uint64_t(n) != st.size) bytes.clear();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

inline bool WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}
