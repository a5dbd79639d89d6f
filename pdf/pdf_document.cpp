/*
 * Turns drawing calls into PDF operators appended to the current page's content, adding a page
 * first if there is none. Callers give y from the top; it is flipped with PageHeight as it stands
 * at the call, so a later change of PageHeight does not move what is already drawn. Calls that set
 * a gray put black back afterwards, and later calls rely on that. Fields and bookmarks refer to
 * pages by index, so inserting pages has to shift them too.
 */
#include "pdf/pdf_document.h"

#include "pdf/fallback_fonts.h"
#include "pdf/font_metrics.h"
#include "pdf/text_runs.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace varnet {

namespace {
// Top-left-origin y to PDF page space, in double from the single inputs, back to single.
float FlipY(float pageHeight, float y) {
    return static_cast<float>(static_cast<double>(pageHeight) - static_cast<double>(y));
}

// PDF places a rectangle by its lower left corner, so the height comes off as well: page 800, y
// 100, h 50 gives 650.
float FlipRectY(float pageHeight, float y, float h) {
    return static_cast<float>(static_cast<double>(pageHeight) - static_cast<double>(y) -
                              static_cast<double>(h));
}

// "x y" with y already in PDF page space.
void AppendPdfPoint(std::string& out, float x, float pdfY) {
    AppendPdfNum(out, x);
    out += ' ';
    AppendPdfNum(out, pdfY);
}

// Strips control characters as well as spaces; a text of nothing else becomes empty.
std::u16string_view TrimRightBlanks(std::u16string_view s) {
    while (!s.empty() && s.back() <= u' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

// Pages are held by pointer, so FCur stays valid when FPages grows.
std::int32_t TPdfDocument::AddPage() {
    FPages.push_back(std::make_unique<TPdfPage>());
    FCur = FPages.back().get();
    FCurIndex = static_cast<std::int32_t>(FPages.size() - 1);
    return FCurIndex;
}

void TPdfDocument::InsertPages(std::int32_t at, std::int32_t count) {
    // A place equal to the page count is allowed and appends.
    if (at < 0 || at > PageCount() || count < 0)
        throw std::out_of_range("Seite " + std::to_string(at) + " existiert nicht");
    // The pages are all made before FPages is touched, so running out of memory here leaves the
    // document as it was.
    std::vector<std::unique_ptr<TPdfPage>> blank(static_cast<std::size_t>(count));
    for (auto& page : blank)
        page = std::make_unique<TPdfPage>();
    FPages.insert(FPages.begin() + at, std::make_move_iterator(blank.begin()),
                  std::make_move_iterator(blank.end()));
    // FCur needs no change because the page object itself does not move. Inserting 2 pages at 1
    // turns current index 3 into 5; without a current page the index is -1, below any valid place,
    // and stays so.
    if (FCurIndex >= at) FCurIndex += count;
    for (const auto& field : FFields)
        if (field->Page >= at) field->Page += count;
    for (TPdfOutlineEntry& entry : Outline)
        if (entry.Page >= at) entry.Page += count;
}

void TPdfDocument::SelectPage(std::int32_t index) {
    if (index < 0 || index >= PageCount())
        throw std::out_of_range("Seite " + std::to_string(index) + " existiert nicht");
    // Pointer and index must change together: drawing uses the pointer, new fields take the index.
    FCur = FPages[static_cast<std::size_t>(index)].get();
    FCurIndex = index;
}

std::string& TPdfDocument::Operators() {
    if (FCur == nullptr) AddPage();
    return FCur->Content;
}

void TPdfDocument::TextOut(float x, float y, std::u16string_view s, TPdfFont font, float size,
                           float gray, bool underline) {
    // An empty text returns before Operators, so it does not create a page either.
    if (s.empty()) return;
    std::string& out = Operators();
    // Black is the state other calls leave behind, so gray 0 needs no operator.
    if (gray > 0) {
        AppendPdfNum(out, gray);
        out += " g\n";
    }
    // The fallback fonts are read only when a text needs them.
    // Latin-1, nearly every letter of a bill, needs no look-up.
    const bool winAnsi = std::ranges::all_of(
        s, [](char16_t c) { return c < 0x80 || (c >= 0xA0 && c <= 0xFF) || IsWinAnsiChar(c); });
    if (winAnsi) {
        out += "BT /";
        out += HelveticaResource(font);
        out += ' ';
        AppendPdfNum(out, size);
        out += " Tf ";
        AppendPdfPoint(out, x, FlipY(PageHeight, y));
        out += " Td (";
        AppendPdfEscape(out, s);
        out += ") Tj";
    } else {
        const std::vector<TTextRun> runs =
            SplitTextRuns(s, font, TFallbackFonts::Installed(), FFallbackGlyphs);
        out += "BT /";
        // The position is set for the first run alone. Tj moves the text position on by what it
        // shows, so the next run continues there; another Td would misplace it.
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (k > 0) out += " /";
            out += runs[k].Resource;
            out += ' ';
            AppendPdfNum(out, size);
            out += " Tf ";
            if (k == 0) {
                AppendPdfPoint(out, x, FlipY(PageHeight, y));
                out += " Td ";
            }
            // The operand goes in without added parentheses, so it must bring its own delimiters.
            out += runs[k].Operand;
            out += " Tj";
        }
    }
    out += " ET\n";
    if (gray > 0) out += "0 g\n";
    // y grows downward, so adding puts the line below the baseline: size 10 gives 1.3 points
    // below, 0.5 thick. Trailing blanks are not underlined.
    if (underline) {
        const auto uy =
            static_cast<float>(static_cast<double>(y) + static_cast<double>(size) * 0.13);
        const float len = TextWidth(TrimRightBlanks(s), font, size);
        const auto x2 = static_cast<float>(static_cast<double>(x) + static_cast<double>(len));
        const auto w = static_cast<float>(static_cast<double>(size) * 0.05);
        Line(x, uy, x2, uy, w, gray);
    }
}

void TPdfDocument::TextRight(float xRight, float y, std::u16string_view s, TPdfFont font,
                             float size, float gray) {
    // The whole text is measured, trailing blanks included, so these push the visible end left of
    // xRight.
    const auto x = static_cast<float>(static_cast<double>(xRight) -
                                      static_cast<double>(TextWidth(s, font, size)));
    TextOut(x, y, s, font, size, gray, false);
}

void TPdfDocument::TextCenter(float xCenter, float y, std::u16string_view s, TPdfFont font,
                              float size, float gray) {
    // A text 80 wide centred on 300 starts at 260.
    const auto x = static_cast<float>(static_cast<double>(xCenter) -
                                      static_cast<double>(TextWidth(s, font, size)) / 2.0);
    TextOut(x, y, s, font, size, gray, false);
}

// The line width is not put back afterwards; this method sets its own on every call.
void TPdfDocument::Line(float x1, float y1, float x2, float y2, float width, float gray) {
    std::string& out = Operators();
    AppendPdfNum(out, gray);
    out += " G ";
    AppendPdfNum(out, width);
    out += " w ";
    AppendPdfPoint(out, x1, FlipY(PageHeight, y1));
    out += " m ";
    AppendPdfPoint(out, x2, FlipY(PageHeight, y2));
    out += " l S 0 G\n";
}

void TPdfDocument::FillRect(float x, float y, float w, float h, float gray) {
    std::string& out = Operators();
    AppendPdfNum(out, gray);
    out += " g ";
    AppendPdfPoint(out, x, FlipRectY(PageHeight, y, h));
    out += ' ';
    AppendPdfNum(out, w);
    out += ' ';
    AppendPdfNum(out, h);
    out += " re f 0 g\n";
}

void TPdfDocument::DrawImage(std::int32_t index, float x, float y, float w, float h) {
    // The image list below needs a page before Operators would add one.
    if (FCur == nullptr) AddPage();
    // A page draws few images, so a linear search is cheaper than any index.
    bool listed = false;
    for (std::int32_t k : FCur->Images)
        if (k == index) {
            listed = true;
            break;
        }
    // An image drawn twice on a page is listed once but still painted twice.
    if (!listed) FCur->Images.push_back(index);
    std::string& out = Operators();
    // Images fill a unit square, which the matrix scales to w by h. It multiplies into the current
    // matrix, so q and Q confine it to this image.
    out += "q ";
    AppendPdfNum(out, w);
    out += " 0 0 ";
    AppendPdfNum(out, h);
    out += ' ';
    AppendPdfPoint(out, x, FlipRectY(PageHeight, y, h));
    out += " cm /Im";
    out += std::to_string(index);
    out += " Do Q\n";
}

TPdfField& TPdfDocument::AddTextField(std::u16string_view name, float x, float y, float w,
                                      float h) {
    // Without a page FCurIndex would be -1 and the field would belong to no page.
    if (FCur == nullptr) AddPage();
    auto field = std::make_unique<TPdfField>();
    field->Name = std::u16string(name);
    field->X = x;
    // Kept measured from the top, unlike drawn content, which is flipped at once.
    field->Y = y;
    field->W = w;
    field->H = h;
    field->Page = FCurIndex;
    FFields.push_back(std::move(field));
    // Taken from the list because the local pointer is null after the move. The field is a
    // separate heap object, so the reference survives growth of FFields.
    return *FFields.back();
}

} // namespace varnet
