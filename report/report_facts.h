#pragma once
// What one report run knows before it draws anything. The layout engine, the content passes
// and the form fields read it; none of them changes it.

#include "model/gaeb_doc.h"

#include <string>
#include <string_view>

namespace varnet {

struct TReportFacts {
    // aFormular asks for the fillable form; it is granted only for bills without prices.
    TReportFacts(const TGaebDoc& aDoc, std::u16string_view aSource, bool aFormular);

    const TGaebDoc* Doc; // borrowed; the caller owns it
    std::u16string SourceName;
    bool Prices = false;
    bool FormMode = false;
    std::u16string Cur;    // currency of the column heads
    std::u16string DPText; // phase name with its DA number
    // What the head of every page says, each text shortened once to its room: a bill may hold
    // a name or currency of any length, and its pages must not each measure it again.
    struct TPageHead {
        std::u16string Project, Bill; // top left and right
        std::u16string Phase, Date;   // below them
        std::u16string UnitPrice, TotalPrice;
    };
    TPageHead PageHead;
    // The footer date as "dd.mm.yyyy"; empty means today's local date.
    std::u16string FooterDate;
};

} // namespace varnet
