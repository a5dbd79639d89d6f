#pragma once
// The state of one report run and the layout engine under the content passes: laid-out lines,
// wrapping, pagination with keep rules, line drawing, page header and footers.

#include "model/gaeb_doc.h"
#include "pdf/pdf_document.h"
#include "report/report_format.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
    lkRow
};
using enum TLineKind;

// One run of text on a line, starting at absolute x.
struct TSeg {
    std::u16string Text;
    TRunStyle Style;
    float X = 0;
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

class TReport {
  public:
    TReport(const TGaebDoc& aDoc, std::u16string_view aSource, bool aFormular);
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;
    ~TReport();

    std::unique_ptr<TPdfDocument> Pdf;
    const TGaebDoc* Doc; // borrowed; the caller owns it
    float Y = 0;
    bool Prices = false;
    std::u16string Cur;
    std::u16string DPText;
    std::u16string SourceName;
    bool FormMode = false;
    std::int32_t PosNo = 0;
    std::int32_t SumNo = 0;
    std::unordered_map<const TGaebItem*, std::u16string> ItemField;

    // Layout, then the PDF saved to the file.
    void Execute(std::u16string_view fileName);
    // Every page drawn into Pdf, nothing saved.
    void Layout();

    // Layout engine.
    void NewPage();
    void LayoutText(std::u16string_view text, TRunStyle style, float x, float w, float size,
                    TLines& lines, std::u16string& pendingOZ);
    void LayoutParas(std::span<const TRichPara> paras, float x, float w, float size, TLines& lines,
                     std::u16string& pendingOZ);
    void LayoutRuns(std::span<const TRun> runs, float x, float w, float size, TRunStyle extraStyle,
                    TLines& lines, std::u16string& pendingOZ);
    // Paginates and draws a block. A heading still waiting above it is drawn first, and moves
    // to the next page together with the block when the block would leave it alone there.
    void EmitBlock(const TLines& lines, bool keepTogether);
    // Draws a waiting heading where it stands.
    void FlushHeading();
    void DrawLine(const TLL& l);
    void DrawPageHeader();
    void DrawFooters();
    // The footer date as "dd.mm.yyyy"; empty means today's local date.
    std::u16string FooterDate;

    static std::u16string FmtMoney(double value);
    static std::u16string FmtQty(double value);
    static TPdfFont FontOf(TRunStyle style);

    // Heading lines (with the gap below them) not drawn yet: a heading is drawn together with
    // the first block that follows it.
    TLines PendingHead;

    // Content passes.
    void DrawCover();
    void AddCoverRow(std::u16string_view label, std::u16string_view value, TLines& rows);
    void AddHeading(std::u16string_view oz, std::u16string_view text, float size);
    void DrawRemarks();
    void DrawItems(const TItemList& list, int depth);
    void DrawArea(const TGaebItem& item, int depth);
    void DrawPosition(const TGaebItem& item);
    void DrawNote(const TGaebItem& item);
    void DrawSummary();
    void AddSummaryRows(const TItemList& list, int depth, TLines& lines);

    // Fillable form (form_fields.cpp). The content passes call these at the spots where form
    // fields belong; each does nothing outside form mode.
    void AddAmountField(std::u16string_view name, float x, float baseY, float w,
                        std::u16string_view calc);
    std::u16string SumScript(std::span<const std::u16string> names) const;
    std::vector<std::u16string> FieldNamesOf(const TItemList& list) const;
    // Numbers the position and names the fields of its quantity line.
    void FormPosition(const TGaebItem& item, TLL& qty);
    // Numbers the area sum and names its field; called after the area's children are drawn.
    void FormAreaSum(const TGaebItem& area, TLL& sum);
    // The summary row of an area mirrors its sum field.
    void FormSummaryRow(const TGaebItem& area, TLL& row);
    // Net, VAT and gross fields of the summary totals.
    void FormSummaryTotals(TLL& net, TLL& vat, TLL& gross);
    // Draws the fields of one line (quantity, sum, total, row) at text baseline baseY, with the
    // line's font size s; called by DrawLine after the line's text.
    void DrawLineFields(const TLL& l, float baseY, float s);
    // The place-and-date field of the signature block; Y is at the rule.
    void DrawSignatureField();

  private:
    void EmitLines(const TLines& lines, bool keepTogether);
};

} // namespace varnet
