#pragma once
// Rich text: paragraphs of styled runs, or one picture each. Both readers build it through
// TRichBuilder, so RTF and XML markup share one set of rules for runs, breaks and pictures.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

enum class TRunStyleItem : std::uint8_t { rsBold, rsItalic, rsUnderline };
using enum TRunStyleItem;

// A set of TRunStyleItem; the empty set is regular text.
class TRunStyle {
  public:
    constexpr TRunStyle() = default;
    constexpr TRunStyle(std::initializer_list<TRunStyleItem> items) {
        for (auto i : items)
            Include(i);
    }
    constexpr bool Has(TRunStyleItem i) const { return (FBits & Bit(i)) != 0; }
    constexpr void Include(TRunStyleItem i) { FBits = static_cast<std::uint8_t>(FBits | Bit(i)); }
    constexpr void Exclude(TRunStyleItem i) { FBits = static_cast<std::uint8_t>(FBits & ~Bit(i)); }
    constexpr void Set(TRunStyleItem i, bool on) { on ? Include(i) : Exclude(i); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr bool operator==(const TRunStyle&) const = default;

  private:
    static constexpr std::uint8_t Bit(TRunStyleItem i) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(i));
    }
    std::uint8_t FBits = 0;
};

enum class TImageKind : std::uint8_t { ikNone, ikPng, ikJpeg };
using enum TImageKind;

struct TRun {
    std::u16string Text;
    TRunStyle Style;
    bool operator==(const TRun&) const = default;
};

// One cell of a table row: its paragraphs, the width the markup gives it (points; 0 when it
// gives none) and the number of columns it spans.
struct TTableCell {
    std::vector<std::vector<TRun>> Paras;
    float Width = 0;
    std::int32_t Span = 1;
    bool operator==(const TTableCell&) const = default;
};

struct TTableRow {
    std::vector<TTableCell> Cells;
    bool operator==(const TTableRow&) const = default;
};

// Either a text paragraph (ImgKind == ikNone, possibly without runs: a blank line)
// or a picture paragraph (complete PNG or JPEG file bytes, display size in points or 0).
// A paragraph of a list item has the item's depth (1 for a list that is in no other) and, on
// the item's first paragraph, its bullet or number. A paragraph with table rows is a table and
// holds nothing else.
struct TRichPara {
    std::vector<TRun> Runs;
    std::int32_t ListLevel = 0; // 0 outside lists
    std::u16string ListMark;    // "•", "–", "3." or a word processor's own; may be empty
    TImageKind ImgKind = ikNone;
    std::vector<std::uint8_t> ImgData;
    float ImgW = 0;
    float ImgH = 0;
    std::vector<TTableRow> TableRows;
    bool TableGrid = false; // the markup draws borders around the cells
    bool operator==(const TRichPara&) const = default;
};

using TRichParas = std::vector<TRichPara>;

TRun MakeRun(std::u16string_view s, TRunStyle style);
// The runs' text, after the list mark and a space when there are both; of a table, its cells
// separated by tabs and its rows by line breaks.
std::u16string ParaText(const TRichPara& p);
bool ParaIsEmpty(const TRichPara& p);
bool ParaHasImage(const TRichPara& p);

class TRichBuilder {
  public:
    void AddText(std::u16string_view s, TRunStyle aStyle);
    void EndPara();
    // A line break that ends the paragraph only when it holds text.
    void SoftBreak();
    void AddImage(TImageKind aKind, std::vector<std::uint8_t> aData, float aW, float aH);
    // A table as a paragraph of its own.
    void AddTable(std::vector<TTableRow> aRows, bool aGrid);
    // Paragraphs begun from now on stand in lists nested this deep (0: in none).
    void SetListLevel(std::int32_t aLevel);
    // The next paragraph begins a list item with this mark at this depth; a further call
    // before it begins changes the depth only.
    void StartListItem(std::u16string aMark, std::int32_t aLevel);
    void SetItemLevel(std::int32_t aLevel);
    // The paragraphs without blank ones at either end; the builder is left unchanged.
    TRichParas Build();

  private:
    void BeginPara();

    TRichParas FParas;
    TRichPara FCur;
    bool FLastWasImage = false;
    std::int32_t FListLevel = 0;
    std::u16string FItemMark;
    std::int32_t FItemLevel = 0; // > 0 while an item's mark waits for its paragraph
};

} // namespace varnet
