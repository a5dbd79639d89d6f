#pragma once
// A bill without prices that exercises every kind of form field: nested areas, an excluded
// position, a position without quantity, an area with notes only and a top-level position.

#include "model/gaeb_doc.h"

#include <memory>
#include <string>

namespace varnet::formtest {

inline TGaebItem& AddPosition(TGaebItem& area, std::u16string oz, std::u16string text) {
    TGaebItem& p = area.AddChild(gkPosition);
    p.OZ = std::move(oz);
    p.Kurztext = std::move(text);
    return p;
}

inline TGaebItem& AddTop(TGaebDoc& doc, TGaebItemKind kind, std::u16string oz,
                         std::u16string text) {
    doc.Items.push_back(std::make_unique<TGaebItem>(kind));
    TGaebItem& item = *doc.Items.back();
    item.OZ = std::move(oz);
    item.Kurztext = std::move(text);
    return item;
}

// Fields in creation order:
//   01.01 Mauerwerk:   EP_1/GP_1 (12.5 m2), EP_2/GP_2 (1/3 St), note -> Summe_1
//   01 Rohbau:         Summe_1, EP_3 (excluded), EP_4/GP_4 (no quantity) -> Summe_2
//   02 Hinweise:       a note only -> Summe_3 (empty)
//   top level:         EP_5/GP_5 (2.5 h)
//   summary:           Z_Summe_2, Z_Summe_1, Z_Summe_3, Netto, USt_Satz, USt, Brutto, Ort_Datum
inline std::unique_ptr<TGaebDoc> MakeFormBill() {
    auto doc = std::make_unique<TGaebDoc>();
    doc->DP = u"83";
    doc->LVBez = u"Formular";
    doc->UStSatz = 7; // never used: the rate field always starts at 19

    TGaebItem& rohbau = AddTop(*doc, gkBereich, u"01", u"Rohbau");
    TGaebItem& mauer = rohbau.AddChild(gkBereich);
    mauer.OZ = u"01.01";
    mauer.Kurztext = u"Mauerwerk";
    TGaebItem& p1 = AddPosition(mauer, u"01.01.0010", u"Mauerwerk KS 24 cm");
    p1.Menge = 12.5;
    p1.HasMenge = true;
    p1.ME = u"m2";
    TGaebItem& p2 = AddPosition(mauer, u"01.01.0020", u"Sturz");
    p2.Menge = 1.0 / 3.0;
    p2.HasMenge = true;
    p2.ME = u"St";
    TGaebItem& note = mauer.AddChild(gkHinweis);
    note.Kurztext = u"Hinweis zum Mauerwerk";

    TGaebItem& p3 = AddPosition(rohbau, u"01.0030", u"Wahlweise Ausführung");
    p3.Menge = 2;
    p3.HasMenge = true;
    p3.ME = u"St";
    p3.Excluded = true;
    TGaebItem& p4 = AddPosition(rohbau, u"01.0040", u"Baustelleneinrichtung pauschal");
    p4.ME = u"psch";

    TGaebItem& hinweise = AddTop(*doc, gkBereich, u"02", u"Hinweise");
    TGaebItem& note2 = hinweise.AddChild(gkHinweis);
    note2.Kurztext = u"Nur ein Hinweis";

    TGaebItem& p5 = AddTop(*doc, gkPosition, u"03", u"Stundenlohnarbeiten");
    p5.Menge = 2.5;
    p5.HasMenge = true;
    p5.ME = u"h";
    return doc;
}

// A bill without prices with the kinds of positions that change the form:
//   01 Rohbau: EP_1/GP_1 (10 m), EP_2/GP_2 (4 St), surcharge ZS_3/ZB_3/GP_3 on both,
//              "entfällt" (number 4, no fields), EP_5/Menge_5/GP_5 (the bidder's quantity),
//              alternative EP_6 (never summed) -> Summe_1
//   summary:   Z_Summe_1, Netto, USt_Satz, USt, Brutto
inline std::unique_ptr<TGaebDoc> MakeMoneyFormBill() {
    auto doc = std::make_unique<TGaebDoc>();
    doc->DP = u"83";
    TGaebItem& rohbau = AddTop(*doc, gkBereich, u"01", u"Rohbau");
    TGaebItem& p1 = AddPosition(rohbau, u"01.10", u"Mauerwerk");
    p1.Menge = 10, p1.HasMenge = true, p1.ME = u"m";
    TGaebItem& p2 = AddPosition(rohbau, u"01.20", u"Sturz");
    p2.Menge = 4, p2.HasMenge = true, p2.ME = u"St";
    TGaebItem& markup = AddPosition(rohbau, u"01.30", u"Zuschlag Erschwernis");
    markup.MarkupType = mtAllInCat;
    TGaebItem& gone = AddPosition(rohbau, u"01.40", u"Abbruch");
    gone.Menge = 5, gone.HasMenge = true, gone.ME = u"m3";
    gone.NotApplicable = true;
    gone.Excluded = true;
    TGaebItem& bidder = AddPosition(rohbau, u"01.50", u"Boden austauschen");
    bidder.ME = u"m3";
    bidder.QtyByBidder = true;
    TGaebItem& alternative = AddPosition(rohbau, u"01.60", u"Mauerwerk in Klinker");
    alternative.Menge = 10, alternative.HasMenge = true, alternative.ME = u"m";
    alternative.AlternativeGroup = u"1";
    alternative.AlternativeSerial = u"1";
    alternative.PosLabel = u"Wahlposition 1 zu Gruppe 1";
    alternative.Excluded = true;
    ResolveMarkupBases(*doc);
    return doc;
}

} // namespace varnet::formtest
