// File names the Windows way: backslash, forward slash and drive colon end a folder, the system
// resolves full paths, and FindFirstFileW lists a folder.
#include "platform/folder_list.h"

#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/text_codec.h"
#include "platform/windows/owned_handle.h"
#include "platform/windows/system_path.h"
#include "platform/windows/windows_error.h"

#include <windows.h>

namespace varnet::platform {

namespace {
// The longest path the system takes at all, in its "\\?\" form.
constexpr std::size_t kMaxPathLength = 32767;
} // namespace

std::u16string FullPath(std::u16string_view fileName) {
    CheckFileNameText(fileName);
    const std::wstring full = SystemFullPath(fileName);
    // Longer paths than 260 characters are fine: the file functions get them in the long form.
    if (full.size() >= kMaxPathLength)
        throw FileError("Der Dateiname " + QuotedName(fileName) + " ist zu lang.");
    return FromWide(full);
}

std::size_t NameStart(std::u16string_view fileName) {
    // Windows takes "/" for "\" in paths, so a pattern written with either finds the same files.
    const std::size_t sep = fileName.find_last_of(u"\\/:");
    return sep == std::u16string_view::npos ? 0 : sep + 1;
}

bool IsWildcardPattern(std::u16string_view argument) {
    // The "?" of a "\\?\" prefix is no wildcard.
    return argument.substr(RawPrefixLength(argument)).find_first_of(u"*?") !=
           std::u16string_view::npos;
}

std::u16string ComparablePath(std::u16string_view fullPath) {
    std::u16string plain(fullPath);
    if (plain.starts_with(u"\\\\?\\UNC\\"))
        plain = u"\\\\" + plain.substr(8);
    else if (plain.starts_with(u"\\\\?\\"))
        plain.erase(0, 4);
    // File names differ in letter case only are the same file; the system's own upper case
    // covers more than ASCII ("Ä" and "ä").
    std::wstring wide = Wide(plain);
    if (!wide.empty()) CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return FromWide(wide);
}

std::vector<std::u16string> ListFolderFiles(std::u16string_view folder) {
    std::wstring search = LongPathForm(folder);
    if (!search.empty() && search.back() != L'\\') search += L'\\';
    search += L'*';

    WIN32_FIND_DATAW entry{};
    FindHandle find(FindFirstFileW(search.c_str(), &entry));
    std::vector<std::u16string> names;
    if (!find.ok()) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND) return names; // an empty drive root
        throw FileError("Der Ordner " + QuotedName(folder) +
                        " kann nicht gelesen werden: " + SystemMessage(err));
    }
    do {
        // Files only, in the order the system lists them: folders are no bills.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        names.push_back(FromWide(entry.cFileName));
    } while (FindNextFileW(find.h, &entry));
    const DWORD err = GetLastError();
    if (err != ERROR_NO_MORE_FILES)
        throw FileError("Der Ordner " + QuotedName(folder) +
                        " kann nicht gelesen werden: " + SystemMessage(err));
    return names;
}

} // namespace varnet::platform
