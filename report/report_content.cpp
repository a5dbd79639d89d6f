// What the report prints, in order: cover block, preliminary remarks, the item tree with its
// sums and quantity lines, the summary with totals and signature block, and the notes on what
// the file holds that the print does not show as written.

#include "report/report.h"

#include "report/report_format.h"

#include "model/bill_numbers.h"
#include "model/model_text.h"
#include "model/text_util.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace varnet {

TReport::TReport(const TGaebDoc& aDoc, std::u16string_view aSource, bool aFormular)
    : FFacts(aDoc, aSource, aFormular), FLayout(FFacts), FForm(FFacts.FormMode),
      FChecks(CheckStoredTotals(aDoc)) {
    // The first difference of a figure wins, as the list is in document order.
    for (const TAmountCheck& c : FChecks)
        FCheckIndex.emplace(std::pair<std::u16string_view, std::u16string_view>(c.Where, c.What),
                            &c);
}

void TReport::Execute(std::u16string_view fileName) {
    DrawAll();
    FLayout.Pdf().SaveToFile(fileName);
}

void TReport::SetHelperThreads(unsigned count) {
    FLayout.Pdf().HelperThreads = count;
}

void TReport::EmbedSource(std::vector<std::uint8_t> bytes) {
    if (!FFacts.FormMode || bytes.empty()) return;
    // Below this a thread of its own costs more than it saves.
    constexpr std::size_t kCompressBesideFrom = 256 * 1024;
    auto held = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    auto compress = [name = FFacts.SourceName](std::shared_ptr<std::vector<std::uint8_t>> data) {
        TPdfEmbeddedFile file(name, u"Leistungsverzeichnis, aus dem dieses Formular erstellt wurde",
                              *data);
        data.reset(); // the bill's bytes go as soon as they are compressed
        return file;
    };
    if (held->size() >= kCompressBesideFrom && FLayout.Pdf().HelperThreads > 0) {
        try {
            FSourceBeingCompressed = std::async(std::launch::async, compress, held);
            return;
        } catch (const std::system_error&) {
            // No thread to be had: compressed here.
        }
    }
    FLayout.Pdf().EmbeddedFile.emplace(compress(std::move(held)));
}

void TReport::DrawAll() {
    // Bookmarks and contents are there to find the areas: a bill without areas has neither.
    const bool hasArea =
        std::ranges::any_of(Doc().Items, [](const auto& item) { return item->Kind == gkBereich; });
    if (hasArea) {
        DrawWithContents();
        FLayout.WriteOutline();
    } else {
        DrawPages(0, false);
    }
    FLayout.DrawFooters();
    if (FSourceBeingCompressed.valid())
        FLayout.Pdf().EmbeddedFile.emplace(FSourceBeingCompressed.get());
}

namespace {
// Whether a bill has at least `count` items, counted only that far.
bool HasItems(const TItemList& list, std::size_t& count) {
    for (const auto& item : list) {
        if (count == 0 || --count == 0) return true;
        if (HasItems(item->Children, count)) return true;
    }
    return false;
}
} // namespace

void TReport::DrawWithContents() {
    // A long bill gets a table of contents on pages of its own after the cover, with the bill
    // going on from the page after them. A bill of many items is laid out that way once, and
    // the contents' pages are put in once the headings, and so the number of pages they take,
    // are known: the rows, and so the pages they take, are the same either way.
    std::size_t many = kLikelyLongItems;
    if (HasItems(Doc().Items, many)) {
        DrawPages(0, true);
        if (FLayout.Pdf().PageCount() > kContentsFromPages + kSurelyLongMargin) {
            InsertContents(ContentsPageCount());
            return;
        }
        FLayout.Restart();
        FForm = TFormFields(FFacts.FormMode);
    }
    // Otherwise a bill is long by the page count of its layout without contents, whose first
    // page holds the cover and the start of the bill; only a long one is laid out again.
    DrawPages(0, false);
    if (FLayout.Pdf().PageCount() <= kContentsFromPages) return;
    const std::int32_t reserved = ContentsPageCount();
    FLayout.Restart();
    FForm = TFormFields(FFacts.FormMode);
    DrawPages(reserved, true);
    DrawContents();
}

