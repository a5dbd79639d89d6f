/*
 * Settles once what a whole run prints by: prices first, since the form mode depends on them, then
 * currency and phase text, which the page head at the end shortens to fixed widths.
 */
#include "report/report_facts.h"

#include "model/model_text.h"
#include "pdf/pdf_document.h"

namespace varnet {

TReportFacts::TReportFacts(const TGaebDoc& aDoc, std::u16string_view aSource, bool aFormular)
    : Doc(&aDoc), SourceName(aSource) {
    Prices = Doc->HasPrices();
    // A bill that carries any price is always printed static.
    FormMode = aFormular && !Prices;
    // A bill that names no currency gets column heads such as "EP [EUR]".
    Cur = Doc->Waehrung.empty() ? std::u16string(u"EUR") : Doc->Waehrung;
    DPText = PhaseName(Doc->DP);
    if (!Doc->DP.empty()) DPText += u" (DA " + Doc->DP + u")";

    const TGaebDoc& doc = *Doc;
    PageHead.Project =
        TPdfDocument::FitText(doc.PrjBez.empty() ? doc.PrjName : doc.PrjBez, pfBold, 9, 240);
    std::u16string bill = doc.LVBez;
    // Name "01" and label "Rohbau" give "LV 01 – Rohbau"; without a name the label stands alone,
    // without "LV".
    if (!doc.LVName.empty())
        bill = u"LV " + doc.LVName + (doc.LVBez.empty() ? u"" : u" \u2013 " + doc.LVBez);
    PageHead.Bill = TPdfDocument::FitText(bill, pfBold, 9, 250);
    PageHead.Phase = TPdfDocument::FitText(DPText, pfRegular, 7.5f, 250);
    if (!doc.LVDatum.empty())
        PageHead.Date = TPdfDocument::FitText(u"Stand: " + doc.LVDatum, pfRegular, 7.5f, 245);
    // The unit price column's head ends where that of the total begins.
    PageHead.UnitPrice = TPdfDocument::FitText(u"EP [" + Cur + u"]", pfBold, 7.5f, 60);
    PageHead.TotalPrice = TPdfDocument::FitText(u"GP [" + Cur + u"]", pfBold, 7.5f, 90);
}

} // namespace varnet
