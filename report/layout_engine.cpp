// The layout engine: text wrapping with tab stops and over-long words, picture lines, headings,
// block pagination with its keep rules, and line drawing.

#include "report/layout_engine.h"

#include "report/form_fields.h"

#include "pdf/font_metrics.h"

#include "model/model_text.h"
#include "model/text_util.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace varnet {

namespace {

// Above this length a character-broken word is measured incrementally, so a huge run of
// zero-width characters cannot make the breaking quadratic.
constexpr std::size_t kExactMeasureLimit = 512;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The working state of one LayoutRuns call.
class TRunLayout {
  public:
    TRunLayout(float x, float w, float size, TLines& lines, std::u16string& pendingOZ)
        : FX(x), FW(w), FSize(size), FLines(lines), FPendingOZ(pendingOZ) {}

    void Run(std::u16string_view text, TRunStyle style) {
        const TPdfFont font = FontOf(style);
        std::size_t i = 0;
        while (i < text.size()) {
            char16_t c = text[i];
            if (c == u'\t') {
                Tab();
                ++i;
            } else if (c == u' ') {
                std::size_t j = text.find_first_not_of(u' ', i);
                if (j == std::u16string_view::npos) j = text.size();
                Spaces(text.substr(i, j - i), style, font);
                i = j;
            } else {
                std::size_t j = text.find_first_of(u" \t", i);
                if (j == std::u16string_view::npos) j = text.size();
                AddWord(text.substr(i, j - i), style, font);
                i = j;
            }
        }
    }

    void FlushLine() {
        TLL l;
        l.Kind = lkText;
        l.Size = FSize;
        l.H = static_cast<float>(static_cast<double>(FSize) * 1.28);
        l.Segs = std::move(FSegs);
        l.OZ = std::move(FPendingOZ);
        FPendingOZ.clear();
        FLines.push_back(std::move(l));
        FSegs.clear();
        FCursor = 0;
        FJoinable = false;
    }

  private:
    void Tab() {
        double t = (std::floor(static_cast<double>(FCursor) / kTabStop) + 1) * kTabStop;
        if (t > FW) {
            FlushLine();
            FWrapped = true;
        } else {
            FCursor = static_cast<float>(t);
            FJoinable = false;
        }
    }

    void Spaces(std::u16string_view spaces, TRunStyle style, TPdfFont font) {
        if (FWrapped && FCursor == 0) return; // no indent on continuation lines
        float w = TPdfDocument::TextWidth(spaces, font, FSize);
        if (static_cast<double>(FCursor) + w > FW) return; // trailing spaces that do not fit
        if (!FSegs.empty()) {
            AddSeg(spaces, style, w);
        } else {
            // Leading spaces indent the first word.
            FCursor = static_cast<float>(static_cast<double>(FCursor) + w);
            FJoinable = false;
        }
    }

    void AddWord(std::u16string_view word, TRunStyle style, TPdfFont font) {
        float w = TPdfDocument::TextWidth(word, font, FSize);
        if (FCursor > 0 && static_cast<double>(FCursor) + w > FW) {
            FlushLine();
            FWrapped = true;
        }
        if (w <= FW) {
            AddSeg(word, style, w);
            return;
        }
        // Wider than the column: break by characters, never clip. The first character always
        // goes onto the line, even when it alone is wider than the column.
        std::u16string acc;
        float accW = 0;
        std::size_t i = 0;
        while (i < word.size()) {
            std::size_t n = 1;
            if (IsHighSurrogate(word[i]) && i + 1 < word.size() && IsLowSurrogate(word[i + 1]))
                n = 2; // keep a surrogate pair together
            std::u16string_view c = word.substr(i, n);
            if (!acc.empty()) {
                float withC;
                if (acc.size() < kExactMeasureLimit) {
                    std::u16string probe = acc;
                    probe += c;
                    withC = TPdfDocument::TextWidth(probe, font, FSize);
                } else {
                    withC = accW + TPdfDocument::TextWidth(c, font, FSize);
                }
                if (static_cast<double>(FCursor) + withC > FW) {
                    AddSeg(acc, style, Measure(acc, accW, font));
                    FlushLine();
                    FWrapped = true;
                    acc.clear();
                    accW = 0;
                }
            }
            acc += c;
            accW += TPdfDocument::TextWidth(c, font, FSize);
            i += n;
        }
        if (!acc.empty()) AddSeg(acc, style, Measure(acc, accW, font));
    }