void TReport::InsertContents(std::int32_t pages) {
    FContentsPage = FCoverPages;
    FLayout.InsertPages(FContentsPage, pages);
    FContentsMark = static_cast<std::int32_t>(FCoverMarks);
    FLayout.InsertMark(FCoverMarks, FContentsPage, kBodyTop, kContentsTitle, 0);
    DrawContents();
}

void TReport::DrawPages(std::int32_t contentsPages, bool ownPages) {
    const TGaebDoc& doc = Doc();
    TPdfDocument& pdf = FLayout.Pdf();
    pdf.Title = std::u16string(Trim(u"LV " + doc.LVName + u" " + doc.LVBez));
    pdf.Subject = std::u16string(Trim(doc.PrjBez + u" " + FFacts.DPText));
    pdf.Creator = u"Varnet der Brisoll";
    FLayout.NewPage();
    DrawCover();
    FContentsPage = -1;
    FContentsMark = -1;
    FCoverPages = pdf.PageCount();
    FCoverMarks = FLayout.Marks().size();
    if (contentsPages > 0) {
        for (std::int32_t k = 0; k < contentsPages; ++k)
            FLayout.NewPage();
        FContentsPage = FLayout.Pdf().PageCount() - contentsPages;
        FContentsMark = static_cast<std::int32_t>(FLayout.Marks().size());
        FLayout.AddMark(FContentsPage, kBodyTop, kContentsTitle, 0);
    }
    if (ownPages) FLayout.NewPage();
    DrawRemarks();
    DrawItems(doc.Items, 0);
    DrawSummary();
    FLayout.FlushHeading();
}

std::u16string TReport::FmtMoney(double value) {
    return FormatGrouped(value, 2);
}
std::u16string TReport::FmtQty(double value) {
    return FormatGrouped(value, 3);
}

void TReport::DrawCover() {
    TPdfDocument& pdf = FLayout.Pdf();
    FLayout.MoveTo(86);
    pdf.TextOut(45, FLayout.Y() + 17, u"Leistungsverzeichnis", pfBold, 18, 0);
    FLayout.MoveDown(28);
    pdf.TextOut(45, FLayout.Y() + 11, PhaseName(Doc().DP), pfRegular, 11, 0.35f);
    FLayout.MoveDown(26);

    TLines rows;
    std::u16string project = Doc().PrjBez;
    if (!Doc().PrjName.empty())
        project =
            Doc().PrjBez.empty() ? Doc().PrjName : Doc().PrjBez + u" (" + Doc().PrjName + u")";
    AddCoverRow(u"Projekt", project, rows);
    // Name and label joined only when both are there: no dash left hanging.
    AddCoverRow(u"Leistungsverzeichnis",
                Doc().LVName.empty() || Doc().LVBez.empty()
                    ? Doc().LVName + Doc().LVBez
                    : Doc().LVName + u" \u2013 " + Doc().LVBez,
                rows);
    std::u16string ag;
    for (std::size_t i = 0; i < Doc().AGAdresse.size(); ++i) {
        if (i > 0) ag += u'\n';
        ag += Doc().AGAdresse[i];
    }
    AddCoverRow(u"Auftraggeber", ag, rows);
    AddCoverRow(u"Vergabenummer", Doc().VergNr, rows);
    AddCoverRow(u"Datum", Doc().LVDatum, rows);
    AddAwardRows(rows);
    AddCoverRow(u"W\u00E4hrung", Doc().Waehrung, rows);
    std::u16string format = Doc().SourceFormat;
    if (!Doc().DP.empty()) format += u", DA " + Doc().DP + u" \u2013 " + PhaseName(Doc().DP);
    AddCoverRow(u"Datenformat", format, rows);
    AddCoverRow(u"Erstellt mit", Doc().ProgSystem, rows);
    AddCoverRow(u"Quelldatei", FFacts.SourceName, rows);
    FLayout.EmitBlock(rows, false);
    FLayout.MoveDown(FForm.DrawBidderFields(pdf, FLayout.Y() + 4));

    FLayout.MoveDown(6);
    pdf.Line(45, FLayout.Y(), 550, FLayout.Y(), 0.8f, 0);
    FLayout.MoveDown(16);
}

