// The frame of every page: the header drawn when a page is made and the footers drawn once
// the page count is final.

#include "report/layout_engine.h"

#include "model/text_util.h"
#include "platform/clock.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace varnet {

namespace {

// Pads with leading zeros to at least `width` digits and never cuts: Num(7, 2) gives "07",
// Num(123, 2) gives "123".
std::u16string Num(long v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return FromAscii(s);
}

std::u16string TodayDDMMYYYY() {
    const std::tm tm = platform::LocalNow();
    // tm_mon counts from 0 and tm_year from 1900, so tm_mon 2 and tm_year 125 give "03.2025".
    return Num(tm.tm_mday, 2) + u"." + Num(tm.tm_mon + 1, 2) + u"." + Num(tm.tm_year + 1900L, 4);
}

} // namespace

// Draws at fixed coordinates with y growing down the page and leaves FY alone; the last rule is at
// 63, so body text has to start below it.
void TLayoutEngine::DrawPageHeader() {
    TPdfDocument& pdf = *FPdf;
    const TReportFacts::TPageHead& head = FFacts->PageHead;
    pdf.TextOut(45, 30, head.Project, pfBold, 9, 0);
    pdf.TextRight(550, 30, head.Bill, pfBold, 9, 0);
    pdf.TextOut(45, 41, head.Phase, pfRegular, 7.5f, 0.4f);
    if (!head.Date.empty()) pdf.TextRight(550, 41, head.Date, pfRegular, 7.5f, 0.4f);
    pdf.Line(45, 46, 550, 46, 0.8f, 0);
    pdf.TextOut(45, 59, u"OZ", pfBold, 7.5f, 0.3f);
    pdf.TextOut(100, 59, u"Leistungsbeschreibung", pfBold, 7.5f, 0.3f);
    pdf.TextRight(352, 59, u"Menge", pfBold, 7.5f, 0.3f);
    pdf.TextOut(358, 59, u"ME", pfBold, 7.5f, 0.3f);
    pdf.TextRight(455, 59, head.UnitPrice, pfBold, 7.5f, 0.3f);
    pdf.TextRight(550, 59, head.TotalPrice, pfBold, 7.5f, 0.3f);
    pdf.Line(45, 63, 550, 63, 0.3f, 0.5f);
}

// Reads the page count once, so a page added later has no footer and the printed totals are stale.
// The last page is left selected.
void TLayoutEngine::DrawFooters() {
    TPdfDocument& pdf = *FPdf;
    const std::int32_t n = pdf.PageCount();
    const std::u16string date = FFacts->FooterDate.empty() ? TodayDDMMYYYY() : FFacts->FooterDate;
    const std::u16string credit = u"   \u00B7   erstellt am " + date + u" mit Varnet der Brisoll";
    // Of the 505 between the margins (45 to 550), 70 stays free for the page number at the right.
    // A credit 200 wide leaves 235 for the source name, which gets at least 60.
    const float room = std::max(60.0f, 505 - TPdfDocument::TextWidth(credit, pfRegular, 7) - 70);
    // Only the source name is fitted to the room; the credit is appended whole.
    const std::u16string footText =
        TPdfDocument::FitText(FFacts->SourceName, pfRegular, 7, room) + credit;
    const std::u16string total = Num(n, 1);
    for (std::int32_t i = 0; i < n; ++i) {
        pdf.SelectPage(i);
        pdf.Line(45, 801.89f, 550, 801.89f, 0.3f, 0.5f);
        pdf.TextOut(45, 811.89f, footText, pfRegular, 7, 0.4f);
        pdf.TextRight(550, 811.89f, u"Seite " + Num(i + 1, 1) + u" von " + total, pfRegular, 7.5f,
                      0.25f);
    }
}

} // namespace varnet
