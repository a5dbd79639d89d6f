#pragma once
// What is done to an XML file's bytes before libxml2 sees them: wide encodings become
// UTF-8, and a linear scan refuses markup on which libxml2's checks grow quadratically.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace varnet {

// UTF-16 or UTF-32 text with a byte order mark (both byte orders), as UTF-8 without the
// mark; nothing for any other bytes. Units that are no character become U+FFFD; an
// incomplete unit at the end is left out (the parser then finds the document cut off).
std::optional<std::string> WideXmlToUtf8(std::span<const std::uint8_t> bytes);

// No GAEB element carries more than a handful of attributes; libxml2 compares each new
// attribute (and namespace declaration) with all earlier ones of its element.
inline constexpr std::size_t kMaxXmlAttributes = 1000;

struct TXmlMarkupFinding {
    std::string Reason; // German, fits after "kann nicht gelesen werden: "
    int Line = 0;       // 1-based
};

// One pass over UTF-8 (or any ASCII-compatible) bytes: the first start tag with more than
// kMaxXmlAttributes attributes, or an internal document type definition declaring more
// than kMaxXmlAttributes attributes. Comments, CDATA sections, processing instructions and
// quoted values are skipped. Nothing when no such markup is found.
std::optional<TXmlMarkupFinding> FindOversizedMarkup(std::span<const std::uint8_t> bytes);

} // namespace varnet