void TReport::AddCoverRow(std::u16string_view label, std::u16string_view value, TLines& rows) {
    if (Trim(value).empty()) return;
    const std::size_t first = rows.size();
    std::size_t start = 0;
    for (;;) {
        std::size_t lf = value.find(u'\n', start);
        std::u16string_view piece = value.substr(
            start, lf == std::u16string_view::npos ? std::u16string_view::npos : lf - start);
        std::u16string pending;
        FLayout.LayoutText(piece, TRunStyle{}, 160, 390, 9.5f, rows, pending);
        if (lf == std::u16string_view::npos) break;
        start = lf + 1;
    }
    if (rows.size() > first) rows[first].Lbl = label;
    rows.push_back(MakeLine(lkGap, 4));
}

void TReport::DrawRemarks() {
    if (Doc().Vorbemerkungen.empty()) return;
    FLayout.AddHeading(u"", u"Vorbemerkungen", 10.5f, 0);
    TLines lines;
    std::u16string pending;
    FLayout.LayoutParas(Doc().Vorbemerkungen, kTextX, kTextW, 9, lines, pending);
    FLayout.EmitBlock(lines, false);
    FLayout.MoveDown(14);
}

void TReport::DrawItems(const TItemList& list, int depth) {
    for (const auto& item : list) {
        switch (item->Kind) {
        case gkBereich:
            DrawArea(*item, depth);
            break;
        case gkPosition:
            DrawPosition(*item);
            break;
        case gkHinweis:
            DrawNote(*item);
            break;
        }
    }
}

void TReport::DrawArea(const TGaebItem& item, int depth) {
    FLayout.AddHeading(item.OZ, item.Kurztext, depth == 0 ? 10.5f : 9.5f, depth);
    DrawItems(item.Children, depth + 1);
    TLL sum = MakeLine(lkSum, 22);
    sum.Lbl = TPdfDocument::FitText(u"Summe " + item.OZ + u" " + item.Kurztext, pfBold, 9, 355);
    if (FFacts.Prices)
        sum.GP = FmtMoney(item.Subtotal());
    else
        sum.Blank = true;
    FForm.FormAreaSum(item, sum);
    TLines lines;
    AddAreaSumLines(item, std::move(sum), lines);
    FLayout.EmitBlock(lines, false);
    FLayout.MoveDown(14);
}

void TReport::DrawPosition(const TGaebItem& item) {
    TLines lines;
    std::u16string pending = item.OZ;
    if (!item.Kurztext.empty())
        FLayout.LayoutText(item.Kurztext, TRunStyle{rsBold}, kTextX, kTextW, 9, lines, pending);

    // The long text often repeats the short text as its first paragraph: print it once.
    std::span<const TRichPara> longText = item.Langtext;
    if (!longText.empty() && !item.Kurztext.empty() &&
        SameTextAscii(Trim(ParaText(longText.front())), Trim(item.Kurztext)))
        longText = longText.subspan(1);
    if (!longText.empty()) {
        if (!item.Kurztext.empty()) lines.push_back(MakeLine(lkGap, 3));
        FLayout.LayoutParas(longText, kTextX, kTextW, 9, lines, pending);
    }
    AddReferenceLines(item, lines, pending);
    AddSubDescriptions(item, lines, pending);

    TLL qty = MakeLine(lkQty, 19.52f);
    qty.OZ = std::move(pending);
    FillPositionMoney(item, qty);
    FForm.FormPosition(item, SiblingsOf(item), qty);
    FForm.FormComplements(item, lines);
    lines.push_back(std::move(qty));

    const TContinuation continued{item.OZ, item.Kurztext};
    FLayout.EmitBlock(lines, false, &continued);
    FLayout.MoveDown(9);
}

void TReport::DrawNote(const TGaebItem& item) {
    TLines lines;
    std::u16string pending; // notes show no OZ
    if (const std::u16string title = NoteTitle(item); !title.empty())
        FLayout.LayoutText(title, TRunStyle{rsBold}, kTextX, kTextW, 9, lines, pending);
    FLayout.LayoutParas(item.Langtext, kTextX, kTextW, 9, lines, pending);
    if (!lines.empty())
        FLayout.EmitBlock(lines, false);
    else
        FLayout.FlushHeading(); // keeps the heading above the note's space
    FLayout.MoveDown(10);
}

