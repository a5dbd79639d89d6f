// The layout engine of the report: report creation and run, text wrapping with tab stops and
// over-long words, picture lines, block pagination with its keep rules, and line drawing.

#include "report/report.h"

#include "model/model_text.h"
#include "model/text_util.h"

#include <algorithm>
#include <cmath>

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
        const TPdfFont font = TReport::FontOf(style);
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
constexpr float kOZMinSize = 5;

// Long ordinal numbers would run into the description column: they are set smaller, and
// shortened only when even the smallest size does not fit.
void DrawOZ(TPdfDocument& pdf, float x, float y, std::u16string_view oz, TPdfFont font,
            float size) {
    if (oz.empty()) return;
    const float w = TPdfDocument::TextWidth(oz, font, size);
    if (w <= kOZRoom) {
        pdf.TextOut(x, y, oz, font, size, 0);
        return;
    }
    const float smaller = std::max(kOZMinSize, size * kOZRoom / w);
    pdf.TextOut(x, y, TPdfDocument::FitText(oz, font, smaller, kOZRoom), font, smaller, 0);
}

TRunStyle Union(TRunStyle a, TRunStyle b) {
    for (auto i : {rsBold, rsItalic, rsUnderline})
        if (b.Has(i)) a.Include(i);
    return a;
}

} // namespace

TReport::TReport(const TGaebDoc& aDoc, std::u16string_view aSource, bool aFormular)
    : Pdf(std::make_unique<TPdfDocument>()), Doc(&aDoc), SourceName(aSource) {
    Prices = Doc->HasPrices();
    // A bill that carries any price is always printed static.
    FormMode = aFormular && !Prices;
    Cur = Doc->Waehrung.empty() ? std::u16string(u"EUR") : Doc->Waehrung;
    DPText = PhaseName(Doc->DP);
    if (!Doc->DP.empty()) DPText += u" (DA " + Doc->DP + u")";
}

TReport::~TReport() = default;

void TReport::Execute(std::u16string_view fileName) {
    Layout();
    Pdf->SaveToFile(fileName);
}

void TReport::Layout() {
    Pdf->Title = std::u16string(Trim(u"LV " + Doc->LVName + u" " + Doc->LVBez));
    Pdf->Subject = std::u16string(Trim(Doc->PrjBez + u" " + DPText));
    Pdf->Creator = u"Varnet der Brisoll";
    NewPage();
    DrawCover();
    DrawRemarks();
    DrawItems(Doc->Items, 0);
    DrawSummary();
    FlushHeading();
    DrawFooters();
}

void TReport::NewPage() {
    Pdf->AddPage();
    DrawPageHeader();
    Y = kBodyTop;
}

TPdfFont TReport::FontOf(TRunStyle style) {
    bool b = style.Has(rsBold), i = style.Has(rsItalic);
    if (b && i) return pfBoldItalic;
    if (b) return pfBold;
    if (i) return pfItalic;
    return pfRegular;
}

std::u16string TReport::FmtMoney(double value) {
    return FormatGrouped(value, 2);
}
std::u16string TReport::FmtQty(double value) {
    return FormatGrouped(value, 3);
}

void TReport::LayoutRuns(std::span<const TRun> runs, float x, float w, float size,
                         TRunStyle extraStyle, TLines& lines, std::u16string& pendingOZ) {
    TRunLayout layout(x, w, size, lines, pendingOZ);
    for (const TRun& run : runs)
        layout.Run(run.Text, Union(run.Style, extraStyle));
    layout.FlushLine();
}

void TReport::LayoutText(std::u16string_view text, TRunStyle style, float x, float w, float size,
                         TLines& lines, std::u16string& pendingOZ) {
    TRun run{std::u16string(text), style};
    LayoutRuns(std::span<const TRun>(&run, 1), x, w, size, TRunStyle{}, lines, pendingOZ);
}

