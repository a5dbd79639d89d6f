#pragma once
// The pieces of PDF syntax that carry an embedded file: the catalog's name tree entry, the
// /Filespec dictionary and the compressed stream with its size and checksum.

#include "pdf/pdf_document.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// A text string as hexadecimal UTF-16BE with its byte order mark: "<FEFF...>".
std::string PdfHexText(std::u16string_view s);

// The entry " /EmbeddedFiles << /Names [...] >>" of the catalog's /Names dictionary, naming
// the file /Filespec object filespec.
std::string EmbeddedFilesNames(const TPdfEmbeddedFile& file, std::int64_t filespec);

// The /Filespec dictionary whose embedded file is object stream.
std::string EmbeddedFileSpec(const TPdfEmbeddedFile& file, std::int64_t stream);

// The embedded file stream's dictionary up to the start of its data, "<< ... >>\nstream\n";
// the compressed data and "\nendstream" follow.
std::string EmbeddedFileStreamHead(const TPdfEmbeddedFile& file);

} // namespace varnet