void TReport::DrawSummary() {
    bool hasArea = false;
    for (const auto& item : Doc().Items)
        if (item->Kind == gkBereich) hasArea = true;

    FLayout.NewPage();
    FLayout.AddHeading(u"", u"Zusammenstellung", 10.5f, 0);
    TLines lines;
    if (hasArea) AddSummaryRows(Doc().Items, 0, lines);
    lines.push_back(MakeLine(lkGap, 10));

    TLL net = MakeLine(lkTotal, 26);
    net.Lbl = u"Gesamtsumme netto";
    if (FFacts.Prices)
        net.GP = FmtMoney(Doc().Total());
    else
        net.Blank = true;
    if (FFacts.Prices) {
        lines.push_back(std::move(net));
        AddPricedTotals(lines);
    } else {
        TLL vat = MakeLine(lkSum, 22);
        vat.Blank = true;
        vat.Lbl = FFacts.FormMode ? u"zzgl. Umsatzsteuer" : u"zzgl. Umsatzsteuer  ______ %";
        TLL gross = MakeLine(lkTotal, 26);
        gross.Lbl = u"Gesamtsumme brutto";
        gross.Blank = true;
        FForm.FormSummaryTotals(Doc().Items, net, vat, gross);
        lines.push_back(std::move(net));
        lines.push_back(std::move(vat));
        lines.push_back(std::move(gross));
    }
    FLayout.EmitBlock(lines, true);
    // A priced bill ends with its totals and the list of figures the file states otherwise.
    if (FFacts.Prices) {
        DrawAmountChecks();
        DrawReadingNotes();
        return;
    }

    if (FLayout.Y() + 90 > kBodyBottom) FLayout.NewPage();
    FLayout.MoveDown(60);
    TPdfDocument& pdf = FLayout.Pdf();
    const float y = FLayout.Y();
    pdf.Line(45, y, 245, y, 0.5f, 0);
    pdf.TextOut(45, y + 10, u"Ort, Datum", pfRegular, 7.5f, 0.4f);
    FForm.DrawSignatureField(pdf, y);
    pdf.Line(320, y, 550, y, 0.5f, 0);
    pdf.TextOut(320, y + 10, u"Unterschrift / Firmenstempel des Bieters", pfRegular, 7.5f, 0.4f);
    DrawReadingNotes();
}

void TReport::DrawReadingNotes() {
    const std::vector<std::u16string> notes = ReadingNotes(Doc());
    if (notes.empty()) return;
    TLines lines = BeginEndSection(u"Hinweise zum Einlesen",
                                   u"Die Datei enthält Folgendes, das dieser Druck nicht so "
                                   u"zeigt, wie es in der Datei steht:");
    std::u16string pending;
    // A damaged file can give a note for every line; the first ones show where the damage is,
    // and a few pages of them are enough.
    const std::size_t shown = std::min(notes.size(), kMostReadingNotesShown);
    for (std::size_t i = 0; i < shown; ++i)
        FLayout.LayoutText(notes[i], TRunStyle{}, kTextX, kTextW, 9, lines, pending);
    if (shown < notes.size())
        FLayout.LayoutText(u"\u2026 und " +
                               FormatGrouped(static_cast<double>(notes.size() - shown), 0) +
                               u" weitere.",
                           TRunStyle{}, kTextX, kTextW, 9, lines, pending);
    FLayout.EmitBlock(lines, false);
}

void TReport::AddSummaryRows(const TItemList& list, int depth, TLines& lines) {
    for (const auto& item : list) {
        if (item->Kind != gkBereich) continue;
        TLL row = MakeLine(lkRow, 17.52f);
        row.OZ = item->OZ;
        row.H += OZSecondLine(row.OZ, depth == 0 ? pfBold : pfRegular, 9);
        row.Lbl = item->Kurztext;
        row.Indent = static_cast<float>(12 * depth);
        row.Bold = depth == 0;
        if (FFacts.Prices)
            row.GP = FmtMoney(item->Total());
        else
            row.Blank = true;
        if (item->Excluded) row.Lbl += u" (" + item->PosLabel + u", nicht in der Summe)";
        FForm.FormSummaryRow(*item, row);
        lines.push_back(std::move(row));
        AddSummaryRows(item->Children, depth + 1, lines);
    }
}

} // namespace varnet
