/*
 * Tells bytes that cannot be a save file's text from those that may be, and renames an unreadable
 * file beside itself. SetAsideSaveFile records the outcome in the entry it is given, and
 * KeptUnreadable later reads MovedTo there, so a file counts as still in place until a rename has
 * succeeded.
 */
#include "data/save_files.h"

#include "platform/files.h"

namespace zelvan::data {
using namespace zelvan::platform;

std::string ForeignTextReason(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        // FF FE also opens UTF-32 little-endian.
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return "UTF-16 text";
    }
    // Checked after the marks: UTF-16 text of plain Latin letters is full of NUL bytes too and
    // would get this vaguer reason.
    if (bytes.find('\0') != std::string_view::npos) return "not text (it holds NUL bytes)";
    return "";
}

std::string SetAsideName(const std::string& name, const std::string& dateText, int32_t attempt) {
    std::string aside = name + ".unreadable-" + dateText;
    if (attempt > 1) aside += "-" + std::to_string(attempt);
    return aside;
}

bool SetAsideSaveFile(const std::string& directory, const std::string& dateText,
                      UnreadableSaveFile& file) {
    // Two starts within a second, or a clock set back, may find the first name taken.
    for (int32_t attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = SetAsideName(file.Name, dateText, attempt);
        // The parts are joined with nothing between them, so a non-empty directory must end in its
        // separator.
        if (RenameWithoutReplacing(directory + file.Name, directory + aside, &file.MoveFailure)) {
            file.MovedTo = aside;
            // An earlier attempt whose name was taken may have left its reason here.
            file.MoveFailure.clear();
            return true;
        }
        if (!NameTaken(directory + aside)) return false;  // the name was free: the move failed
    }
    // All 100 names were taken; MovedTo is left as it came.
    return false;
}

bool KeptUnreadable(const std::vector<UnreadableSaveFile>& files, const std::string& name) {
    for (const UnreadableSaveFile& file : files) {
        if (file.Name == name && file.MovedTo.empty()) return true;
    }
    return false;
}

}  // namespace zelvan::data
