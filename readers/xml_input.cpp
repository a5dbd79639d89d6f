/*
 * Works on the raw bytes of an XML file without building a tree. One part turns UTF-16 or UTF-32
 * text with a byte order mark into UTF-8; the other scans forward for tags or a document type with
 * too many attributes and reports the first one. The scanner compares single bytes with ASCII
 * characters, so wide text has to be converted before it is scanned.
 */
#include "readers/xml_input.h"

#include "platform/text_codec.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace varnet {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Reads the most significant byte first in either order: 3C 00 as little-endian takes index at +
// 1, then at, and gives 0x003C. The caller ensures that at + width stays within b.
std::uint32_t Unit(std::span<const std::uint8_t> b, std::size_t at, std::size_t width,
                   bool bigEndian) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < width; ++k) {
        const std::size_t byte = bigEndian ? at + k : at + width - 1 - k;
        v = (v << 8) | b[byte];
    }
    return v;
}

// Values that are no Unicode scalar become the replacement character. Above 0xFFFF a surrogate
// pair is written: 0x1F600 less 0x10000 is 0xF600, which splits into 0xD83D and 0xDE00.
void AppendCodePoint(std::u16string& out, std::uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out.push_back(kReplacement);
    } else if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

bool StartsWith(std::span<const std::uint8_t> b, std::initializer_list<std::uint8_t> mark) {
    return b.size() >= mark.size() && std::equal(mark.begin(), mark.end(), b.begin());
}

// Byte scanner over the markup; positions are byte offsets.
class TMarkupScanner {
  public:
    // Only a view is kept, so the bytes must outlive the scanner.
    explicit TMarkupScanner(std::span<const std::uint8_t> b)
        : FText(reinterpret_cast<const char*>(b.data()), b.size()) {}

    // The specific openings are tested before the general "<!", because a ">" inside a comment or
    // CDATA section would otherwise end it too early and its text would be read as tags.
    std::optional<TXmlMarkupFinding> Run() {
        std::size_t i = 0;
        while ((i = FText.find('<', i)) != std::string_view::npos) {
            const std::string_view rest = FText.substr(i);
            if (rest.starts_with("<!--")) {
                i = After(i + 4, "-->");
            } else if (rest.starts_with("<![CDATA[")) {
                i = After(i + 9, "]]>");
            } else if (rest.starts_with("<?")) {
                i = After(i + 2, "?>");
            } else if (rest.starts_with("<!DOCTYPE")) {
                // The first argument is copied and keeps the start for the message, while the
                // second is moved forward by reference.
                if (auto f = DocumentType(i, i)) return f;
            } else if (rest.starts_with("<!") || rest.starts_with("</")) {
                i = After(i + 2, ">");
            } else {
                if (auto f = StartTag(i, i)) return f;
            }
        }
        return std::nullopt;
    }

  private:
    std::string_view FText;

    // An unterminated construct runs to the end of the text, which ends the search in Run.
    std::size_t After(std::size_t from, std::string_view end) const {
        const std::size_t p = FText.find(end, from);
        return p == std::string_view::npos ? FText.size() : p + end.size();
    }

    // Counts from the beginning of the text on each call; it is needed only once a finding is
    // reported.
    int LineAt(std::size_t pos) const {
        return 1 + static_cast<int>(std::count(FText.begin(), FText.begin() + pos, '\n'));
    }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Counts the "=" outside quoted values up to the tag's ">"; `next` is set behind it.
    std::optional<TXmlMarkupFinding> StartTag(std::size_t start, std::size_t& next) const {
        std::size_t i = start + 1;
        while (i < FText.size() && !IsSpace(FText[i]) && FText[i] != '/' && FText[i] != '>')
            ++i;
        // The name serves only the message and is cut at 60 bytes.
        const std::string_view name =
            FText.substr(start + 1, std::min<std::size_t>(i - start - 1, 60));
        std::size_t attributes = 0;
        while (i < FText.size() && FText[i] != '>') {
            const char c = FText[i];
            // Quoted values are jumped over whole, so the tag <a x="b>c=d"> counts one attribute
            // and ends at its last character.
            if (c == '"' || c == '\'') {
                const std::size_t close = FText.find(c, i + 1);
                i = close == std::string_view::npos ? FText.size() : close + 1;
                continue;
            }
            // Exactly kMaxXmlAttributes attributes still pass; the next "=" is refused.
            if (c == '=' && ++attributes > kMaxXmlAttributes)
                return TXmlMarkupFinding{"Element \"" + std::string(name) + "\" hat mehr als " +
                                             std::to_string(kMaxXmlAttributes) + " Attribute",
                                         LineAt(start)};
            ++i;
        }
        next = i;
        return std::nullopt;
    }

