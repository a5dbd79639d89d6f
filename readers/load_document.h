#pragma once
// The one loading entry of both front ends: tells the format from the file's content.

#include "model/gaeb_doc.h"

#include <memory>
#include <string_view>

namespace varnet {

// Throws varnet::Error for unsupported formats, platform::FileError for unreadable files,
// and whatever the format reader raises; never returns a half-built document.
std::unique_ptr<TGaebDoc> LoadDocument(std::u16string_view fileName);
std::unique_ptr<TGaebDoc> LoadXmlFile(std::u16string_view fileName);

} // namespace varnet