    float Measure(const std::u16string& acc, float accW, TPdfFont font) const {
        return acc.size() < kExactMeasureLimit ? TPdfDocument::TextWidth(acc, font, FSize) : accW;
    }

    void AddSeg(std::u16string_view text, TRunStyle style, float w) {
        if (FJoinable && !FSegs.empty() && FSegs.back().Style == style) {
            FSegs.back().Text += text;
        } else {
            FSegs.push_back(TSeg{std::u16string(text), style,
                                 static_cast<float>(static_cast<double>(FX) + FCursor)});
        }
        FCursor = static_cast<float>(static_cast<double>(FCursor) + w);
        FJoinable = true;
    }

    float FX, FW, FSize;
    TLines& FLines;
    std::u16string& FPendingOZ;
    std::vector<TSeg> FSegs;
    float FCursor = 0;
    bool FWrapped = false;
    bool FJoinable = false;
};

// Room of the OZ column: from its left edge to just before the description column.
constexpr float kOZRoom = 53;
// Smaller than this is hard to read on paper: a longer OZ goes onto two lines instead.
constexpr float kOZMinSize = 7;

// Two lines of an OZ sit this far apart, in multiples of their size.
constexpr float kOZLineSpacing = 1.05f;
// Twice the width, in font units, that fits the room at the smallest size: an OZ wider than
// this goes onto two lines at that size whatever its length, so it is measured no further.
// Every position under an area repeats the area's number, which may be as long as a damaged
// file makes it.
constexpr std::int64_t kOZMeasureLimit = static_cast<std::int64_t>(2 * kOZRoom * 1000 / kOZMinSize);

// Where a long OZ breaks: after the last separator that leaves a first line fitting at the
// smallest size; a number without separators breaks where the room ends.
std::size_t OZBreak(std::u16string_view oz, TPdfFont font) {
    // Measured once and only as far as the room goes: measuring each prefix anew made a
    // number of a few hundred thousand characters (no bill has one, a damaged file may) take
    // minutes. Prefixes past the list are wider than the room.
    const std::vector<std::int64_t> prefix = PrefixWidthUnits(oz, font, kOZMeasureLimit);
    const auto fitsRoom = [&](std::size_t length) {
        return length < prefix.size() && WidthOfUnits(prefix[length], kOZMinSize) <= kOZRoom;
    };
    std::size_t best = 0;
    for (std::size_t i = 1; i < std::min(oz.size(), prefix.size()); ++i) {
        const char16_t c = oz[i - 1];
        if ((c == u'.' || c == u' ' || c == u'-' || c == u'/') && fitsRoom(i)) best = i;
    }
    if (best > 0) return best;
    std::size_t fits = 1;
    while (fits < oz.size() && fitsRoom(fits + 1))
        ++fits;
    return fits;
}

// Long ordinal numbers would run into the description column: they are set smaller, down to
// kOZMinSize, then on two lines, and shortened only when two lines do not hold them either.
void DrawOZ(TPdfDocument& pdf, float x, float y, std::u16string_view oz, TPdfFont font,
            float size) {
    const TOZSetting set = SetOZ(oz, font, size);
    pdf.TextOut(x, y, set.First, font, set.Size, 0);
    if (!set.Second.empty())
        pdf.TextOut(x, y + set.Size * kOZLineSpacing, set.Second, font, set.Size, 0);
}

TRunStyle Union(TRunStyle a, TRunStyle b) {
    for (auto i : {rsBold, rsItalic, rsUnderline})
        if (b.Has(i)) a.Include(i);
    return a;
}

} // namespace

