#pragma once
// File names as the command line gives them: full paths, their name parts, and the files of a
// folder that match a wildcard pattern.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnet::platform {

// The name resolved against the current folder, relative parts and separators normalised.
// The file need not exist. Throws FileError when the name is empty or blank, holds a character
// no path can hold, or is longer than the platform allows.
std::u16string FullPath(std::u16string_view fileName);

// Where the name part of a file name as typed begins: after its last folder separator
// ("/" here; backslash, "/" or drive colon on Windows); 0 when there is none.
std::size_t NameStart(std::u16string_view fileName);

// The folder of a path up to and including its last separator, and the name after it.
std::u16string FolderPart(std::u16string_view fileName);
std::u16string NamePart(std::u16string_view fileName);

// Whether a command-line argument is a wildcard pattern: it holds "*" or "?" (on Windows not
// counting the "?" of a "\\?\" prefix).
bool IsWildcardPattern(std::u16string_view argument);

// The full path in a form in which two names of the same file compare equal as text: as it is
// here; on Windows in upper case and without the "\\?\" prefix.
std::u16string ComparablePath(std::u16string_view fullPath);

// The PDF that a source is converted to when no name is given: beside it, its extension
// replaced by ".pdf". ".pdf" is appended when the name has no extension (a dot that opens the
// name, as in ".LV", starts none) or when it already ends in ".pdf", so that the report never
// writes over its source.
std::u16string PdfTargetFor(std::u16string_view fileName);

// PdfTargetFor for each source of one run, except where two different sources would write
// the same PDF ("LV.X83" and "LV.P83"): each of those keeps its extension in its PDF's name
// ("LV.X83.pdf", "LV.P83.pdf"), so none overwrites another whatever their order. The same
// source named twice is written twice to the same PDF.
std::vector<std::u16string> PdfTargetsFor(const std::vector<std::u16string>& sources);

// "*" stands for any run of characters (also none), "?" for exactly one; ASCII letter case
// is ignored. The pattern "*.*" matches every name, also one without a dot.
bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern);

// Names (without folder) of the files directly in the folder, not its subfolders, in the
// order the system lists them. Throws FileError when the folder cannot be listed.
std::vector<std::u16string> ListFolderFiles(std::u16string_view folder);

// The names of ListFolderFiles that match the pattern, in listing order.
std::vector<std::u16string> ListMatchingFiles(std::u16string_view folder,
                                              std::u16string_view namePattern);

} // namespace varnet::platform
