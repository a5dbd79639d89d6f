// The table of contents of a long bill: a row for each heading with a page mark (the
// preliminary remarks, every area, the summary, the list of differing figures) with its OZ,
// title and the page it starts on, on pages reserved after the cover.

#include "report/report.h"

#include "model/text_util.h"

#include <algorithm>
#include <vector>

namespace varnet {

namespace {

constexpr float kContentsTitleSize = 10.5f;
constexpr float kRowH = 17.52f;
constexpr float kLevelIndent = 12;

TLines ContentsHeading() {
    TLL head = MakeLine(lkHead, static_cast<float>(kContentsTitleSize * 1.28 + 5));
    head.Size = kContentsTitleSize;
    head.Segs.push_back(TSeg{std::u16string(TReport::kContentsTitle), TRunStyle{rsBold}, kTextX});
    TLines lines;
    lines.push_back(std::move(head));
    lines.push_back(MakeLine(lkGap, 7));
    return lines;
}

// The rows page by page. Only the page numbers depend on the layout the contents are part
// of, so the same marks always take the same pages.
std::vector<TLines> ContentsByPage(const std::vector<TPageMark>& marks, std::int32_t ownMark) {
    std::vector<TLines> pages{ContentsHeading()};
    double y = kBodyTop;
    for (const TLL& l : pages.front())
        y += l.H;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const TPageMark& m = marks[i];
        if (static_cast<std::int32_t>(i) == ownMark || m.Page < 0) continue;
        TLL row = MakeLine(lkRow, kRowH);
        row.Bold = m.Level == 0;
        row.OZ = m.OZ;
        row.Lbl = m.Text;
        row.Indent = kLevelIndent * static_cast<float>(std::min(m.Level, 6));
        row.GP = FromAscii(std::to_string(m.Page + 1));
        row.H += OZSecondLine(row.OZ, row.Bold ? pfBold : pfRegular, 9);
        if (y + row.H > kBodyBottom) {
            pages.emplace_back();
            y = kBodyTop;
        }
        y += row.H;
        pages.back().push_back(std::move(row));
    }
    return pages;
}

} // namespace

std::int32_t TReport::ContentsPageCount() const {
    return static_cast<std::int32_t>(ContentsByPage(FLayout.Marks(), FContentsMark).size());
}

void TReport::DrawContents() {
    if (FContentsPage < 0) return;
    const std::vector<TLines> pages = ContentsByPage(FLayout.Marks(), FContentsMark);
    const std::int32_t reserved = FLayout.Pdf().PageCount() - FContentsPage;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const auto page = FContentsPage + static_cast<std::int32_t>(k);
        if (page - FContentsPage >= reserved) break;
        FLayout.DrawLinesOnPage(page, kBodyTop, pages[k]);
    }
}

} // namespace varnet
