#include "readers/load_document.h"

#include "model/bill_numbers.h"
#include "model/code_page.h"
#include "model/errors.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "platform/xml_code_pages.h"
#include "readers/gaeb90_reader.h"
#include "readers/p2000_builder.h"
#include "readers/xml_input.h"
#include "readers/xml_loader.h"

#include <libxml/parser.h>

#include <algorithm>

namespace varnet {

namespace {

// The format is told from this much of the file's start.
constexpr std::size_t kHeadBytes = 4096;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A GAEB 90 text record: "T0", "T1" or "T9" in the first two columns of an 80-column
// line that ends with its six-digit running number. Real GAEB 90 files often start so.
bool IsGaeb90TextRecord(std::u16string_view t) {
    auto line = t.substr(0, t.find_first_of(u"\r\n"));
    constexpr std::size_t kRecordWidth = 80;
    if (line.size() != kRecordWidth) return false;
    if (AsciiUpper(line[0]) != u'T') return false;
    if (line[1] != u'0' && line[1] != u'1' && line[1] != u'9') return false;
    for (char16_t c : line.substr(kRecordWidth - 6))
        if (!IsDigit(c)) return false;
    return true;
}

std::unique_ptr<TGaebDoc> LoadByContent(std::span<const std::uint8_t> bytes,
                                        std::u16string_view fileName, unsigned helperThreads) {
    const auto head = bytes.first(std::min(bytes.size(), kHeadBytes));
    // UTF-16 and UTF-32 are known by their byte order mark; only XML is written so.
    const std::optional<std::string> wide = WideXmlToUtf8(head);
    std::u16string text = wide ? FromUtf8(*wide) : Cp1252ToString(head);
    // A UTF-8 byte order mark read as Windows-1252.
    if (text.starts_with(u"\u00EF\u00BB\u00BF")) text.erase(0, 3);
    const std::u16string_view t = TrimLeft(text);

    if (!wide && StartsWithAscii(t, u"#begin[")) return ReadP2000Bytes(bytes, helperThreads);
    if (StartsWithAscii(t, u"<?xml") || FindAscii(text, u"<GAEB") != std::u16string::npos) {
        TXmlLoader loader;
        return loader.LoadBytes(bytes, fileName, helperThreads);
    }
    if (!wide && ((t.size() >= 2 && IsDigit(t[0]) && IsDigit(t[1])) || IsGaeb90TextRecord(t)))
        return ReadGaeb90Bytes(bytes, fileName);
    throw Error(u"Unbekanntes Dateiformat - keine GAEB-2000- oder GAEB-XML-Datei.");
}

} // namespace

std::unique_ptr<TGaebDoc> LoadXmlFile(std::u16string_view fileName) {
    TXmlLoader loader;
    auto doc = loader.Load(fileName);
    CheckBillTotals(*doc);
    return doc;
}

std::unique_ptr<TGaebDoc> LoadDocument(std::u16string_view fileName) {
    return LoadDocumentFromBytes(platform::ReadFileDenyWriters(fileName), fileName);
}

std::unique_ptr<TGaebDoc> LoadDocumentFromBytes(std::span<const std::uint8_t> bytes,
                                                std::u16string_view fileName,
                                                unsigned helperThreads) {
    // Sums out of range are refused here once, whichever reader built the bill.
    auto doc = LoadByContent(bytes, fileName, helperThreads);
    CheckBillTotals(*doc);
    return doc;
}

void PrepareConcurrentLoading() {
    xmlInitParser();
    platform::RegisterXmlCodePages();
}

} // namespace varnet