    // The internal subset's attribute declarations: every definition ends in a quoted
    // default, "#REQUIRED" or "#IMPLIED" ("#FIXED" is followed by a quoted default).
    std::optional<TXmlMarkupFinding> DocumentType(std::size_t start, std::size_t& next) const {
        std::size_t definitions = 0;
        // Skips the nine characters of "<!DOCTYPE".
        std::size_t i = start + 9;
        bool inSubset = false;
        bool inAttlist = false;
        while (i < FText.size()) {
            const std::string_view rest = FText.substr(i);
            const char c = FText[i];
            if (c == '"' || c == '\'') {
                // Quotes outside an attribute list, such as system identifiers and entity values,
                // are skipped without counting. Declaring x CDATA "1" and y CDATA #IMPLIED gives
                // two definitions.
                if (inAttlist) ++definitions;
                const std::size_t close = FText.find(c, i + 1);
                i = close == std::string_view::npos ? FText.size() : close + 1;
            } else if (inSubset && rest.starts_with("<!--")) {
                // Comments are skipped because an apostrophe in one would be taken for the start
                // of a quoted value.
                i = After(i + 4, "-->");
            } else if (inSubset && rest.starts_with("<?")) {
                i = After(i + 2, "?>");
            } else if (inSubset && rest.starts_with("<!ATTLIST")) {
                inAttlist = true;
                i += 9;
            } else if (inAttlist &&
                       (rest.starts_with("#REQUIRED") || rest.starts_with("#IMPLIED"))) {
                ++definitions;
                ++i;
            } else if (c == '[' && !inSubset) {
                inSubset = true;
                ++i;
            } else if (c == ']' && inSubset) {
                inSubset = false;
                ++i;
            } else if (c == '>') {
                ++i;
                // Inside the subset ">" closes a single declaration, and clearing inAttlist keeps
                // the quotes of the next one from counting. Only outside the brackets does it end
                // the document type.
                if (!inSubset) break;
                inAttlist = false;
            } else {
                ++i;
            }
            // The total runs over all attribute lists of the subset, not per element.
            if (definitions > kMaxXmlAttributes)
                return TXmlMarkupFinding{"die Dokumenttypdefinition legt mehr als " +
                                             std::to_string(kMaxXmlAttributes) + " Attribute fest",
                                         LineAt(start)};
        }
        next = i;
        return std::nullopt;
    }
};

} // namespace

// Gives nothing when no mark is found, which tells the caller that the bytes were not converted.
std::optional<std::string> WideXmlToUtf8(std::span<const std::uint8_t> bytes) {
    std::size_t width = 0;
    bool bigEndian = false;
    // UTF-32 first: its little-endian mark begins like UTF-16's.
    if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
        width = 4;
    } else if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        width = 4;
        bigEndian = true;
    } else if (StartsWith(bytes, {0xFF, 0xFE})) {
        width = 2;
    } else if (StartsWith(bytes, {0xFE, 0xFF})) {
        width = 2;
        bigEndian = true;
    } else {
        return std::nullopt;
    }
    std::u16string text;
    text.reserve(bytes.size() / width);
    // The mark is exactly one unit long, so reading starts at width. An incomplete last unit is
    // dropped: of 7 bytes in UTF-16, the units at 2 and 4 are read and the last byte is ignored.
    for (std::size_t at = width; at + width <= bytes.size(); at += width) {
        const std::uint32_t unit = Unit(bytes, at, width, bigEndian);
        if (width == 4)
            AppendCodePoint(text, unit);
        else
            text.push_back(static_cast<char16_t>(unit)); // pairs are checked when encoding
    }
    return platform::Utf16ToUtf8(text);
}

std::optional<TXmlMarkupFinding> FindOversizedMarkup(std::span<const std::uint8_t> bytes) {
    return TMarkupScanner(bytes).Run();
}

} // namespace varnet
