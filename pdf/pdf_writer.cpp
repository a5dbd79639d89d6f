#include "pdf/pdf_document.h"

#include "pdf/zlib_buffer.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "varnet_version.h"

#include <cstdio>
#include <ctime>

namespace varnet {

namespace {

// The Information dictionary's Producer: the program and its version.
std::string Producer() {
    return std::string("Varnet ") + ProgramVersion;
}

constexpr const char* kFontNames[4] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                                       "Helvetica-BoldOblique"};

// The local date and time as yyyymmddhhnnss, no time zone.
std::string CreationDate() {
    const std::tm tm = platform::LocalNow();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string JsAction(std::u16string_view script) {
    return "<< /S /JavaScript /JS (" + PdfEscape(script) + ") >>";
}

std::string Ref(std::int64_t n) {
    return std::to_string(n) + " 0 R ";
}

float Diff(float a, float b) {
    return static_cast<float>(static_cast<double>(a) - static_cast<double>(b));
}

// The file under construction: bytes and the offset of each object's header line.
class PdfOut {
  public:
    void Str(std::string_view s) { FBuf.insert(FBuf.end(), s.begin(), s.end()); }
    void Bytes(std::span<const std::uint8_t> b) { FBuf.insert(FBuf.end(), b.begin(), b.end()); }
    void BeginObj(std::int64_t n) {
        if (FOffsets.size() < static_cast<std::size_t>(n))
            FOffsets.resize(static_cast<std::size_t>(n), 0);
        FOffsets[static_cast<std::size_t>(n - 1)] = FBuf.size();
        Str(std::to_string(n) + " 0 obj\n");
    }
    std::size_t Pos() const { return FBuf.size(); }
    const std::vector<std::uint64_t>& Offsets() const { return FOffsets; }
    std::vector<std::uint8_t> Take() { return std::move(FBuf); }

  private:
    std::vector<std::uint8_t> FBuf;
    std::vector<std::uint64_t> FOffsets;
};

std::string AppearanceContent(const TPdfField& f) {
    std::string s;
    if (f.Background) s += "0.88 0.93 1 rg 0 0 " + PdfNum(f.W) + " " + PdfNum(f.H) + " re f\n";
    s += "/Tx BMC\n";
    if (!f.Value.empty()) {
        const double tw = TPdfDocument::TextWidth(f.Value, pfRegular, f.FontSize);
        std::string x;
        if (f.Align == 1)
            x = PdfNum(static_cast<float>((static_cast<double>(f.W) - tw) / 2.0));
        else if (f.Align == 2)
            x = PdfNum(static_cast<float>(static_cast<double>(f.W) - 2.0 - tw));
        else
            x = "2";
        const std::string y = PdfNum(static_cast<float>(
            (static_cast<double>(f.H) - static_cast<double>(f.FontSize) * 0.7) / 2.0));
        s += "q BT /Helv " + PdfNum(f.FontSize) + " Tf 0 g " + x + " " + y + " Td (" +
             PdfEscape(f.Value) + ") Tj ET Q\n";
    }
    s += "EMC";
    return s;
}

} // namespace

std::vector<std::uint8_t> TPdfDocument::SaveToBytes() const {
    // A PDF always has a page; a document without one is written with one empty page
    // (the document itself is left as it is).
    const TPdfPage emptyPage;
    std::vector<const TPdfPage*> pages;
    pages.reserve(FPages.size() + 1);
    for (const auto& p : FPages)
        pages.push_back(p.get());
    if (pages.empty()) pages.push_back(&emptyPage);

    const auto I = static_cast<std::int64_t>(FImages.size());
    const auto F = static_cast<std::int64_t>(FFields.size());
    const auto P = static_cast<std::int64_t>(pages.size());
    const std::int64_t widget0 = 8 + I, appearance0 = 8 + I + F, page0 = 8 + I + 2 * F;
    const std::int64_t size = 8 + I + 2 * F + 2 * P;

    PdfOut out;
    out.Str("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");

    // Catalog
    out.BeginObj(1);
    if (F > 0) {
        std::string fields, order;
        for (std::int64_t j = 0; j < F; ++j) {
            fields += Ref(widget0 + j);
            if (!FFields[static_cast<std::size_t>(j)]->Calc.empty()) order += Ref(widget0 + j);
        }
        std::string s = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields +
                        "] /NeedAppearances true /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 3 0 R "
                        ">> >>";
        if (!order.empty()) s += " /CO [" + order + "]";
        s += " >> >>\nendobj\n";
        out.Str(s);
    } else {
        out.Str("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    }

    // Page tree
    {
        std::string kids;
        for (std::int64_t p = 0; p < P; ++p)
            kids += Ref(page0 + 2 * p);
        out.BeginObj(2);
        out.Str("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(P) +
                " >>\nendobj\n");
    }

    for (int k = 0; k < 4; ++k) {
        out.BeginObj(3 + k);
        out.Str(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + kFontNames[k] +
                " /Encoding /WinAnsiEncoding >>\nendobj\n");
    }

    out.BeginObj(7);
    out.Str("<< /Title (" + PdfEscape(Title) + ") /Subject (" + PdfEscape(Subject) +
            ") /Creator (" + PdfEscape(Creator) + ") /Producer (" + Producer() +
            ") /CreationDate (D:" + CreationDate() + ") >>\nendobj\n");

    for (std::int64_t i = 0; i < I; ++i) {
        const TPdfImage& img = *FImages[static_cast<std::size_t>(i)];
        out.BeginObj(8 + i);
        out.Str("<< /Type /XObject /Subtype /Image /Width " + std::to_string(img.Width) +
                " /Height " + std::to_string(img.Height) + " /ColorSpace " + img.ColorSpace +
                " /BitsPerComponent 8 /Filter " + img.Filter + " " + img.Extra + " /Length " +
                std::to_string(img.Data.size()) + " >>\nstream\n");
        out.Bytes(img.Data);
        out.Str("\nendstream\nendobj\n");
    }

    for (std::int64_t j = 0; j < F; ++j) {
        const TPdfField& f = *FFields[static_cast<std::size_t>(j)];
        std::string s = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + PdfEscape(f.Name) +
                        ") /Rect [" + PdfNum(f.X) + " " + PdfNum(Diff(Diff(PageHeight, f.Y), f.H)) +
                        " " + PdfNum(static_cast<float>(static_cast<double>(f.X) + f.W)) + " " +
                        PdfNum(Diff(PageHeight, f.Y)) + "] /P " +
                        std::to_string(page0 + 2 * std::int64_t{f.Page}) + " 0 R /F 4 /Q " +
                        std::to_string(f.Align) + " /DA (/Helv " + PdfNum(f.FontSize) + " Tf 0 g)";
        if (f.ReadOnly) s += " /Ff 1";
        if (!f.Value.empty()) s += " /V (" + PdfEscape(f.Value) + ")";
        if (f.Background) s += " /MK << /BG [0.88 0.93 1] >>";
        std::string actions;
        if (!f.Calc.empty()) actions += " /C " + JsAction(f.Calc);
        if (!f.Format.empty()) actions += " /F " + JsAction(f.Format);
        if (!f.Keystroke.empty()) actions += " /K " + JsAction(f.Keystroke);
        if (!actions.empty()) s += " /AA <<" + actions + " >>";
        s += " /AP << /N " + std::to_string(appearance0 + j) + " 0 R >>";
        s += " >>\nendobj\n";
        out.BeginObj(widget0 + j);
        out.Str(s);
    }

    for (std::int64_t j = 0; j < F; ++j) {
        const TPdfField& f = *FFields[static_cast<std::size_t>(j)];
        const std::string content = AppearanceContent(f);
        out.BeginObj(appearance0 + j);
        out.Str("<< /Type /XObject /Subtype /Form /BBox [0 0 " + PdfNum(f.W) + " " + PdfNum(f.H) +
                "] /Resources << /Font << /Helv 3 0 R >> >> /Length " +
                std::to_string(content.size()) + " >>\nstream\n");
        out.Str(content);
        out.Str("\nendstream\nendobj\n");
    }

    // Annotations per page, gathered in one pass over the fields.
    std::vector<std::string> annots(static_cast<std::size_t>(P));
    for (std::int64_t j = 0; j < F; ++j) {
        const std::int32_t p = FFields[static_cast<std::size_t>(j)]->Page;
        if (p >= 0 && p < P) annots[static_cast<std::size_t>(p)] += Ref(widget0 + j);
    }

    for (std::int64_t p = 0; p < P; ++p) {
        const TPdfPage& page = *pages[static_cast<std::size_t>(p)];
        const std::int64_t n = page0 + 2 * p;
        std::string xobjects;
        for (std::int32_t k : page.Images)
            xobjects += "/Im" + std::to_string(k) + " " + Ref(8 + std::int64_t{k});
        std::string s = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + PdfNum(PageWidth) + " " +
                        PdfNum(PageHeight) +
                        "] /Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 6 0 R >>";
        if (!xobjects.empty()) s += " /XObject << " + xobjects + ">>";
        s += " >>";
        const std::string& a = annots[static_cast<std::size_t>(p)];
        if (!a.empty()) s += " /Annots [" + a + "]";
        s += " /Contents " + std::to_string(n + 1) + " 0 R >>";
        out.BeginObj(n);
        out.Str(s + "\nendobj\n");

        const auto* raw = reinterpret_cast<const std::uint8_t*>(page.Content.data());
        const std::vector<std::uint8_t> z = ZCompress({raw, page.Content.size()});
        out.BeginObj(n + 1);
        out.Str("<< /Length " + std::to_string(z.size()) + " /Filter /FlateDecode >>\nstream\n");
        out.Bytes(z);
        out.Str("\nendstream\nendobj\n");
    }

    const std::size_t xref = out.Pos();
    std::string table = "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f\r\n";
    table.reserve(table.size() + out.Offsets().size() * 20);
    for (std::uint64_t off : out.Offsets()) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n",
                      static_cast<unsigned long long>(off));
        table += entry;
    }
    out.Str(table);
    out.Str("trailer\n<< /Size " + std::to_string(size) +
            " /Root 1 0 R /Info 7 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    return out.Take();
}

void TPdfDocument::SaveToFile(std::u16string_view fileName) const {
    const std::vector<std::uint8_t> bytes = SaveToBytes();
    platform::ReplaceFile(fileName, bytes);
}

} // namespace varnet
