/*
 * Makes file names absolute and lists the regular files of a folder, reporting failures as
 * FileError. Names arrive as UTF-16, pass through ToPath for the file system and come back through
 * FromPath. The remaining helpers look at the text alone and never touch the disk.
 */
#include "platform/folder_list.h"

#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/text_codec.h"

#include <climits>
#include <filesystem>
#include <system_error>

namespace varnet::platform {

std::u16string FullPath(std::u16string_view fileName) {
    CheckFileNameText(fileName);
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(ToPath(fileName), ec);
    if (ec)
        throw FileError("Der Dateiname " + QuotedName(fileName) +
                        " lässt sich nicht auflösen: " + ec.message());
    // Works on the text alone: "/a/x/../b" becomes "/a/b" even if x is a link elsewhere.
    full = full.lexically_normal();
    // Counted in UTF-8 bytes; PATH_MAX includes the terminating null, so a path of exactly that
    // size is already too long.
    if (full.native().size() >= PATH_MAX)
        throw FileError("Der Dateiname " + QuotedName(fileName) + " ist zu lang.");
    return FromPath(full);
}

std::size_t NameStart(std::u16string_view fileName) {
    const std::size_t slash = fileName.rfind(u'/');
    // "/a/b" gives 3; a name ending in a slash gives its own length.
    return slash == std::u16string_view::npos ? 0 : slash + 1;
}

bool IsWildcardPattern(std::u16string_view argument) {
    return argument.find_first_of(u"*?") != std::u16string_view::npos;
}

std::u16string ComparablePath(std::u16string_view fullPath) {
    // Letter case makes a difference in file names here.
    return std::u16string(fullPath);
}

std::vector<std::u16string> ListFolderFiles(std::u16string_view folder) {
    const std::filesystem::path dir = ToPath(folder);
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec)
        throw FileError("Der Ordner " + QuotedName(folder) +
                        " kann nicht gelesen werden: " + ec.message());
    std::vector<std::u16string> names;
    while (!ec && it != std::filesystem::directory_iterator()) {
        // Regular files only (links to them count): folders, pipes and devices are no bills.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(FromPath(it->path().filename()));
        // A failed step ends the loop with ec set, so the check below throws instead of returning
        // a shortened list.
        it.increment(ec);
    }
    if (ec)
        throw FileError("Der Ordner " + QuotedName(folder) +
                        " kann nicht gelesen werden: " + ec.message());
    return names;
}

} // namespace varnet::platform
