#pragma once
// Helpers shared by the report tests: PNG pictures made in memory, bills built in code, and
// looking into the content streams the report wrote.

#include "model/gaeb_doc.h"
#include "pdf/pdf_document.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnet::test {

// A grey PNG of the given pixel size (all black), made with zlib.
std::vector<std::uint8_t> MakePng(std::uint32_t w, std::uint32_t h);

// Index of the first page whose content shows `text` as one text operation, or -1.
int PageShowing(const TPdfDocument& pdf, std::u16string_view text);
// Number of text operations showing exactly `text` across all pages.
int CountShown(const TPdfDocument& pdf, std::u16string_view text);

// Runs a program through the shell, returns its exit code and standard output.
int RunTool(const std::string& command, std::string* out = nullptr);
// Whether a program of this name can be found on the PATH.
bool HaveTool(const std::string& name);

// A position with short text, quantity and unit; optionally a unit price.
TGaebItem& AddPosition(TGaebItem& area, std::u16string oz, std::u16string text, double menge,
                       std::u16string me);
TGaebItem& AddPosition(TGaebDoc& doc, std::u16string oz, std::u16string text, double menge,
                       std::u16string me);

} // namespace varnet::test