TOZSetting SetOZ(std::u16string_view oz, TPdfFont font, float size) {
    if (oz.empty()) return {};
    const auto width = [&](std::u16string_view s) {
        return WidthOfUnits(TextWidthUnits(s, font, kOZMeasureLimit), size);
    };
    const float w = width(oz);
    if (w <= kOZRoom) return {size, std::u16string(oz), {}};
    if (const float smaller = size * kOZRoom / w; smaller >= kOZMinSize)
        return {smaller, TPdfDocument::FitText(oz, font, smaller, kOZRoom), {}};
    const std::size_t cut = OZBreak(oz, font);
    const std::u16string_view first = oz.substr(0, cut), second = oz.substr(cut);
    const float wide = std::max(width(first), width(second));
    const float two = std::clamp(size * kOZRoom / wide, kOZMinSize, size);
    return {two, TPdfDocument::FitText(first, font, two, kOZRoom),
            TPdfDocument::FitText(second, font, two, kOZRoom)};
}

float OZSecondLine(std::u16string_view oz, TPdfFont font, float size) {
    const TOZSetting set = SetOZ(oz, font, size);
    return set.Second.empty() ? 0 : set.Size * kOZLineSpacing;
}

TPdfFont FontOf(TRunStyle style) {
    bool b = style.Has(rsBold), i = style.Has(rsItalic);
    if (b && i) return pfBoldItalic;
    if (b) return pfBold;
    if (i) return pfItalic;
    return pfRegular;
}

TLayoutEngine::TLayoutEngine(const TReportFacts& aFacts)
    : FFacts(&aFacts), FPdf(std::make_unique<TPdfDocument>()) {}

TLayoutEngine::~TLayoutEngine() = default;

void TLayoutEngine::NewPage() {
    FPdf->AddPage();
    DrawPageHeader();
    FY = kBodyTop;
}

void TLayoutEngine::LayoutRuns(std::span<const TRun> runs, float x, float w, float size,
                               TRunStyle extraStyle, TLines& lines, std::u16string& pendingOZ) {
    TRunLayout layout(x, w, size, lines, pendingOZ);
    for (const TRun& run : runs)
        layout.Run(run.Text, Union(run.Style, extraStyle));
    layout.FlushLine();
}

namespace {
// Each list level indents by this much; the mark stands in the indent of its level.
constexpr float kListIndent = 16;
// Deeper lists are indented no further, so the text keeps a usable width.
constexpr std::int32_t kMaxListIndentLevels = 6;
} // namespace

// A list paragraph with a hanging indent: the text and its wrapped lines stand at the
// level's indent, the mark to the left of the first line.
void TLayoutEngine::LayoutListPara(const TRichPara& p, float x, float w, float size, TLines& lines,
                                   std::u16string& pendingOZ) {
    const float indent =
        kListIndent * static_cast<float>(std::min(p.ListLevel, kMaxListIndentLevels));
    const std::size_t first = lines.size();
    LayoutRuns(p.Runs, x + indent, w - indent, size, TRunStyle{}, lines, pendingOZ);
    if (p.ListMark.empty() || lines.size() == first) return;
    // A mark wider than the indent (a long number) pushes nothing: it is cut to fit.
    const float room = kListIndent - 3;
    const std::u16string mark = TPdfDocument::FitText(p.ListMark, pfRegular, size, room);
    std::vector<TSeg>& segs = lines[first].Segs;
    segs.insert(segs.begin(), TSeg{mark, TRunStyle{}, x + indent - kListIndent});
}

void TLayoutEngine::LayoutText(std::u16string_view text, TRunStyle style, float x, float w,
                               float size, TLines& lines, std::u16string& pendingOZ) {
    TRun run{std::u16string(text), style};
    LayoutRuns(std::span<const TRun>(&run, 1), x, w, size, TRunStyle{}, lines, pendingOZ);
}

