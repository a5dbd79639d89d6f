/*
 * Builds the text the window shows for a loaded bill and answers the yes-or-no questions asked
 * about one. The counting and checking functions walk the item tree with a stack of pointers to
 * child lists; these point into the document, so the tree must stay unchanged during a walk.
 * BillSummary combines the counts, the price check and the amount format, and no state is kept
 * between calls.
 */
#include "gui/bill_summary.h"

#include "model/model_text.h"
#include "model/number_format.h"
#include "model/text_util.h"

#include <charconv>
#include <cmath>

namespace varnet {

// Adds to both counters without resetting them, so the caller sets them to 0 first.
void CountItems(const std::vector<std::unique_ptr<TGaebItem>>& list, int& positions, int& areas) {
    // An explicit stack: a deeply nested hostile tree must not exhaust the call stack.
    std::vector<const std::vector<std::unique_ptr<TGaebItem>>*> pending{&list};
    while (!pending.empty()) {
        const auto* items = pending.back();
        pending.pop_back();
        for (const auto& item : *items) {
            if (item->Kind == gkPosition)
                ++positions;
            else if (item->Kind == gkBereich)
                ++areas;
            // Lists are taken from the back, so the walk doesn't follow document order; a count
            // doesn't depend on it.
            if (!item->Children.empty()) pending.push_back(&item->Children);
        }
    }
}

bool IsBidWithoutTexts(const TGaebDoc& doc) {
    // DP is trimmed before the comparison, so " 84" still passes.
    if (Trim(doc.DP) != u"84") return false;
    int positions = 0;
    std::vector<const std::vector<std::unique_ptr<TGaebItem>>*> pending{&doc.Items};
    while (!pending.empty()) {
        const auto* items = pending.back();
        pending.pop_back();
        for (const auto& item : *items) {
            if (item->Kind == gkPosition) {
                if (!Trim(item->Kurztext).empty()) return false;
                for (const TRichPara& para : item->Langtext)
                    if (!ParaIsEmpty(para)) return false;
                ++positions;
            }
            if (!item->Children.empty()) pending.push_back(&item->Children);
        }
    }
    // A tree without positions gives false, as there is nothing to print with a tender.
    return positions > 0;
}

bool AllPricesZero(const std::vector<std::unique_ptr<TGaebItem>>& list) {
    std::vector<const std::vector<std::unique_ptr<TGaebItem>>*> pending{&list};
    while (!pending.empty()) {
        const auto* items = pending.back();
        pending.pop_back();
        for (const auto& item : *items) {
            // A value counts only when its Has flag is set. An EP of 0 beside a GP of 5 gives
            // false.
            if (item->Kind == gkPosition &&
                ((item->HasEP && item->EP != 0) || (item->HasGP && item->GP != 0)))
                return false;
            if (!item->Children.empty()) pending.push_back(&item->Children);
        }
    }
    // Also reached when there are no positions, so BillSummary asks HasPrices first.
    return true;
}

std::u16string FormatAmount(double value) {
    // NaN and the infinities are shown as 0,00.
    return FormatGrouped(std::isfinite(value) ? value : 0.0, 2);
}

namespace {
// Joins the non-empty parts with " – ", so that an empty name leaves no dangling dash.
std::u16string JoinDashed(std::initializer_list<std::u16string> parts) {
    std::u16string out;
    for (const std::u16string& part : parts) {
        const std::u16string trimmed(Trim(part));
        if (trimmed.empty()) continue;
        if (!out.empty()) out += u" – ";
        out += trimmed;
    }
    return out;
}

std::u16string Number(int n) {
    char buf[16];
    // to_chars writes no terminating zero, so the string is built from the range up to res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::u16string(buf, res.ptr);
}
} // namespace

std::u16string BillSummary(const TGaebDoc& doc) {
    int positions = 0;
    int areas = 0;
    CountItems(doc.Items, positions, areas);

    std::u16string project = doc.PrjBez;
    // "Schule" with the name "P1" becomes "Schule (P1)"; without a PrjBez the name stands alone.
    if (!doc.PrjName.empty())
        project = project.empty() ? doc.PrjName : project + u" (" + doc.PrjName + u")";
    std::u16string bill = JoinDashed({doc.LVName, doc.LVBez});
    if (bill.empty()) bill = u"–"; // the window's mark for "nothing there"

    std::u16string s = u"Projekt: " + project + u"\r\n" + u"LV: " + bill + u"\r\n" + u"Format: " +
                       JoinDashed({doc.SourceFormat + u", DA " + doc.DP, PhaseName(doc.DP)}) +
                       u"\r\n" + Number(positions) + u" Positionen in " + Number(areas) +
                       u" Bereichen";
    if (doc.HasPrices()) {
        s += u"  ·  Gesamtsumme netto: " + FormatAmount(doc.Total());
        if (!doc.Waehrung.empty()) s += u" " + doc.Waehrung;
        // Prices that are all zero are a blank bill someone filled with zeros, not an offer.
        s += AllPricesZero(doc.Items) ? u" (alle Preise 0,00 – ohne Eingabefelder)"
                                      : u" (enthält Preise – ohne Eingabefelder)";
    }
    return s;
}

} // namespace varnet
