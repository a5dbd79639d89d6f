#include "gui/bill_summary.h"

#include "model/model_text.h"
#include "model/text_util.h"

#include <charconv>
#include <cmath>

namespace varnet {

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
            if (!item->Children.empty()) pending.push_back(&item->Children);
        }
    }
}

std::u16string FormatAmount(double value) {
    if (!std::isfinite(value)) value = 0;
    char buf[400];
    // Correctly rounded from the binary value, and free of any locale.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 2);
    const std::string plain(buf, res.ptr);
    const std::size_t point = plain.find('.');
    const std::string whole = plain.substr(0, point);
    std::u16string out;
    const bool zero = plain.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero) out += u'-';
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) out += u'.';
        out += static_cast<char16_t>(whole[i]);
    }
    out += u',';
    for (std::size_t i = point + 1; i < plain.size(); ++i)
        out += static_cast<char16_t>(plain[i]);
    return out;
}

namespace {
std::u16string Number(int n) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::u16string(buf, res.ptr);
}
} // namespace

std::u16string BillSummary(const TGaebDoc& doc) {
    int positions = 0;
    int areas = 0;
    CountItems(doc.Items, positions, areas);

    std::u16string project = doc.PrjBez;
    if (!doc.PrjName.empty())
        project = project.empty() ? doc.PrjName : project + u" (" + doc.PrjName + u")";
    const std::u16string bill(Trim(doc.LVName + u" – " + doc.LVBez));

    std::u16string s = u"Projekt: " + project + u"\r\n" + u"LV: " + bill + u"\r\n" + u"Format: " +
                       doc.SourceFormat + u", DA " + doc.DP + u" – " + PhaseName(doc.DP) + u"\r\n" +
                       Number(positions) + u" Positionen in " + Number(areas) + u" Bereichen";
    if (doc.HasPrices())
        s += u"  ·  Gesamtsumme netto: " + FormatAmount(doc.Total()) + u" " + doc.Waehrung +
             u" (enthält Preise – ohne Eingabefelder)";
    return s;
}

} // namespace varnet
