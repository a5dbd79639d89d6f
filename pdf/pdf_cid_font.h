#pragma once
// The PDF objects of one embedded fallback font: a Type0 font with Identity-H encoding over a
// CIDFontType2 whose character codes are the glyph numbers, the font descriptor, the subset
// font file and the ToUnicode map that lets readers copy and search the text.

#include "pdf/fallback_fonts.h"

#include <cstdint>
#include <map>
#include <string>

namespace varnet {

// How many object numbers one embedded font takes.
constexpr std::int64_t kCidFontObjectCount = 5;

// The objects of one font; `first` is the number of its Type0 font, the others follow it.
class TCidFontObjects {
  public:
    TCidFontObjects(const TFallbackFace& face, const std::map<std::uint16_t, char32_t>& glyphs);

    // "ABCDEF+LiberationSans": six letters that name this subset, then the font's name.
    std::string BaseFont;
    std::string Type0(std::int64_t first) const;
    std::string CidFont(std::int64_t first) const;
    std::string Descriptor(std::int64_t first) const;
    std::vector<std::uint8_t> FontFile; // the subset, uncompressed
    std::string ToUnicode;              // the CMap program, uncompressed

  private:
    const TFallbackFace& FFace;
    std::string FWidths; // the /W array's contents
};

} // namespace varnet
