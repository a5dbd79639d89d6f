#pragma once
// The window's one road into the library: load a bill, write its report. The program wires
// it to LoadDocument and ExportReport; tests put their own converter in its place.

#include "model/gaeb_doc.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnet {

// What a filled form became: the bid file, its printed PDF, and a line on the prices.
struct TBidFiles {
    std::u16string X84File;
    std::u16string P84File; // the GAEB 2000 twin; empty when the tender was no GAEB 2000 file
    std::u16string PdfFile;
    std::u16string Summary; // "12 von 85 Positionen ohne Einheitspreis"
};

class TConverter {
  public:
    virtual ~TConverter() = default;
    // Throws with a German message when the file cannot be read or is not supported.
    virtual std::unique_ptr<TGaebDoc> Load(std::u16string_view fileName) = 0;
    // Throws platform::FileCreateError when the target cannot be created at all.
    virtual void Export(const TGaebDoc& doc, std::u16string_view target, std::u16string_view source,
                        bool formular) = 0;
    // A filled form made by Varnet becomes a bid beside it. Throws with a German message;
    // a build without bids refuses every form.
    virtual TBidFiles MakeBid(std::u16string_view formFile) {
        (void)formFile;
        throw std::runtime_error(
            "Ausgef\xC3\xBCllte PDF-Formulare werden in dieser Ausgabe nicht gelesen.");
    }
    // A bid file printed to target with the texts of its tender; returns what did not match
    // ("alle Positionen zugeordnet", or the unmatched OZs). Throws with a German message; a
    // build without bids refuses.
    virtual std::u16string PrintWithTender(std::u16string_view bidFile,
                                           std::u16string_view tenderFile,
                                           std::u16string_view target) {
        (void)bidFile;
        (void)tenderFile;
        (void)target;
        throw std::runtime_error("Angebote werden in dieser Ausgabe nicht mit dem LV gedruckt.");
    }
    // True for a form holding typed values, which a conversion must not replace unasked.
    virtual bool HoldsTypedValues(std::u16string_view pdfFile) {
        (void)pdfFile;
        return false;
    }
};

} // namespace varnet