void TLayoutEngine::LayoutParas(std::span<const TRichPara> paras, float x, float w, float size,
                                TLines& lines, std::u16string& pendingOZ) {
    for (const TRichPara& p : paras) {
        if (!p.TableRows.empty()) {
            LayoutTable(p, x, w, size, lines, pendingOZ);
            continue;
        }
        if (p.ImgKind == ikNone && p.ListLevel > 0) {
            LayoutListPara(p, x, w, size, lines, pendingOZ);
            continue;
        }
        if (p.ImgKind == ikNone) {
            LayoutRuns(p.Runs, x, w, size, TRunStyle{}, lines, pendingOZ);
            continue;
        }
        std::int32_t pxW = 0, pxH = 0;
        std::int32_t idx = FPdf->AddImage(p.ImgKind, p.ImgData, pxW, pxH);
        if (idx < 0) {
            LayoutText(u"[Grafik nicht darstellbar]", TRunStyle{rsItalic}, x, w, size, lines,
                       pendingOZ);
            continue;
        }
        double iw = p.ImgW, ih = p.ImgH;
        // One side given (a width alone, as XML texts often do): the other keeps the
        // picture's proportions.
        if (std::isfinite(iw) && iw > 0 && ih == 0 && pxW > 0) ih = iw * pxH / pxW;
        if (std::isfinite(ih) && ih > 0 && iw == 0 && pxH > 0) iw = ih * pxW / pxH;
        // A size missing, zero or unusable in the source: 0.75 points per pixel.
        if (!(iw > 0 && ih > 0 && std::isfinite(iw) && std::isfinite(ih))) {
            iw = pxW * 0.75;
            ih = pxH * 0.75;
        }
        if (iw > w) {
            ih = ih * w / iw;
            iw = w;
        }
        if (ih > kMaxImageH) {
            iw = iw * kMaxImageH / ih;
            ih = kMaxImageH;
        }
        TLL l;
        l.Kind = lkImage;
        l.Img = idx;
        l.ImgX = x;
        l.ImgW = static_cast<float>(iw);
        l.ImgH = static_cast<float>(ih);
        l.H = static_cast<float>(static_cast<double>(l.ImgH) + 6);
        l.Size = size;
        l.OZ = std::move(pendingOZ);
        pendingOZ.clear();
        lines.push_back(std::move(l));
    }
}

namespace {

double SumH(const TLines& lines) {
    double total = 0;
    for (const TLL& l : lines)
        total += l.H;
    return total;
}

// The room the first line of a block asks for: itself, the line after it, and a quantity
// line that must not be separated from it.
double FirstNeed(const TLines& lines) {
    if (lines.empty()) return 0;
    double need = lines[0].H;
    if (lines.size() >= 2) need += lines[1].H;
    if (lines.size() >= 2 && lines[1].Kind == lkQty) need += lines[1].H;
    return need;
}

} // namespace

void TLayoutEngine::AddHeading(std::u16string_view oz, std::u16string_view text, float size,
                               std::int32_t outlineLevel) {
    TLines lines;
    std::u16string pending(oz);
    LayoutText(text, TRunStyle{rsBold}, kTextX, kTextW, size, lines, pending);
    double total = 0;
    for (const TLL& l : FPendingHead)
        total += l.H; // a heading right above this one
    for (TLL& l : lines) {
        l.Kind = lkHead;
        l.H = static_cast<float>(size * 1.28 + 5);
        total += l.H;
    }
    // An OZ on two lines needs a taller first line: the grey band must hold both.
    if (const float extra = OZSecondLine(oz, pfBold, size); extra > 0) {
        lines.front().H += extra;
        total += extra;
    }
    if (outlineLevel >= 0) {
        lines.front().Mark = static_cast<std::int32_t>(FMarks.size());
        FMarks.push_back(TPageMark{std::u16string(oz), std::u16string(text), outlineLevel, -1, 0});
    }
    // A heading needs 60 points of room below it; at the top of a page a new page would only
    // add an empty one.
    if (FY + total + 60 > kBodyBottom && FY > kTopSlack) NewPage();
    // Drawn with the block that follows it, so that both can move to the next page together;
    // the 7 points below it travel as a gap line.
    for (TLL& l : lines)
        FPendingHead.push_back(std::move(l));
    FPendingHead.push_back(MakeLine(lkGap, 7));
}

