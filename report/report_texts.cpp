// The texts that stand beside an item's own description: references of repeat positions and
// of positions carried out after a performance description, sub-descriptions with their
// quantities, the title of a performance description; and the award data and the bidder or
// contractor on the cover.

#include "report/report.h"

#include "report/report_format.h"

#include "model/model_text.h"
#include "model/text_util.h"

namespace varnet {

namespace {

// Sub-descriptions stand indented under their lead description.
constexpr float kSubIndent = 12;

std::u16string Joined(std::u16string_view a, std::u16string_view sep, std::u16string_view b) {
    if (a.empty()) return std::u16string(b);
    if (b.empty()) return std::u16string(a);
    return std::u16string(a) + std::u16string(sep) + std::u16string(b);
}

} // namespace

void TReport::AddReferenceLines(const TGaebItem& item, TLines& lines, std::u16string& pendingOZ) {
    if (item.RefOZ.empty() && item.RefPerformanceNo.empty()) return;
    if (!lines.empty()) lines.push_back(MakeLine(lkGap, 3));
    if (!item.RefOZ.empty())
        FLayout.LayoutText(u"wie Position " + item.RefOZ, TRunStyle{rsItalic}, kTextX, kTextW, 9,
                           lines, pendingOZ);
    if (!item.RefPerformanceNo.empty())
        FLayout.LayoutText(u"Ausf\u00FChrung nach Ausf\u00FChrungsbeschreibung " +
                               item.RefPerformanceNo,
                           TRunStyle{rsItalic}, kTextX, kTextW, 9, lines, pendingOZ);
}

void TReport::AddSubDescriptions(const TGaebItem& item, TLines& lines, std::u16string& pendingOZ) {
    const float x = kTextX + kSubIndent;
    const float w = kTextW - kSubIndent;
    for (const TSubDescription& sub : item.SubDescriptions) {
        if (!lines.empty()) lines.push_back(MakeLine(lkGap, 3));
        FLayout.LayoutText(Joined(u"Unterbeschreibung " + sub.Number, u": ", sub.Kurztext),
                           TRunStyle{rsBold}, x, w, 9, lines, pendingOZ);
        std::span<const TRichPara> text = sub.Langtext;
        if (!text.empty() && !sub.Kurztext.empty() &&
            SameTextAscii(Trim(ParaText(text.front())), Trim(sub.Kurztext)))
            text = text.subspan(1);
        FLayout.LayoutParas(text, x, w, 9, lines, pendingOZ);
        if (sub.HasMenge)
            FLayout.LayoutText(
                std::u16string(Trim(u"Menge: " + FmtQty(sub.Menge) + u" " + NormUnit(sub.ME))),
                TRunStyle{}, x, w, 9, lines, pendingOZ);
    }
}

std::u16string TReport::NoteTitle(const TGaebItem& item) {
    if (item.PerformanceNo.empty()) return item.Kurztext;
    return Joined(u"Ausf\u00FChrungsbeschreibung " + item.PerformanceNo, u": ", item.Kurztext);
}

void TReport::AddAwardRows(TLines& rows) {
    const TGaebDoc& doc = Doc();
    std::u16string party;
    for (const auto& line : doc.BieterAdresse)
        party = Joined(party, u"\n", line);
    // The contract is awarded in DA 86; before that the other side is a bidder.
    AddCoverRow(Trim(doc.DP) == u"86" ? u"Auftragnehmer" : u"Bieter", party, rows);
    std::u16string opening = doc.OpeningDate;
    if (!opening.empty() && !doc.OpeningTime.empty()) opening += u", " + doc.OpeningTime + u" Uhr";
    AddCoverRow(u"Er\u00F6ffnungstermin", opening, rows);
    AddCoverRow(u"Ort der Angebotsabgabe", doc.SubmissionPlace, rows);
    AddCoverRow(u"Zuschlagsfrist bis", doc.AwardPeriodEnd, rows);
    AddCoverRow(u"Ausf\u00FChrungsbeginn", doc.ConstructionStart, rows);
    AddCoverRow(u"Ausf\u00FChrungsende", doc.ConstructionEnd, rows);
    AddCoverRow(u"Auftragsnummer", doc.ContractNo, rows);
    AddCoverRow(u"Auftragsdatum", doc.ContractDate, rows);
    AddCoverRow(u"Abnahme", doc.AcceptanceType, rows);
    AddCoverRow(u"Gew\u00E4hrleistung", doc.Warranty, rows);
}

} // namespace varnet
