#include "report/report_facts.h"

#include "model/model_text.h"

namespace varnet {

TReportFacts::TReportFacts(const TGaebDoc& aDoc, std::u16string_view aSource, bool aFormular)
    : Doc(&aDoc), SourceName(aSource) {
    Prices = Doc->HasPrices();
    // A bill that carries any price is always printed static.
    FormMode = aFormular && !Prices;
    Cur = Doc->Waehrung.empty() ? std::u16string(u"EUR") : Doc->Waehrung;
    DPText = PhaseName(Doc->DP);
    if (!Doc->DP.empty()) DPText += u" (DA " + Doc->DP + u")";
}

} // namespace varnet