void TLayoutEngine::FlushHeading() {
    if (FPendingHead.empty()) return;
    TLines head;
    head.swap(FPendingHead);
    EmitLines(head, false, nullptr);
}

void TLayoutEngine::EmitBlock(const TLines& lines, bool keepTogether,
                              const TContinuation* continued) {
    if (!FPendingHead.empty() && !lines.empty() && FY > kTopSlack) {
        // Would the block, drawn below the heading, move to the next page or leave its first
        // line(s) behind? Then the heading goes along rather than stand alone at the foot.
        const double below = FY + SumH(FPendingHead);
        const double total = SumH(lines);
        const bool movesWhole = below + total > kBodyBottom && total <= kBodyHeight &&
                                (keepTogether || kBodyBottom - below < 0.3 * kBodyHeight);
        if (movesWhole || below + FirstNeed(lines) > kBodyBottom) NewPage();
    }
    FlushHeading();
    EmitLines(lines, keepTogether, continued);
}

void TLayoutEngine::EmitLines(const TLines& lines, bool keepTogether,
                              const TContinuation* continued) {
    const double total = SumH(lines);
    // A block that fits on an empty page moves whole when asked to stay together or when
    // less than 30 % of the body is left; otherwise it starts here and breaks line by line.
    if (FY + total > kBodyBottom && total <= kBodyHeight &&
        (keepTogether || kBodyBottom - FY < 0.3 * kBodyHeight))
        NewPage();
    // Below this the page holds something already; a continuation line does not count.
    double topSlack = kTopSlack;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TLL& l = lines[i];
        double need = l.H;
        if (i == 0 && lines.size() >= 2) need += lines[1].H; // no first line alone at a foot
        if (i + 1 < lines.size() && lines[i + 1].Kind == lkQty) need += lines[i + 1].H;
        if (FY + need > kBodyBottom && FY > topSlack) {
            NewPage();
            topSlack = kTopSlack;
            if (continued && i > 0) {
                DrawContinuation(*continued);
                topSlack = static_cast<double>(FY) + 0.1;
            }
        }
        if (l.Kind == lkGap && FY <= topSlack) continue; // no gap at the top of a page
        if (l.Mark >= 0) {
            TPageMark& mark = FMarks[static_cast<std::size_t>(l.Mark)];
            mark.Page = FPdf->PageCount() - 1;
            mark.Y = FY;
        }
        DrawLine(l);
        FY = static_cast<float>(static_cast<double>(FY) + l.H);
    }
}

namespace {
constexpr std::u16string_view kContinued = u" (Fortsetzung)";
constexpr float kContinuationSize = 9;
constexpr float kContinuationGray = 0.35f;
} // namespace

// The OZ and short text of the position, so that a page starting inside its text says whose
// text it is.
void TLayoutEngine::DrawContinuation(const TContinuation& continued) {
    const float y = static_cast<float>(FY + kContinuationSize);
    const TOZSetting oz = SetOZ(continued.OZ, pfBold, kContinuationSize);
    FPdf->TextOut(45, y, oz.First, pfBold, oz.Size, kContinuationGray);
    const float room =
        kTextW - TPdfDocument::TextWidth(kContinued, pfItalic, kContinuationSize) - 2;
    std::u16string text =
        TPdfDocument::FitText(continued.Text, pfItalic, kContinuationSize, room) +
        std::u16string(continued.Text.empty() ? kContinued.substr(1) : kContinued);
    FPdf->TextOut(kTextX, y, text, pfItalic, kContinuationSize, kContinuationGray);
    if (!oz.Second.empty())
        FPdf->TextOut(45, y + OZSecondLine(continued.OZ, pfBold, kContinuationSize), oz.Second,
                      pfBold, oz.Size, kContinuationGray);
    FY = static_cast<float>(static_cast<double>(FY) + kContinuationSize * 1.28 + 4 +
                            OZSecondLine(continued.OZ, pfBold, kContinuationSize));
}