void TReport::LayoutParas(std::span<const TRichPara> paras, float x, float w, float size,
                          TLines& lines, std::u16string& pendingOZ) {
    for (const TRichPara& p : paras) {
        if (p.ImgKind == ikNone) {
            LayoutRuns(p.Runs, x, w, size, TRunStyle{}, lines, pendingOZ);
            continue;
        }
        std::int32_t pxW = 0, pxH = 0;
        std::int32_t idx = Pdf->AddImage(p.ImgKind, p.ImgData, pxW, pxH);
        if (idx < 0) {
            LayoutText(u"[Grafik nicht darstellbar]", TRunStyle{rsItalic}, x, w, size, lines,
                       pendingOZ);
            continue;
        }
        double iw = p.ImgW, ih = p.ImgH;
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

void TReport::FlushHeading() {
    if (PendingHead.empty()) return;
    TLines head;
    head.swap(PendingHead);
    EmitLines(head, false);
}

void TReport::EmitBlock(const TLines& lines, bool keepTogether) {
    if (!PendingHead.empty() && !lines.empty() && Y > kTopSlack) {
        // Would the block, drawn below the heading, move to the next page or leave its first
        // line(s) behind? Then the heading goes along rather than stand alone at the foot.
        const double below = Y + SumH(PendingHead);
        const double total = SumH(lines);
        const bool movesWhole = below + total > kBodyBottom && total <= kBodyHeight &&
                                (keepTogether || kBodyBottom - below < 0.3 * kBodyHeight);
        if (movesWhole || below + FirstNeed(lines) > kBodyBottom) NewPage();
    }
    FlushHeading();
    EmitLines(lines, keepTogether);
}

void TReport::EmitLines(const TLines& lines, bool keepTogether) {
    const double total = SumH(lines);
    // A block that fits on an empty page moves whole when asked to stay together or when
    // less than 30 % of the body is left; otherwise it starts here and breaks line by line.
    if (Y + total > kBodyBottom && total <= kBodyHeight &&
        (keepTogether || kBodyBottom - Y < 0.3 * kBodyHeight))
        NewPage();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TLL& l = lines[i];
        double need = l.H;
        if (i == 0 && lines.size() >= 2) need += lines[1].H; // no first line alone at a foot
        if (i + 1 < lines.size() && lines[i + 1].Kind == lkQty) need += lines[i + 1].H;
        if (Y + need > kBodyBottom && Y > kTopSlack) NewPage();
        if (l.Kind == lkGap && Y <= kTopSlack) continue; // no gap at the top of a page
        DrawLine(l);
        Y = static_cast<float>(static_cast<double>(Y) + l.H);
    }
}

void TReport::DrawLine(const TLL& l) {
    TPdfDocument& pdf = *Pdf;
    switch (l.Kind) {
    case lkHead:
        pdf.FillRect(41, Y, 513, l.H, 0.9f);
        [[fallthrough]];
    case lkText: {
        float y = static_cast<float>(Y + (l.H - l.Size * 1.28) / 2 + l.Size);
        pdf.TextOut(45, y, l.Lbl, pfRegular, 8, 0.4f);
        DrawOZ(pdf, 45, y, l.OZ, pfBold, l.Size);
        for (const TSeg& s : l.Segs)
            pdf.TextOut(s.X, y, s.Text, FontOf(s.Style), l.Size, 0, s.Style.Has(rsUnderline));
        break;
    }
    case lkImage:
        DrawOZ(pdf, 45, Y + 9, l.OZ, pfBold, 9);
        pdf.DrawImage(l.Img, l.ImgX, Y + 3, l.ImgW, l.ImgH);
        break;
    case lkQty: {
        float y = Y + 13;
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
        DrawLineFields(l, y, 9);
        break;
    }
    case lkGap:
        break;
    case lkSum:
    case lkTotal: {
        const bool total = l.Kind == lkTotal;
        const float s = total ? 10 : 9;
        const float y = Y + 5 + s;
        pdf.TextOut(100, y, l.Lbl, pfBold, s, 0);
        DrawLineFields(l, y, s);
        if (!l.GP.empty()) {
            pdf.Line(465, Y + 1, 550, Y + 1, total ? 0.9f : 0.5f, 0);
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
    case lkRow: {
        const TPdfFont f = l.Bold ? pfBold : pfRegular;
        const float y = Y + 12;
        DrawOZ(pdf, 45 + l.Indent, y, l.OZ, f, 9);
        pdf.TextOut(100 + l.Indent, y, TPdfDocument::FitText(l.Lbl, f, 9, 355 - l.Indent), f, 9, 0);
        pdf.TextRight(550, y, l.GP, f, 9, 0);
        if (l.GP.empty() && l.Blank) pdf.Line(460, y + 2, 550, y + 2, 0.5f, 0.45f);
        DrawLineFields(l, y, 9);
        if (!l.Blank) pdf.Line(45, Y + l.H, 550, Y + l.H, 0.2f, 0.75f);
        break;
    }
    }
}

} // namespace varnet
