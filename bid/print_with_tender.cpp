/*
 * Merges a bid into the tender it answers and prints the result. Both documents are loaded and
 * flattened into lists of positions, bid positions are paired with tender positions, and prices,
 * quantities and answers are copied into the tender held in memory. The follow-up steps on the
 * tender need the merged values, so they run after the pairing and before the export. What found
 * no partner is returned and can be put into words by MatchSummary.
 */
#include "bid/print_with_tender.h"

#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"
#include "report/export_report.h"

#include <map>
#include <unordered_set>

namespace varnet {

namespace {

using TItemList = std::vector<std::unique_ptr<TGaebItem>>;

// Depth first, so the positions come out in document order. The pointers are borrowed from the
// document, which must outlive the list.
void CollectPositions(TItemList& list, std::vector<TGaebItem*>& out) {
    for (auto& item : list) {
        if (item->Kind == gkBereich) CollectPositions(item->Children, out);
        if (item->Kind == gkPosition) out.push_back(item.get());
    }
}

// The bid's figures of one position put into the tender's.
void TakePrices(const TGaebItem& bid, TGaebItem& tender) {
    // A value the bid lacks leaves the tender's own value and its flag untouched.
    if (bid.HasEP) {
        tender.EP = bid.EP;
        tender.HasEP = true;
    }
    if (bid.HasGP) {
        tender.GP = bid.GP;
        tender.HasGP = true;
    }
    if (tender.QtyByBidder && bid.HasMenge) {
        tender.Menge = bid.Menge;
        tender.HasMenge = true;
    }
    if (bid.MarkupPercent) tender.MarkupPercent = bid.MarkupPercent;
    // The bid's text complements hold what the bidder stated; the tender's are found by mark.
    for (const TBidderComplement& answer : bid.BidderComplements) {
        if (answer.LeftEmpty) continue;
        // No stop at the first hit: every tender complement with this mark gets the answer, and a
        // later answer with the same mark replaces it.
        for (TBidderComplement& asked : tender.BidderComplements)
            if (asked.Mark == answer.Mark) asked.Answer = answer.PrintedBody;
    }
}

std::u16string ListOf(const std::vector<std::u16string>& ozs) {
    std::u16string s;
    for (const auto& oz : ozs) {
        if (!s.empty()) s += u", ";
        s += oz;
    }
    return s;
}

} // namespace

TTenderMatch PrintWithTender(std::u16string_view bidFile, std::u16string_view tenderFile,
                             std::u16string_view pdfFile) {
    const auto bid = LoadDocument(bidFile);
    const auto tender = LoadDocument(tenderFile);
    std::vector<TGaebItem*> bidPositions, tenderPositions;
    CollectPositions(bid->Items, bidPositions);
    CollectPositions(tender->Items, tenderPositions);

    std::map<std::u16string, TGaebItem*> byId, byOZ;
    for (TGaebItem* p : tenderPositions) {
        // Empty IDs stay out, so a bid position without an ID finds nothing here and goes by its
        // OZ. emplace keeps the first of several equal keys.
        if (!p->SourceId.empty()) byId.emplace(p->SourceId, p);
        byOZ.emplace(p->OZ, p);
    }
    TTenderMatch match;
    std::unordered_set<const TGaebItem*> matched;
    for (const TGaebItem* b : bidPositions) {
        TGaebItem* t = nullptr;
        // The ID where both carry it and it agrees with the OZ; else the OZ alone.
        if (auto it = byId.find(b->SourceId); it != byId.end() && it->second->OZ == b->OZ)
            t = it->second;
        else if (auto jt = byOZ.find(b->OZ); jt != byOZ.end())
            t = jt->second;
        // A tender position takes one bid position. A second one that leads to it is reported as
        // unmatched and cannot overwrite the prices already taken.
        if (t == nullptr || !matched.insert(t).second) {
            match.BidOnly.push_back(b->OZ);
            continue;
        }
        TakePrices(*b, *t);
    }
    for (const TGaebItem* t : tenderPositions)
        if (!matched.count(t)) match.TenderOnly.push_back(t->OZ);

    tender->DP = bid->DP.empty() ? u"84" : bid->DP;
    if (bid->HasVatRate) {
        tender->UStSatz = bid->UStSatz;
        tender->HasVatRate = true;
    }
    if (!bid->BieterAdresse.empty()) tender->BieterAdresse = bid->BieterAdresse;
    // Both calls need what TakePrices has put in, the prices and the answers, so they must stay
    // behind the loop and ahead of the export.
    ResolveMarkupBases(*tender);
    WriteAnswersIntoTexts(tender->Items);
    ExportReport(*tender, pdfFile, platform::FromPath(platform::ToPath(bidFile).filename()), false);
    return match;
}

std::u16string MatchSummary(const TTenderMatch& match) {
    // Also the answer when neither file holds a position.
    if (match.BidOnly.empty() && match.TenderOnly.empty()) return u"alle Positionen zugeordnet";
    std::u16string s;
    if (!match.BidOnly.empty()) s = u"ohne Gegenst\u00FCck im LV: " + ListOf(match.BidOnly);
    if (!match.TenderOnly.empty()) {
        if (!s.empty()) s += u"; ";
        s += u"im Angebot fehlt: " + ListOf(match.TenderOnly);
    }
    return s;
}

} // namespace varnet
