/*
 * Builds the PDF dictionaries and stream contents for one embedded font. The constructor does all
 * the work that depends on the glyphs; the dictionary methods afterwards just join its results
 * with object numbers. Those numbers follow a fixed layout from first: Type0, CIDFont, descriptor,
 * font file, ToUnicode map. Whoever writes the objects must keep that order, or the references
 * point at the wrong ones.
 */
#include "pdf/pdf_cid_font.h"

#include "pdf/lookup3_hash.h"
#include "pdf/pdf_document.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace varnet {

namespace {
std::string Ref(std::int64_t n) {
    return std::to_string(n) + " 0 R";
}

// Fills from the last digit backwards and keeps the low 16 bits, so 0x41 gives 0041.
std::string Hex16(std::uint32_t v) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int k = 3; k >= 0; --k, v >>= 4)
        s[static_cast<std::size_t>(k)] = kHex[v & 0xF];
    return s;
}

// The character in UTF-16BE hex digits, as ToUnicode maps take it.
std::string Utf16Hex(char32_t c) {
    // Beyond the 16-bit range a surrogate pair is needed: U+1F600 leaves v = 0xF600, which gives
    // D83D and DE00.
    if (c < 0x10000) return Hex16(c);
    const char32_t v = c - 0x10000;
    return Hex16(0xD800 + (v >> 10)) + Hex16(0xDC00 + (v & 0x3FF));
}

// Six capital letters derived from the glyphs, so that the same text gives the same name and
// different subsets of one font get different names.
std::string SubsetTag(const std::string& fontName,
                      const std::map<std::uint16_t, char32_t>& glyphs) {
    std::vector<std::uint8_t> key(fontName.begin(), fontName.end());
    // The map iterates in ascending glyph order, so the order in which glyphs were first used does
    // not affect the tag.
    for (const auto& [glyph, c] : glyphs) {
        key.push_back(static_cast<std::uint8_t>(glyph >> 8));
        key.push_back(static_cast<std::uint8_t>(glyph & 0xFF));
    }
    std::uint32_t h = HashLittle(key, 0);
    std::string tag(6, 'A');
    // Base-26 digits, lowest first: h = 27 would give BBAAAA. What is left of h after six letters
    // is dropped.
    for (char& letter : tag) {
        letter = static_cast<char>('A' + h % 26);
        h /= 26;
    }
    return tag;
}

constexpr std::size_t kCMapBlock = 100; // entries per bfchar block, the most a CMap allows

// The codespace covers two-byte codes, matching the Identity-H encoding in Type0. An empty glyph
// map yields a map without bfchar blocks.
std::string ToUnicodeMap(const std::map<std::uint16_t, char32_t>& glyphs) {
    std::string s = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = glyphs.begin();
    while (it != glyphs.end()) {
        // The count must be known before the block, since it precedes beginbfchar: 250 glyphs give
        // blocks of 100, 100 and 50.
        const std::size_t n = std::min<std::size_t>(
            kCMapBlock, static_cast<std::size_t>(std::distance(it, glyphs.end())));
        s += std::to_string(n) + " beginbfchar\n";
        for (std::size_t k = 0; k < n; ++k, ++it)
            s += "<" + Hex16(it->first) + "> <" + Utf16Hex(it->second) + ">\n";
        s += "endbfchar\n";
    }
    s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return s;
}
} // namespace

// Keeps a reference to face, which Descriptor reads later, so the face must outlive this object.
TCidFontObjects::TCidFontObjects(const TFallbackFace& face,
                                 const std::map<std::uint16_t, char32_t>& glyphs)
    : FFace(face) {
    BaseFont = SubsetTag(face.PostScriptName, glyphs) + "+" + face.PostScriptName;
    std::vector<std::uint16_t> ids;
    ids.reserve(glyphs.size());
    for (const auto& [glyph, c] : glyphs) {
        ids.push_back(glyph);
        // One /W entry per glyph, such as "36 [667] ". The width goes in unscaled, so it must
        // already be in the thousandths PDF expects here.
        FWidths += std::to_string(glyph) + " [" + std::to_string(face.Width(glyph)) + "] ";
    }
    FontFile = face.Subset(ids);
    ToUnicode = ToUnicodeMap(glyphs);
}

// With first = 10 this refers to 11 0 R for the CIDFont and 14 0 R for the ToUnicode map.
std::string TCidFontObjects::Type0(std::int64_t first) const {
    return "<< /Type /Font /Subtype /Type0 /BaseFont /" + BaseFont +
           " /Encoding /Identity-H /DescendantFonts [" + Ref(first + 1) + "] /ToUnicode " +
           Ref(first + 4) + " >>";
}

// The identity CIDToGIDMap makes a character code the glyph number itself, so the subset file has
// to keep the face's glyph numbering. /DW applies to glyphs missing from /W.
std::string TCidFontObjects::CidFont(std::int64_t first) const {
    return "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + BaseFont +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
           " /FontDescriptor " +
           Ref(first + 2) + " /DW 1000 /W [" + FWidths + "] /CIDToGIDMap /Identity >>";
}

std::string TCidFontObjects::Descriptor(std::int64_t first) const {
    // Symbolic (4): the subset holds characters beyond the standard Latin set; italic is 64.
    const int flags = 4 + (FFace.Italic ? 64 : 0);
    return "<< /Type /FontDescriptor /FontName /" + BaseFont + " /Flags " + std::to_string(flags) +
           " /FontBBox [" + std::to_string(FFace.BoxLeft) + " " + std::to_string(FFace.BoxBottom) +
           " " + std::to_string(FFace.BoxRight) + " " + std::to_string(FFace.BoxTop) +
           "] /ItalicAngle " + PdfNum(static_cast<float>(FFace.ItalicAngle)) + " /Ascent " +
           std::to_string(FFace.Ascent) + " /Descent " + std::to_string(FFace.Descent) +
           " /CapHeight " + std::to_string(FFace.CapHeight) + " /StemV 80 /FontFile2 " +
           Ref(first + 3) + " >>";
}

} // namespace varnet
