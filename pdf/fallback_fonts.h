#pragma once
// The TrueType fonts that draw what the four standard Helvetica faces cannot: Liberation Sans
// (Helvetica's metrics, one file per face) first, DejaVu Sans for what Liberation lacks. The
// files are read once; after that the set only answers questions, so threads may share it.

#include "pdf/pdf_document.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace varnet {

// How many fonts the set may hold; a font's number is its place in the search order.
constexpr int kFallbackFontCount = 6;

// One font file, read whole.
class TFallbackFace {
  public:
    TFallbackFace(std::vector<std::uint8_t> bytes, bool italic);
    ~TFallbackFace();
    TFallbackFace(const TFallbackFace&) = delete;
    TFallbackFace& operator=(const TFallbackFace&) = delete;

    // The glyph that draws the character, if the font has one.
    std::optional<std::uint16_t> Glyph(char32_t c) const;
    // Advance width of the glyph in thousandths of the font size, rounded as PDF widths are.
    int Width(std::uint16_t glyph) const;
    // The font file holding only the given glyphs (and the empty glyph 0), each under its own
    // glyph number, so that the PDF's character codes can be the glyph numbers.
    std::vector<std::uint8_t> Subset(const std::vector<std::uint16_t>& glyphs) const;

    std::string PostScriptName;
    bool Italic = false;
    // In thousandths of the font size, as the PDF font descriptor gives them.
    int Ascent = 0, Descent = 0, CapHeight = 0;
    int BoxLeft = 0, BoxBottom = 0, BoxRight = 0, BoxTop = 0;
    double ItalicAngle = 0;

  private:
    int ToThousandths(std::int64_t fontUnits) const;

    std::vector<std::uint8_t> FBytes; // the file; the blob borrows it
    hb_blob_t* FBlob = nullptr;
    hb_face_t* FFace = nullptr;
    hb_font_t* FFont = nullptr;
    unsigned FUnitsPerEm = 1000;
};

// Which font draws a character, with which glyph and how wide.
struct TFallbackGlyph {
    std::int32_t Font = 0; // number in TFallbackFonts
    std::uint16_t Glyph = 0;
    std::int32_t Width = 0; // thousandths of the font size
};

class TFallbackFonts {
  public:
    // Reads the font files found in the folders; a missing or unreadable file leaves its
    // place empty.
    explicit TFallbackFonts(const std::vector<std::filesystem::path>& folders);

    // The set read from the platform's font folders on first use, shared for the program's run.
    static const TFallbackFonts& Installed();

    // The first font, in search order for the face, that has the character.
    std::optional<TFallbackGlyph> Find(char32_t c, TPdfFont face) const;
    // The font with that number, or nullptr when its file was not found.
    const TFallbackFace* Face(std::int32_t font) const;
    // The file names of the fonts not found, for a message.
    const std::vector<std::string>& MissingFiles() const { return FMissing; }

  private:
    std::unique_ptr<TFallbackFace> FFaces[kFallbackFontCount];
    std::vector<std::string> FMissing;
};

} // namespace varnet
