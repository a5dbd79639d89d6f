#pragma once
// The laid-out lines that the content passes build and the layout engine paginates and draws,
// and the page geometry both work in.

#include "model/gaeb_doc.h"
#include "model/rich_text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace varnet {

enum class TLineKind : std::uint8_t {
    lkText,
    lkHead,
    lkImage,
    lkQty,
    lkGap,
    lkSum,
    lkTotal,
    lkRow,
    lkTableRow,
    lkComplement // a field of the form for a bidder complement, labelled in Lbl
};
using enum TLineKind;

// One run of text on a line, starting at absolute x; in a table row, DY below the row's top
// to the baseline.
struct TSeg {
    std::u16string Text;
    TRunStyle Style;
    float X = 0;
    float DY = 0;
};

// One laid-out line; a fresh record has every field zero or empty.
struct TLL {
    TLineKind Kind = lkText;
    float H = 0;    // the amount Y advances after drawing
    float Size = 0; // font size of text and heading lines; recorded on picture lines
    std::vector<TSeg> Segs;
    std::u16string OZ;
    std::int32_t Img = 0;
    float ImgX = 0;
    float ImgW = 0;
    float ImgH = 0;
    std::u16string Menge;
    std::u16string ME;
    std::u16string EP;
    std::u16string GP;
    std::u16string Lbl;
    bool Blank = false; // no prices: write-in rules where amounts would stand
    bool NoGP = false;  // "nur EP"
    bool Bold = false;
    float Indent = 0;
    std::u16string FieldEP;
    std::u16string FieldGP;
    std::u16string CalcGP;
    std::u16string FieldRate;
    // A field in the quantity column: the bidder's quantity, or a surcharge's percent.
    std::u16string FieldQty;
    bool QtyIsPercent = false; // the quantity field holds a percent, shown with two decimals
    // Makes the unit-price field a computed one (a surcharge's base).
    std::u16string CalcEP;
    // The field of a bidder complement (lkComplement).
    std::u16string FieldComplement;
    // The OZ of the position whose fields the line holds, stored with each field.
    std::u16string PositionOZ;
    // The printed figure differs from the one the file stores: marked in the right margin.
    bool Differs = false;
    // The page mark (index into the layout engine's marks) this line places when drawn.
    std::int32_t Mark = -1;
    // A table row: the cells' edges from left to right, ruled when the table has a grid.
    std::vector<float> CellEdges;
    bool Grid = false;
    // A piece of a row too tall for a page, ruled without the edge the row goes on across.
    bool OpenTop = false;
    bool OpenBottom = false;
};

using TLines = std::vector<TLL>;
using TItemList = std::vector<std::unique_ptr<TGaebItem>>;

// Page geometry in points, y from the top edge.
inline constexpr float kBodyTop = 78;
inline constexpr double kBodyBottom = 789.89; // page height - 52
inline constexpr double kBodyHeight = 711.89;
inline constexpr double kTopSlack = 78.1; // Y at or above this counts as "top of page"
inline constexpr float kTabStop = 36;
inline constexpr float kMaxImageH = 533.9175f; // three quarters of the body height
// The description column.
inline constexpr float kTextX = 100;
inline constexpr float kTextW = 450;

inline TLL MakeLine(TLineKind kind, float h) {
    TLL l;
    l.Kind = kind;
    l.H = h;
    return l;
}

} // namespace varnet
