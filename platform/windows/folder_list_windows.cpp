// File names the Windows way: backslash and drive colon end a folder, the system resolves
// full paths, and FindFirstFileW lists a folder.
#include "platform/folder_list.h"

#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/text_codec.h"
#include "platform/windows/windows_error.h"

#include <windows.h>

namespace varnet::platform {

namespace {
std::wstring Wide(std::u16string_view s) {
    return std::wstring(s.begin(), s.end());
}

// Closes the search handle on every path.
struct FindHandle {
    HANDLE h;
    explicit FindHandle(HANDLE handle) : h(handle) {}
    ~FindHandle() {
        if (h != INVALID_HANDLE_VALUE) FindClose(h);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
};
} // namespace

std::u16string FullPath(std::u16string_view fileName) {
    CheckFileNameText(fileName);
    const std::wstring wide = Wide(fileName);
    const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (need == 0)
        throw FileError("Der Dateiname " + QuotedName(fileName) +
                        " lässt sich nicht auflösen: " + SystemMessage(GetLastError()));
    std::wstring full(need, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), need, full.data(), nullptr);
    if (got == 0 || got >= need)
        throw FileError("Der Dateiname " + QuotedName(fileName) +
                        " lässt sich nicht auflösen: " + SystemMessage(GetLastError()));
    full.resize(got);
    // Without the long-path prefix the file functions refuse longer names anyway.
    if (full.size() >= MAX_PATH)
        throw FileError("Der Dateiname " + QuotedName(fileName) + " ist zu lang.");
    return std::u16string(full.begin(), full.end());
}

std::size_t NameStart(std::u16string_view fileName) {
    // Only backslash and the drive colon end a folder in a name as typed; a forward slash
    // stays part of the name (a pattern written with it thus matches nothing).
    const std::size_t sep = fileName.find_last_of(u"\\:");
    return sep == std::u16string_view::npos ? 0 : sep + 1;
}

std::vector<std::u16string> ListFolderFiles(std::u16string_view folder) {
    std::wstring search = Wide(folder);
    if (!search.empty() && search.back() != L'\\' && search.back() != L'/' && search.back() != L':')
        search += L'\\';
    search += L'*';

    WIN32_FIND_DATAW entry{};
    FindHandle find(FindFirstFileW(search.c_str(), &entry));
    std::vector<std::u16string> names;
    if (find.h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND) return names; // an empty drive root
        throw FileError("Der Ordner " + QuotedName(folder) +
                        " kann nicht gelesen werden: " + SystemMessage(err));
    }
    do {
        // Files only, in the order the system lists them: folders are no bills.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::wstring_view name(entry.cFileName);
        names.emplace_back(name.begin(), name.end());
    } while (FindNextFileW(find.h, &entry));
    const DWORD err = GetLastError();
    if (err != ERROR_NO_MORE_FILES)
        throw FileError("Der Ordner " + QuotedName(folder) +
                        " kann nicht gelesen werden: " + SystemMessage(err));
    return names;
}

} // namespace varnet::platform
