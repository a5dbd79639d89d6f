// The bill of a GAEB 90 file into the document model, filled as the GAEB 2000 and XML
// readers fill it, so that a bill prints the same whichever format it came in.

#include "model/model_text.h"
#include "model/text_util.h"
#include "readers/gaeb90_reader.h"
#include "readers/gaeb90_text.h"
#include "readers/text_parts.h"

namespace varnet {

namespace {

using TItemList = std::vector<std::unique_ptr<TGaebItem>>;

// "07.01.19" becomes "07.01.2019": two-digit years below 70 are this century's.
std::u16string FullYearDate(std::u16string_view d) {
    if (d.size() != 8 || d[2] != u'.' || d[5] != u'.') return std::u16string(d);
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
        if (d[i] < u'0' || d[i] > u'9') return std::u16string(d);
    const int yy = (d[6] - u'0') * 10 + (d[7] - u'0');
    return std::u16string(d.substr(0, 6)) + (yy < 70 ? u"20" : u"19") + std::u16string(d.substr(6));
}

std::u16string GroupNumber(std::u16string_view raw) {
    const auto first = raw.find_first_not_of(u'0');
    if (first == std::u16string_view::npos) return raw.empty() ? u"" : u"0";
    return std::u16string(raw.substr(first));
}

void FillTexts(TGaebItem& item, const TGaeb90Text& text) {
    item.Kurztext = Gaeb90ShortText(text.ShortLines);
    item.KurztextOrig = item.Kurztext;
    item.Langtext = Gaeb90LongTextToParas(text.LongLines, &item.BidderComplements);
}

// Column 12: "G" the base position of an alternative group, "A" one of its alternatives,
// which counts in no sum. Labelled as the other formats label them: "Grundposition zu
// Gruppe 1", "Wahlposition 2 zu Gruppe 1".
void FillAlternative(TGaebItem& item, const TGaeb90Position& p) {
    if (p.KindAlternative != u'G' && p.KindAlternative != u'A') return;
    const bool alternative = p.KindAlternative == u'A';
    item.AlternativeGroup = GroupNumber(p.AlternativeGroup);
    item.AlternativeSerial = WithoutLeadingZeros(p.AlternativeSerial);
    if (!alternative && item.AlternativeSerial.empty()) item.AlternativeSerial = u"0";
    const std::u16string group =
        item.AlternativeGroup.empty() ? u"" : u" zu Gruppe " + item.AlternativeGroup;
    if (alternative) {
        const std::u16string serial =
            item.AlternativeSerial.empty() ? u"" : u" " + item.AlternativeSerial;
        item.PosLabel = u"Wahlposition" + serial + group;
        item.Excluded = true;
    } else {
        item.PosLabel = u"Grundposition" + group;
    }
}

// Column 21 "W": a repeat position continuing the description of the position named in
// record 28; "B" marks the position others refer to and refers to none itself.
void FillReferences(TGaebItem& item, const TGaeb90Position& p, const TGaeb90OzMask& mask) {
    if (p.ReferenceKind != u'B' && !Trim(p.ReferencedOZField).empty()) {
        const TGaeb90Oz oz = SplitGaeb90Oz(mask, p.ReferencedOZField, false);
        if (!oz.Blank()) item.RefOZ = oz.Display();
    }
    if (!p.ReferencedPerformance.empty())
        item.RefPerformanceNo = WithoutLeadingZeros(p.ReferencedPerformance);
}

TSubDescription SubDescription(const TGaeb90DescriptionBlock& block) {
    TSubDescription sub;
    sub.Number = WithoutLeadingZeros(block.Number);
    sub.Kurztext = Gaeb90ShortText(block.Text.ShortLines);
    sub.Langtext = Gaeb90LongTextToParas(block.Text.LongLines);
    return sub;
}

void FillPosition(TGaebItem& item, const TGaeb90Position& p, const TGaeb90OzMask& mask) {
    item.OZ = p.OZ.Display();
    item.RNoPart = p.OZ.Position;
    item.RNoIndex = p.OZ.Index;
    item.QtyByBidder = p.QuantityByBidder;
    if (p.QuantityThousandths && !p.QuantityByBidder) {
        item.Menge = static_cast<double>(*p.QuantityThousandths) / 1000.0;
        item.HasMenge = true;
    }
    item.ME = p.Unit;
    if (p.UnitPriceThousandths) {
        item.EP = static_cast<double>(*p.UnitPriceThousandths) / 1000.0;
        item.HasEP = true;
    }
    if (p.TotalCents) {
        item.GP = static_cast<double>(*p.TotalCents) / 100.0;
        item.HasGP = true;
    }
    // Column 13: "E" is a provisional position without total; "N" and blank are normal.
    if (p.KindProvisional == u'E') {
        item.Bedarf = u"Bedarfsposition ohne GB";
        item.Excluded = true;
    }
    FillAlternative(item, p);
    FillReferences(item, p, mask);
    FillTexts(item, p.Text);
    for (const auto& block : p.SubDescriptions)
        item.SubDescriptions.push_back(SubDescription(block));
}

// A performance description becomes a note: its label the short text, every block its
// outline in bold followed by its long text.
void FillPerformance(TGaebItem& note, const TGaeb90Performance& perf) {
    note.PerformanceNo = WithoutLeadingZeros(perf.Number);
    note.Kurztext = perf.Label;
    note.KurztextOrig = note.Kurztext;
    for (const auto& block : perf.Blocks) {
        TRichParas part;
        const std::u16string outline = Gaeb90ShortText(block.Text.ShortLines);
        if (!Trim(outline).empty()) {
            TRichPara p;
            p.Runs.push_back(MakeRun(outline, TRunStyle{rsBold}));
            part.push_back(std::move(p));
        }
        const TRichParas detail = Gaeb90LongTextToParas(block.Text.LongLines);
        part.insert(part.end(), detail.begin(), detail.end());
        AppendParaBlock(note.Langtext, part);
    }
}

std::optional<double> Amount(const std::optional<std::int64_t>& cents) {
    if (!cents) return std::nullopt;
    return static_cast<double>(*cents) / 100.0;
}

void BuildItems(const TGaeb90Entries& entries, const TGaeb90OzMask& mask, TGaebItem* parent,
                TItemList& list) {
    for (const auto& entry : entries) {
        std::unique_ptr<TGaebItem> item;
        switch (entry->Kind) {
        case ekArea: {
            const auto& area = static_cast<const TGaeb90Area&>(*entry);
            item = std::make_unique<TGaebItem>(gkBereich);
            item->OZ = area.OZ.Display();
            if (const std::size_t depth = area.OZ.Depth(); depth > 0)
                item->RNoPart = area.OZ.Levels[depth - 1];
            TGaeb90Text title;
            title.ShortLines = area.TitleLines;
            FillTexts(*item, title);
            item->StoredTotals.Total = Amount(area.StoredTotalCents);
            break;
        }
        case ekPosition:
            item = std::make_unique<TGaebItem>(gkPosition);
            FillPosition(*item, static_cast<const TGaeb90Position&>(*entry), mask);
            break;
        case ekRemark:
            item = std::make_unique<TGaebItem>(gkHinweis);
            FillTexts(*item, static_cast<const TGaeb90Remark&>(*entry).Text);
            break;
        case ekPerformance:
            item = std::make_unique<TGaebItem>(gkHinweis);
            FillPerformance(*item, static_cast<const TGaeb90Performance&>(*entry));
            break;
        }
        item->Parent = parent;
        item->Source = entry.get();
        TGaebItem& added = *item;
        list.push_back(std::move(item));
        if (entry->Kind == ekArea)
            BuildItems(static_cast<const TGaeb90Area&>(*entry).Children, mask, &added,
                       added.Children);
    }
}

} // namespace

std::unique_ptr<TGaebDoc> BuildGaeb90Document(const TGaeb90Bill& bill) {
    auto doc = std::make_unique<TGaebDoc>();
    doc->FileFormat = gfGaeb90;
    doc->SourceFormat = u"GAEB 90";
    doc->DP = bill.Phase;
    doc->LVBez = bill.LVLabel;
    doc->LVDatum = FullYearDate(bill.LVDate);
    doc->PrjName = bill.Designation;
    if (!bill.Client.empty()) doc->AGAdresse.push_back(bill.Client);
    doc->Waehrung = bill.CurrencyCode;
    // Code page 850 has no euro sign; writers put "?" in its place.
    if (doc->Waehrung == u"?" && FindAscii(bill.CurrencyName, u"Euro") != std::u16string::npos)
        doc->Waehrung = u"EUR";
    // Record 99 holds net, rate and gross, never the VAT amount. A rate of zero stands in
    // files that state none.
    doc->StoredTotals.Total = Amount(bill.NetCents);
    doc->StoredTotals.TotalGross = Amount(bill.GrossCents);
    if (bill.VatRateHundredths && *bill.VatRateHundredths > 0) {
        doc->UStSatz = static_cast<double>(*bill.VatRateHundredths) / 100.0;
        doc->StoredTotals.VatPercent = doc->UStSatz;
        doc->HasVatRate = true;
    }

    TRichBuilder preamble;
    for (const auto& line : bill.Preamble) {
        preamble.AddText(line, TRunStyle{});
        preamble.EndPara();
    }
    doc->Vorbemerkungen = preamble.Build();

    for (const auto& run : bill.Mask.Levels)
        doc->Lens.push_back(static_cast<int>(run.Width));
    if (bill.Mask.HasPosition) doc->Lens.push_back(static_cast<int>(bill.Mask.Position.Width));

    BuildItems(bill.Entries, bill.Mask, nullptr, doc->Items);
    return doc;
}

} // namespace varnet