void TLayoutEngine::AddMark(std::int32_t page, float y, std::u16string_view text,
                            std::int32_t level) {
    InsertMark(FMarks.size(), page, y, text, level);
}

void TLayoutEngine::InsertMark(std::size_t index, std::int32_t page, float y,
                               std::u16string_view text, std::int32_t level) {
    FMarks.insert(FMarks.begin() + static_cast<std::ptrdiff_t>(std::min(index, FMarks.size())),
                  TPageMark{{}, std::u16string(text), level, page, y});
}

void TLayoutEngine::InsertPages(std::int32_t at, std::int32_t count) {
    const std::int32_t current = FPdf->PageCount() - 1;
    FPdf->InsertPages(at, count);
    for (TPageMark& m : FMarks)
        if (m.Page >= at) m.Page += count;
    for (std::int32_t k = 0; k < count; ++k) {
        FPdf->SelectPage(at + k);
        DrawPageHeader();
    }
    FPdf->SelectPage(current + count);
}

void TLayoutEngine::Restart() {
    // The second layout starts on blank pages; the bill a form carries and the threads granted
    // go with them.
    std::optional<TPdfEmbeddedFile> embedded = std::move(FPdf->EmbeddedFile);
    const unsigned helperThreads = FPdf->HelperThreads;
    FPdf = std::make_unique<TPdfDocument>();
    FPdf->EmbeddedFile = std::move(embedded);
    FPdf->HelperThreads = helperThreads;
    FY = 0;
    FPendingHead.clear();
    FMarks.clear();
}

void TLayoutEngine::DrawLinesOnPage(std::int32_t page, float y, const TLines& lines) {
    const std::int32_t current = FPdf->PageCount() - 1;
    const float cursor = FY;
    FPdf->SelectPage(page);
    FY = y;
    for (const TLL& l : lines) {
        DrawLine(l);
        FY = static_cast<float>(static_cast<double>(FY) + l.H);
    }
    FPdf->SelectPage(current);
    FY = cursor;
}

void TLayoutEngine::WriteOutline() {
    for (const TPageMark& m : FMarks) {
        if (m.Page < 0) continue;
        std::u16string title = m.OZ.empty() ? m.Text : m.OZ + u" " + m.Text;
        FPdf->Outline.push_back(TPdfOutlineEntry{std::move(title), m.Level, m.Page, m.Y});
    }
}

namespace {
// A figure that differs from the one the file stores gets a mark in the right margin.
void DrawDifference(TPdfDocument& pdf, const TLL& l, float y) {
    if (l.Differs) pdf.TextOut(555, y, u"!", pfBold, 10, 0);
}
} // namespace

