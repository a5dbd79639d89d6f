#pragma once
// The layout engine under the content passes: it owns the PDF being drawn, its pages and the
// cursor on the current page. It wraps text into lines, paginates blocks of lines with the
// keep rules, draws them, and draws the frame of every page.

#include "model/gaeb_doc.h"
#include "pdf/pdf_document.h"
#include "report/report_facts.h"
#include "report/report_lines.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

TPdfFont FontOf(TRunStyle style);

// How an OZ is set in its column: one line at `Size`, or two when even the smallest size
// does not fit it on one.
struct TOZSetting {
    float Size = 0;
    std::u16string First;
    std::u16string Second; // empty for an OZ on one line
};
TOZSetting SetOZ(std::u16string_view oz, TPdfFont font, float size);
// How far the second line of an OZ reaches below the first; 0 for an OZ on one line.
float OZSecondLine(std::u16string_view oz, TPdfFont font, float size);

// What a position's page repeats at the top when its text goes on there.
struct TContinuation {
    std::u16string OZ;
    std::u16string Text;
};

// A heading that the outline and the table of contents point at: where it was drawn.
struct TPageMark {
    std::u16string OZ;
    std::u16string Text;
    std::int32_t Level = 0;
    std::int32_t Page = -1; // -1 until drawn
    float Y = 0;            // top of the heading's first line
};

class TLayoutEngine {
  public:
    explicit TLayoutEngine(const TReportFacts& aFacts); // borrowed; must outlive the engine
    TLayoutEngine(const TLayoutEngine&) = delete;
    TLayoutEngine& operator=(const TLayoutEngine&) = delete;
    ~TLayoutEngine();

    TPdfDocument& Pdf() { return *FPdf; }
    const TPdfDocument& Pdf() const { return *FPdf; }

    // The cursor: where the next line starts on the current page.
    float Y() const { return FY; }
    void MoveTo(float y) { FY = y; }
    void MoveDown(float dy) { FY += dy; }

    // Starts a page with its header and puts the cursor at the top of the body.
    void NewPage();

    // Wrapping: each appends the laid-out lines to `lines`. pendingOZ goes onto the first line
    // made and is cleared there.
    void LayoutText(std::u16string_view text, TRunStyle style, float x, float w, float size,
                    TLines& lines, std::u16string& pendingOZ);
    void LayoutParas(std::span<const TRichPara> paras, float x, float w, float size, TLines& lines,
                     std::u16string& pendingOZ);
    void LayoutRuns(std::span<const TRun> runs, float x, float w, float size, TRunStyle extraStyle,
                    TLines& lines, std::u16string& pendingOZ);

    // Queues a heading; it is drawn together with the first block that follows it. A heading
    // with an outline level (0 at the top) gets a page mark.
    void AddHeading(std::u16string_view oz, std::u16string_view text, float size,
                    std::int32_t outlineLevel = -1);
    // Paginates and draws a block. A heading still waiting above it is drawn first, and moves
    // to the next page together with the block when the block would leave it alone there.
    // A block that goes on on the next page repeats `continued` at the top of it.
    void EmitBlock(const TLines& lines, bool keepTogether,
                   const TContinuation* continued = nullptr);
    // Draws a waiting heading where it stands.
    void FlushHeading();

    // Footers on every page; called once the page count is final.
    void DrawFooters();

    // The page marks in drawing order.
    const std::vector<TPageMark>& Marks() const { return FMarks; }
    // A mark of something drawn outside the flow of blocks.
    void AddMark(std::int32_t page, float y, std::u16string_view text, std::int32_t level);
    // The same at `index` in drawing order (at most the number of marks).
    void InsertMark(std::size_t index, std::int32_t page, float y, std::u16string_view text,
                    std::int32_t level);
    // Puts `count` pages with their header before page `at`; what was drawn from there on,
    // and its marks, move back by that many pages. The current page stays.
    void InsertPages(std::int32_t at, std::int32_t count);
    // Starts over with an empty document, for a second layout of the same bill.
    void Restart();
    // Draws lines from y on an earlier page without paginating them (a table of contents on
    // pages reserved for it); the cursor and the current page stay where they are.
    void DrawLinesOnPage(std::int32_t page, float y, const TLines& lines);
    // The drawn marks as the PDF's outline.
    void WriteOutline();

  private:
    void LayoutListPara(const TRichPara& p, float x, float w, float size, TLines& lines,
                        std::u16string& pendingOZ);
    // A table: one line per row, so that pagination keeps each row whole.
    void LayoutTable(const TRichPara& p, float x, float w, float size, TLines& lines,
                     std::u16string& pendingOZ);
    void EmitLines(const TLines& lines, bool keepTogether, const TContinuation* continued);
    void DrawContinuation(const TContinuation& continued);
    void DrawLine(const TLL& l);
    void DrawPageHeader();

    const TReportFacts* FFacts;
    std::unique_ptr<TPdfDocument> FPdf;
    float FY = 0;
    // Heading lines (with the gap below them) not drawn yet.
    TLines FPendingHead;
    std::vector<TPageMark> FMarks;
};

} // namespace varnet
