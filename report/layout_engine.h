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

namespace varnet {

TPdfFont FontOf(TRunStyle style);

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

    // Queues a heading; it is drawn together with the first block that follows it.
    void AddHeading(std::u16string_view oz, std::u16string_view text, float size);
    // Paginates and draws a block. A heading still waiting above it is drawn first, and moves
    // to the next page together with the block when the block would leave it alone there.
    void EmitBlock(const TLines& lines, bool keepTogether);
    // Draws a waiting heading where it stands.
    void FlushHeading();

    // Footers on every page; called once the page count is final.
    void DrawFooters();

  private:
    void EmitLines(const TLines& lines, bool keepTogether);
    void DrawLine(const TLL& l);
    void DrawPageHeader();

    const TReportFacts* FFacts;
    std::unique_ptr<TPdfDocument> FPdf;
    float FY = 0;
    // Heading lines (with the gap below them) not drawn yet.
    TLines FPendingHead;
};

} // namespace varnet