void TLayoutEngine::DrawLine(const TLL& l) {
    TPdfDocument& pdf = *FPdf;
    switch (l.Kind) {
    case lkHead:
        pdf.FillRect(41, FY, 513, l.H, 0.9f);
        [[fallthrough]];
    case lkText: {
        float y = static_cast<float>(FY + (l.H - l.Size * 1.28) / 2 + l.Size);
        pdf.TextOut(45, y, l.Lbl, pfRegular, 8, 0.4f);
        DrawOZ(pdf, 45, y, l.OZ, pfBold, l.Size);
        for (const TSeg& s : l.Segs)
            pdf.TextOut(s.X, y, s.Text, FontOf(s.Style), l.Size, 0, s.Style.Has(rsUnderline));
        break;
    }
    case lkImage:
        DrawOZ(pdf, 45, FY + 9, l.OZ, pfBold, 9);
        pdf.DrawImage(l.Img, l.ImgX, FY + 3, l.ImgW, l.ImgH);
        break;
    case lkQty: {
        float y = FY + 13;
        DrawOZ(pdf, 45, y, l.OZ, pfBold, 9);
        pdf.TextOut(100, y, TPdfDocument::FitText(l.Lbl, pfItalic, 8, 182), pfItalic, 8, 0.3f);
        pdf.TextRight(352, y, l.Menge, pfRegular, 9, 0);
        pdf.TextOut(358, y, l.ME, pfRegular, 9, 0);
        pdf.TextRight(455, y, l.EP, pfRegular, 9, 0);
        if (l.EP.empty() && l.Blank) pdf.Line(385, y + 1.5f, 455, y + 1.5f, 0.5f, 0.45f);
        if (l.NoGP) {
            pdf.TextRight(550, y, u"nur EP", pfItalic, 8, 0.3f);
        } else {
            pdf.TextRight(550, y, l.GP, pfRegular, 9, 0);
            if (l.GP.empty() && l.Blank) pdf.Line(470, y + 1.5f, 550, y + 1.5f, 0.5f, 0.45f);
        }
        DrawDifference(pdf, l, y);
        DrawLineFields(pdf, l, y, 9);
        break;
    }
    case lkTableRow: {
        DrawOZ(pdf, 45, FY + l.Segs.front().DY, l.OZ, pfBold, l.Size);
        for (const TSeg& s : l.Segs)
            if (!s.Text.empty())
                pdf.TextOut(s.X, FY + s.DY, s.Text, FontOf(s.Style), l.Size, 0,
                            s.Style.Has(rsUnderline));
        if (l.Grid && l.CellEdges.size() >= 2) {
            const float left = l.CellEdges.front(), right = l.CellEdges.back();
            if (!l.OpenTop) pdf.Line(left, FY, right, FY, 0.5f, 0);
            if (!l.OpenBottom) pdf.Line(left, FY + l.H, right, FY + l.H, 0.5f, 0);
            for (float edge : l.CellEdges)
                pdf.Line(edge, FY, edge, FY + l.H, 0.5f, 0);
        }
        break;
    }
    case lkGap:
        break;
    case lkSum:
    case lkTotal: {
        const bool total = l.Kind == lkTotal;
        const float s = total ? 10 : 9;
        const float y = FY + 5 + s;
        pdf.TextOut(100, y, l.Lbl, pfBold, s, 0);
        DrawDifference(pdf, l, y);
        DrawLineFields(pdf, l, y, s);
        if (!l.GP.empty()) {
            pdf.Line(465, FY + 1, 550, FY + 1, total ? 0.9f : 0.5f, 0);
            pdf.TextRight(550, y, l.GP, pfBold, s, 0);
            if (total) {
                pdf.Line(465, y + 4, 550, y + 4, 0.5f, 0);
                pdf.Line(465, y + 5.5f, 550, y + 5.5f, 0.5f, 0);
            }
        } else if (l.Blank) {
            pdf.Line(460, y + 2, 550, y + 2, total ? 0.8f : 0.5f, 0.3f);
            if (total) pdf.Line(460, y + 4, 550, y + 4, 0.8f, 0.3f);
        }
        break;
    }
    case lkComplement: {
        const float y = FY + 12;
        const float labelW = kComplementFieldX - 6 - kTextX;
        pdf.TextOut(kTextX, y, TPdfDocument::FitText(l.Lbl, pfItalic, 8, labelW), pfItalic, 8,
                    0.3f);
        DrawLineFields(pdf, l, y, 9);
        break;
    }
    case lkRow: {
        const TPdfFont f = l.Bold ? pfBold : pfRegular;
        const float y = FY + 12;
        DrawOZ(pdf, 45 + l.Indent, y, l.OZ, f, 9);
        pdf.TextOut(100 + l.Indent, y, TPdfDocument::FitText(l.Lbl, f, 9, 355 - l.Indent), f, 9, 0);
        pdf.TextRight(550, y, l.GP, f, 9, 0);
        if (l.GP.empty() && l.Blank) pdf.Line(460, y + 2, 550, y + 2, 0.5f, 0.45f);
        DrawLineFields(pdf, l, y, 9);
        if (!l.Blank) pdf.Line(45, FY + l.H, 550, FY + l.H, 0.2f, 0.75f);
        break;
    }
    }
}

} // namespace varnet
