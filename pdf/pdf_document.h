#pragma once
// A small PDF 1.4 writer: pages of content operators, the four standard Helvetica faces (and
// embedded font subsets for characters outside Windows-1252), lines, filled rectangles, images
// and form text fields. Coordinates are points from the
// top left corner of the page, y growing downward; text is placed by its baseline.

#include "model/rich_text.h"
#include "pdf/helper_threads.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnet {

enum class TPdfFont : std::uint8_t { pfRegular, pfBold, pfItalic, pfBoldItalic };
using enum TPdfFont;

// The glyphs drawn from each fallback font (index: the font's number), each with the character
// it stands for; empty while every character came from the standard fonts.
using TFallbackGlyphUse = std::vector<std::map<std::uint16_t, char32_t>>;

class TPdfPage {
  public:
    std::string Content;              // operator lines, each ended by a line feed
    std::vector<std::int32_t> Images; // indexes into the document's images, first use order
};

class TPdfImage {
  public:
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::string ColorSpace; // "/DeviceRGB", "/DeviceGray" or "/DeviceCMYK"
    std::string Filter;     // "/FlateDecode" or "/DCTDecode"
    std::string Extra;      // further dictionary entries after the filter, or empty
    std::vector<std::uint8_t> Data;
    std::string Key; // identity of the source bytes, for de-duplication
};

class TPdfField {
  public:
    std::u16string Name;
    std::u16string Value;
    std::int32_t Page = 0;
    float X = 0, Y = 0, W = 0, H = 0;
    bool ReadOnly = false;
    std::int32_t Align = 0; // 0 left, 1 centred, 2 right
    float FontSize = 9;
    bool Background = false;
    std::u16string Calc;
    std::u16string Format;
    std::u16string Keystroke;
    // The position of the bill behind the field (its OZ), so that a filled form can be read
    // back without its layout; empty for fields of no position.
    std::u16string PositionOZ;
    bool Multiline = false;
};

// A file carried inside the PDF: the bill a fillable form was made from. It is held as it is
// written, compressed with its size and checksum, so that a large bill is not kept whole while
// the pages are drawn.
class TPdfEmbeddedFile {
  public:
    // Compresses the data; throws varnet::Error when that fails.
    TPdfEmbeddedFile(std::u16string name, std::u16string description,
                     std::span<const std::uint8_t> data);

    std::u16string Name; // file name without folder
    std::u16string Description;
    std::uint64_t Size = 0;                // of the file itself
    std::array<std::uint8_t, 16> CheckSum; // its MD5 digest
    std::vector<std::uint8_t> Compressed;  // one zlib stream
};

// One bookmark of the outline, in reading order: Level 0 stands at the top, each deeper
// level under the nearest entry before it that is one level higher. It points at the page
// index and the y (from the top) where its heading stands.
class TPdfOutlineEntry {
  public:
    std::u16string Title;
    std::int32_t Level = 0;
    std::int32_t Page = 0;
    float Y = 0;
};

class TPdfDocument {
  public:
    TPdfDocument() = default;
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    float PageWidth = 595.28f;
    float PageHeight = 841.89f;
    std::u16string Title;
    std::u16string Subject;
    std::u16string Creator;
    // Written compressed with its size and MD5 checksum, listed in the catalog's names.
    std::optional<TPdfEmbeddedFile> EmbeddedFile;
    // Bookmarks; a document without them is written without an outline.
    std::vector<TPdfOutlineEntry> Outline;
    // The threads saving may start beside its own to compress the pages; 0 keeps it on one.
    unsigned HelperThreads = MachineHelperThreads();
    // What the fields' calculations share (their helper functions), so that each of them need
    // not carry it. Written, in a document with fields, as a document-level script, which the
    // viewer runs when it opens the document, and once more ahead of the first calculation in
    // calculation order, for a viewer that runs no document-level scripts.
    std::u16string DocumentScript;

    std::int32_t AddPage();
    // Puts `count` empty pages before page `at` (at most the page count); the pages from `at`
    // on, with their fields and bookmarks, move back by that many. The current page stays.
    // Throws std::out_of_range for a place outside the pages.
    void InsertPages(std::int32_t at, std::int32_t count);
    // Throws std::out_of_range for an index outside the pages.
    void SelectPage(std::int32_t index);
    std::int32_t PageCount() const { return static_cast<std::int32_t>(FPages.size()); }

    void TextOut(float x, float y, std::u16string_view s, TPdfFont font, float size, float gray,
                 bool underline = false);
    void TextRight(float xRight, float y, std::u16string_view s, TPdfFont font, float size,
                   float gray);
    void TextCenter(float xCenter, float y, std::u16string_view s, TPdfFont font, float size,
                    float gray);
    void Line(float x1, float y1, float x2, float y2, float width, float gray);
    void FillRect(float x, float y, float w, float h, float gray);
    void DrawImage(std::int32_t index, float x, float y, float w, float h);
    // The field belongs to the document; the reference stays valid for its life.
    TPdfField& AddTextField(std::u16string_view name, float x, float y, float w, float h);

    static float TextWidth(std::u16string_view s, TPdfFont font, float size);
    static std::u16string FitText(std::u16string_view s, TPdfFont font, float size, float maxW);

    // Registers a PNG or JPEG picture; the same bytes give the same index.
    // Returns -1 for a picture that cannot be used.
    std::int32_t AddImage(TImageKind kind, std::span<const std::uint8_t> data, std::int32_t& pxW,
                          std::int32_t& pxH);

    // Writes the file into a temporary file beside the target as it is made, then replaces the
    // target; the whole file is never held in memory. Throws platform::FileCreateError when the
    // target cannot be created, platform::FileError when writing fails.
    void SaveToFile(std::u16string_view fileName) const;
    // The complete file as bytes (what SaveToFile writes).
    std::vector<std::uint8_t> SaveToBytes() const;

    const std::vector<std::unique_ptr<TPdfPage>>& Pages() const { return FPages; }
    const std::vector<std::unique_ptr<TPdfImage>>& Images() const { return FImages; }
    const std::vector<std::unique_ptr<TPdfField>>& Fields() const { return FFields; }
    const TFallbackGlyphUse& FallbackGlyphs() const { return FFallbackGlyphs; }

  private:
    // The current page's operators, a page added first when there is none; each drawing call
    // appends its line here instead of building it apart.
    std::string& Operators();
    bool LoadPng(std::span<const std::uint8_t> data, TPdfImage& image);
    bool LoadJpeg(std::span<const std::uint8_t> data, TPdfImage& image);

    std::vector<std::unique_ptr<TPdfPage>> FPages;
    std::vector<std::unique_ptr<TPdfImage>> FImages;
    std::unordered_map<std::string, std::int32_t> FImageByKey; // Key -> index in FImages
    std::vector<std::unique_ptr<TPdfField>> FFields;
    TFallbackGlyphUse FFallbackGlyphs;
    TPdfPage* FCur = nullptr;    // one of FPages
    std::int32_t FCurIndex = -1; // index of FCur in FPages
};

// "0.###": a point, no grouping, at most three decimals, locale-free.
std::string PdfNum(float v);
void AppendPdfNum(std::string& out, float v);
// Windows-1252 bytes with backslash escapes and three-digit octal for the rest; a character
// outside Windows-1252 becomes "?".
std::string PdfEscape(std::u16string_view s);
void AppendPdfEscape(std::string& out, std::u16string_view s);

} // namespace varnet
