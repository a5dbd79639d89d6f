#pragma once
// The one loading entry of both front ends: tells the format from the file's content.

#include "model/gaeb_doc.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace varnet {

// Throws varnet::Error for unsupported formats, platform::FileError for unreadable files,
// and whatever the format reader raises; never returns a half-built document.
std::unique_ptr<TGaebDoc> LoadDocument(std::u16string_view fileName);
// The same for a file's bytes already read, so that a caller who keeps them reads the file
// once. The format is told from the bytes; fileName names the file in messages and gives a
// GAEB 90 bill its phase when the bill does not state it. helperThreads is how many threads
// the reader may start beside the caller's (0: everything on the caller's thread).
std::unique_ptr<TGaebDoc> LoadDocumentFromBytes(std::span<const std::uint8_t> bytes,
                                                std::u16string_view fileName,
                                                unsigned helperThreads = 0);
std::unique_ptr<TGaebDoc> LoadXmlFile(std::u16string_view fileName);

// The XML parser sets itself up on first use, which is not safe while several threads load
// at once: a program that loads in several threads calls this once before it starts them.
void PrepareConcurrentLoading();

} // namespace varnet
