// Loading arbitrary bytes: format detection and every reader. The name gives a GAEB 90
// bill without a stated phase one. Each input is loaded twice, on one thread and with a
// helper thread (an XML bill's items built beside the parser, a GAEB 2000 bill's long texts
// converted beside the builder): both must give the same bill or the same refusal.
// Any exception is a normal refusal; crashes, leaks, sanitizer reports and two loads that
// differ are findings.
#include "model/model_text.h"
#include "readers/load_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

struct TDescription {
    std::u16string Text;
    std::vector<double> Numbers;
};

void Describe(const varnet::TGaebItem& item, TDescription& d) {
    d.Text += static_cast<char16_t>(u'0' + static_cast<int>(item.Kind));
    for (const std::u16string* s : {&item.OZ, &item.Kurztext, &item.ME, &item.Bedarf,
                                    &item.SourceId, &item.RefOZ, &item.RefPerformanceNo}) {
        d.Text += *s;
        d.Text += u'|';
    }
    d.Text += varnet::ParasToPlainText(item.Langtext);
    for (const std::u16string& unread : item.UnreadAmounts)
        d.Text += unread;
    d.Text += item.HasMenge ? u'm' : u'-';
    d.Text += item.HasEP ? u'e' : u'-';
    d.Text += item.HasGP ? u'g' : u'-';
    d.Text += item.Excluded ? u'x' : u'-';
    d.Numbers.insert(d.Numbers.end(), {item.Menge, item.EP, item.GP, item.MarkupBase,
                                       static_cast<double>(item.MarkupTargets.size()),
                                       static_cast<double>(item.SubDescriptions.size()),
                                       static_cast<double>(item.Children.size())});
    for (const auto& child : item.Children)
        Describe(*child, d);
}

TDescription Load(const std::uint8_t* data, std::size_t size, unsigned helperThreads) {
    TDescription d;
    try {
        const auto doc = varnet::LoadDocumentFromBytes({data, size}, u"fuzz.d83", helperThreads);
        for (const auto& item : doc->Items)
            Describe(*item, d);
        for (const std::u16string& skipped : doc->SkippedInFile)
            d.Text += skipped;
        d.Numbers.push_back(doc->Total());
    } catch (const std::exception& e) {
        const std::string what = e.what();
        d.Text = u"refused: " + std::u16string(what.begin(), what.end());
    }
    return d;
}

bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]) && !(a[i] != a[i] && b[i] != b[i])) return false; // NaN is NaN
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TDescription alone = Load(data, size, 0);
    const TDescription beside = Load(data, size, 1);
    if (alone.Text != beside.Text || !SameNumbers(alone.Numbers, beside.Numbers)) std::abort();
    return 0;
}
