#include "pdf/pdf_document.h"

#include "pdf/fallback_fonts.h"
#include "pdf/parallel_deflate.h"
#include "pdf/pdf_cid_font.h"
#include "pdf/pdf_embedded_file.h"
#include "pdf/text_runs.h"
#include "pdf/written_checksum.h"
#include "pdf/zlib_buffer.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "varnet_version.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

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

// A text string of the Information dictionary: as it always was while Windows-1252 holds every
// character, otherwise UTF-16BE with its byte order mark, so that "Łódź" stays itself.
std::string InfoText(std::u16string_view s) {
    bool winAnsi = true;
    for (char16_t c : s)
        winAnsi = winAnsi && IsWinAnsiChar(c);
    if (winAnsi) return "(" + PdfEscape(s) + ")";
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (char16_t c : s)
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(c >> shift) & 0xF];
    return out + ">";
}

// The key of the document script in the catalog's JavaScript name tree.
constexpr std::string_view kDocumentScriptName = "(Feldwerte)";

std::string JsAction(std::u16string_view script) {
    return "<< /S /JavaScript /JS (" + PdfEscape(script) + ") >>";
}

// A text string for titles outside page content. Where every character has the same code in
// PDFDocEncoding as in Latin-1 (printable ASCII, and from 0xA1 on but for the soft hyphen),
// it is written as a literal; anything else in UTF-16BE with its byte order mark, as hex.
std::string PdfTextString(std::u16string_view s) {
    const bool latin = std::ranges::all_of(s, [](char16_t c) {
        return (c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xFF && c != 0xAD);
    });
    if (latin) {
        std::string r = "(";
        for (char16_t c : s) {
            if (c == u'(' || c == u')' || c == u'\\') {
                r += '\\';
                r += static_cast<char>(c);
            } else if (c >= 0x80) {
                r += '\\';
                r += static_cast<char>('0' + (c >> 6));
                r += static_cast<char>('0' + ((c >> 3) & 7));
                r += static_cast<char>('0' + (c & 7));
            } else {
                r += static_cast<char>(c);
            }
        }
        return r + ")";
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string r = "<FEFF";
    r.reserve(5 + 4 * s.size() + 1);
    for (char16_t c : s)
        for (int shift = 12; shift >= 0; shift -= 4)
            r += kHex[(c >> shift) & 0xF];
    r += '>';
    return r;
}

std::string Ref(std::int64_t n) {
    return std::to_string(n) + " 0 R ";
}

float Diff(float a, float b) {
    return static_cast<float>(static_cast<double>(a) - static_cast<double>(b));
}

// The file under construction: its bytes, passed on to the sink in large pieces, the object
// numbers handed out, and the offset of each object's header line.
class PdfOut {
  public:
    explicit PdfOut(platform::TByteSink& sink) : FSink(sink) { FBuf.reserve(kPieceSize); }

    // From now on every byte passed on also goes into a checksum.
    void StartChecksum() { FChecksum = 0; }
    // The checksum of the bytes passed on since StartChecksum; call Flush first.
    std::uint32_t Checksum() const { return FChecksum.value_or(0); }

    // Hands out `count` consecutive object numbers and returns the first.
    std::int64_t Reserve(std::int64_t count) {
        const std::int64_t first = FReserved + 1;
        FReserved += count;
        FOffsets.resize(static_cast<std::size_t>(FReserved), 0);
        return first;
    }
    std::int64_t Reserved() const { return FReserved; }

    void Str(std::string_view s) {
        Bytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
    }
    void Bytes(std::span<const std::uint8_t> b) {
        if (FBuf.size() + b.size() > kPieceSize) {
            Flush();
            // A large stream goes on as it is rather than through the buffer.
            if (b.size() >= kPieceSize) {
                Pass(b);
                return;
            }
        }
        FBuf.insert(FBuf.end(), b.begin(), b.end());
    }
    void BeginObj(std::int64_t n) {
        FOffsets.at(static_cast<std::size_t>(n - 1)) = Pos();
        Str(std::to_string(n) + " 0 obj\n");
    }
    std::uint64_t Pos() const { return FWritten + FBuf.size(); }
    const std::vector<std::uint64_t>& Offsets() const { return FOffsets; }
    // Passes on what the buffer still holds; the last step of every file.
    void Flush() {
        if (FBuf.empty()) return;
        Pass(FBuf);
        FBuf.clear();
    }

  private:
    void Pass(std::span<const std::uint8_t> b) {
        FSink.Write(b);
        if (FChecksum) FChecksum = ContinueWrittenChecksum(*FChecksum, b);
        FWritten += b.size();
    }

    // Small pieces of syntax are gathered up to this size before they are passed on.
    static constexpr std::size_t kPieceSize = 1 << 20;

    platform::TByteSink& FSink; // where the bytes go; outlives the writer
    std::vector<std::uint8_t> FBuf;
    std::uint64_t FWritten = 0; // bytes passed on so far
    std::vector<std::uint64_t> FOffsets;
    std::int64_t FReserved = 0;
    std::optional<std::uint32_t> FChecksum;
};

// Gathers the whole file in memory.
class MemorySink : public platform::TByteSink {
  public:
    void Write(std::span<const std::uint8_t> bytes) override {
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
    }
    std::vector<std::uint8_t> Bytes;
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

constexpr std::int64_t kNoEntry = -1;

// An outline entry's place in the tree, by entry indexes.
struct TOutlineNode {
    std::int64_t Parent = kNoEntry, First = kNoEntry, Last = kNoEntry;
    std::int64_t Prev = kNoEntry, Next = kNoEntry;
    std::int64_t Children = 0;
    std::int64_t Level = 0;
};

// Links the entries by their levels in one pass; a level more than one below the entry
// before is read as one below it.
std::vector<TOutlineNode> OutlineTree(const std::vector<TPdfOutlineEntry>& entries) {
    std::vector<TOutlineNode> nodes(entries.size());
    std::vector<std::int64_t> open; // the latest entry of each level down to the current one
    std::int64_t lastTop = kNoEntry;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto self = static_cast<std::int64_t>(i);
        const auto level =
            std::clamp<std::int64_t>(entries[i].Level, 0, static_cast<std::int64_t>(open.size()));
        open.resize(static_cast<std::size_t>(level));
        TOutlineNode& node = nodes[i];
        node.Level = level;
        node.Parent = level == 0 ? kNoEntry : open.back();
        std::int64_t& prev =
            node.Parent == kNoEntry ? lastTop : nodes[static_cast<std::size_t>(node.Parent)].Last;
        node.Prev = prev;
        if (prev != kNoEntry) nodes[static_cast<std::size_t>(prev)].Next = self;
        prev = self;
        if (node.Parent != kNoEntry) {
            TOutlineNode& parent = nodes[static_cast<std::size_t>(node.Parent)];
            if (parent.First == kNoEntry) parent.First = self;
            ++parent.Children;
        }
        open.push_back(self);
    }
    return nodes;
}

// Writes one document as a PDF file. Every object's number is reserved when the writer is
// made, in the order the steps write them, so that objects can refer to objects written later.
// The bytes go to the sink as they are made.
class PdfFileWriter {
  public:
    PdfFileWriter(const TPdfDocument& doc, platform::TByteSink& sink) : FDoc(doc), FOut(sink) {
        for (const auto& p : doc.Pages())
            FPages.push_back(p.get());
        // A PDF always has a page; a document without one is written with one empty page
        // (the document itself is left as it is).
        if (FPages.empty()) FPages.push_back(&FEmptyPage);

        FCatalog = FOut.Reserve(1);
        FPageTree = FOut.Reserve(1);
        FFonts = FOut.Reserve(4);
        FInfo = FOut.Reserve(1);
        FImages = FOut.Reserve(Count(doc.Images()));
        FWidgets = FOut.Reserve(Count(doc.Fields()));
        FAppearances = FOut.Reserve(Count(doc.Fields()));
        FPageObjects = FOut.Reserve(2 * Count(FPages)); // each page and its content stream
        // Embedded fonts come last, so that a document drawn with the standard fonts alone
        // numbers its objects as it always did.
        const TFallbackGlyphUse& used = doc.FallbackGlyphs();
        for (std::size_t k = 0; k < used.size(); ++k)
            if (!used[k].empty()) FEmbedded.push_back(static_cast<std::int32_t>(k));
        FEmbeddedFonts = FOut.Reserve(kCidFontObjectCount * Count(FEmbedded));
        // Last, so that a document without one numbers its objects as before.
        if (doc.EmbeddedFile) FEmbeddedFile = FOut.Reserve(2); // its /Filespec and its stream
        // Last, so that a document without bookmarks keeps its object numbers.
        FOutlines = doc.Outline.empty() ? 0 : FOut.Reserve(1 + Count(doc.Outline));
        // Last, so that a document without one numbers its objects as before; only a form has
        // calculations that could use it.
        FDocumentScript = doc.Fields().empty() || doc.DocumentScript.empty() ? 0 : FOut.Reserve(1);
    }

    void Write() {
        // The pages' streams are compressed on the helpers while the objects before them are
        // written here.
        std::vector<std::span<const std::uint8_t>> contents;
        contents.reserve(FPages.size());
        for (const TPdfPage* page : FPages)
            contents.emplace_back(reinterpret_cast<const std::uint8_t*>(page->Content.data()),
                                  page->Content.size());
        TCompressionAhead pageStreams(std::move(contents), FDoc.HelperThreads);

        if (!FDoc.Fields().empty()) FOut.StartChecksum();
        FOut.Str("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        WriteCatalogAndForm();
        WritePageTree();
        WriteFonts();
        WriteInfo();
        WriteImages();
        WriteFieldsAndActions();
        WriteFieldAppearances();
        WritePages(pageStreams);
        WriteEmbeddedFonts();
        WriteEmbeddedFile();
        WriteOutline();
        WriteDocumentScript();
        WriteCrossReferenceAndTrailer();
        FOut.Flush();
    }

  private:
    template <typename T> static std::int64_t Count(const std::vector<T>& v) {
        return static_cast<std::int64_t>(v.size());
    }
    const TPdfField& Field(std::int64_t j) const {
        return *FDoc.Fields()[static_cast<std::size_t>(j)];
    }
    std::int64_t FieldCount() const { return Count(FDoc.Fields()); }
    std::int64_t PageObject(std::int64_t page) const { return FPageObjects + 2 * page; }

    void WriteCatalogAndForm() {
        FOut.BeginObj(FCatalog);
        std::string pages = Ref(FPageTree);
        if (FOutlines != 0) pages += "/Outlines " + Ref(FOutlines) + "/PageMode /UseOutlines ";
        std::string names;
        if (FDoc.EmbeddedFile) names += EmbeddedFilesNames(*FDoc.EmbeddedFile, FEmbeddedFile);
        if (FDocumentScript != 0)
            names += " /JavaScript << /Names [" + std::string(kDocumentScriptName) + " " +
                     Ref(FDocumentScript) + "] >>";
        if (!names.empty()) names = " /Names <<" + names + " >>";
        if (FieldCount() == 0) {
            FOut.Str("<< /Type /Catalog /Pages " + pages + names + ">>\nendobj\n");
            return;
        }
        // The calculation order lists the calculated fields in drawing order.
        std::string fields, order;
        for (std::int64_t j = 0; j < FieldCount(); ++j) {
            fields += Ref(FWidgets + j);
            if (!Field(j).Calc.empty()) order += Ref(FWidgets + j);
        }
        std::string s = "<< /Type /Catalog /Pages " + pages + "/AcroForm << /Fields [" + fields +
                        "] /NeedAppearances true /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv " +
                        Ref(FFonts) + ">> >>";
        if (!order.empty()) s += " /CO [" + order + "]";
        s += " >>" + names + " >>\nendobj\n";
        FOut.Str(s);
    }

    void WritePageTree() {
        std::string kids;
        for (std::int64_t p = 0; p < Count(FPages); ++p)
            kids += Ref(PageObject(p));
        FOut.BeginObj(FPageTree);
        FOut.Str("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(Count(FPages)) +
                 " >>\nendobj\n");
    }

    void WriteFonts() {
        for (int k = 0; k < 4; ++k) {
            FOut.BeginObj(FFonts + k);
            FOut.Str(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + kFontNames[k] +
                     " /Encoding /WinAnsiEncoding >>\nendobj\n");
        }
    }

    void WriteInfo() {
        FOut.BeginObj(FInfo);
        FOut.Str("<< /Title " + InfoText(FDoc.Title) + " /Subject " + InfoText(FDoc.Subject) +
                 " /Creator " + InfoText(FDoc.Creator) + " /Producer (" + Producer() +
                 ") /CreationDate (D:" + CreationDate() + ") >>\nendobj\n");
    }

    void WriteImages() {
        for (std::int64_t i = 0; i < Count(FDoc.Images()); ++i) {
            const TPdfImage& img = *FDoc.Images()[static_cast<std::size_t>(i)];
            FOut.BeginObj(FImages + i);
            FOut.Str("<< /Type /XObject /Subtype /Image /Width " + std::to_string(img.Width) +
                     " /Height " + std::to_string(img.Height) + " /ColorSpace " + img.ColorSpace +
                     " /BitsPerComponent 8 /Filter " + img.Filter + " " + img.Extra + " /Length " +
                     std::to_string(img.Data.size()) + " >>\nstream\n");
            FOut.Bytes(img.Data);
            FOut.Str("\nendstream\nendobj\n");
        }
    }

    // The widget of each field with its calculation, format and keystroke scripts.
    void WriteFieldsAndActions() {
        const float pageH = FDoc.PageHeight;
        // The first calculation in calculation order starts with the document script: a viewer
        // runs every calculation in that order, so the others find what it defines even where
        // the document-level script is not run.
        bool documentScriptWritten = FDocumentScript == 0;
        // One buffer for all fields: a form has thousands of them.
        std::string s;
        const auto action = [&s](std::string_view key, std::u16string_view head,
                                 std::u16string_view script) {
            s += key;
            s += "<< /S /JavaScript /JS (";
            AppendPdfEscape(s, head);
            AppendPdfEscape(s, script);
            s += ") >>";
        };
        for (std::int64_t j = 0; j < FieldCount(); ++j) {
            const TPdfField& f = Field(j);
            s = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (";
            AppendPdfEscape(s, f.Name);
            s += ") /Rect [";
            AppendPdfNum(s, f.X);
            s += ' ';
            AppendPdfNum(s, Diff(Diff(pageH, f.Y), f.H));
            s += ' ';
            AppendPdfNum(s, static_cast<float>(static_cast<double>(f.X) + f.W));
            s += ' ';
            AppendPdfNum(s, Diff(pageH, f.Y));
            s += "] /P ";
            s += Ref(PageObject(f.Page));
            s += "/F 4 /Q ";
            s += std::to_string(f.Align);
            s += " /DA (/Helv ";
            AppendPdfNum(s, f.FontSize);
            s += " Tf 0 g)";
            if (f.ReadOnly) s += " /Ff 1";
            if (f.Multiline) s += " /Ff 4096";
            if (!f.Value.empty()) {
                s += " /V (";
                AppendPdfEscape(s, f.Value);
                s += ')';
            }
            if (!f.PositionOZ.empty()) s += " /VarnetOZ " + PdfHexText(f.PositionOZ);
            if (f.Background) s += " /MK << /BG [0.88 0.93 1] >>";
            if (!f.Calc.empty() || !f.Format.empty() || !f.Keystroke.empty()) {
                s += " /AA <<";
                if (!f.Calc.empty()) {
                    action(" /C ", documentScriptWritten ? u"" : FDoc.DocumentScript, f.Calc);
                    documentScriptWritten = true;
                }
                if (!f.Format.empty()) action(" /F ", u"", f.Format);
                if (!f.Keystroke.empty()) action(" /K ", u"", f.Keystroke);
                s += " >>";
            }
            s += " /AP << /N ";
            s += Ref(FAppearances + j);
            s += ">>";
            s += " >>\nendobj\n";
            FOut.BeginObj(FWidgets + j);
            FOut.Str(s);
        }
    }

    void WriteFieldAppearances() {
        for (std::int64_t j = 0; j < FieldCount(); ++j) {
            const TPdfField& f = Field(j);
            const std::string content = AppearanceContent(f);
            FOut.BeginObj(FAppearances + j);
            FOut.Str("<< /Type /XObject /Subtype /Form /BBox [0 0 " + PdfNum(f.W) + " " +
                     PdfNum(f.H) + "] /Resources << /Font << /Helv " + Ref(FFonts) +
                     ">> >> /Length " + std::to_string(content.size()) + " >>\nstream\n");
            FOut.Str(content);
            FOut.Str("\nendstream\nendobj\n");
        }
    }

    // Each page object followed by its compressed content stream.
    void WritePages(TCompressionAhead& streams) {
        // Annotations per page, gathered in one pass over the fields.
        std::vector<std::string> annots(FPages.size());
        for (std::int64_t j = 0; j < FieldCount(); ++j) {
            const std::int32_t p = Field(j).Page;
            if (p >= 0 && p < Count(FPages))
                annots[static_cast<std::size_t>(p)] += Ref(FWidgets + j);
        }
        std::string fonts;
        for (int k = 0; k < 4; ++k)
            fonts += "/F" + std::to_string(k + 1) + " " + Ref(FFonts + k);
        for (std::int64_t e = 0; e < Count(FEmbedded); ++e)
            fonts += "/" + FallbackFontResource(FEmbedded[static_cast<std::size_t>(e)]) + " " +
                     Ref(EmbeddedFont(e));
        for (std::size_t p = 0; p < FPages.size(); ++p)
            WritePage(static_cast<std::int64_t>(p), fonts, annots[p], streams.TakeNext());
    }

    void WritePage(std::int64_t p, const std::string& fonts, const std::string& annots,
                   std::span<const std::uint8_t> content) {
        const TPdfPage& page = *FPages[static_cast<std::size_t>(p)];
        const std::int64_t n = PageObject(p);
        std::string xobjects;
        for (std::int32_t k : page.Images)
            xobjects += "/Im" + std::to_string(k) + " " + Ref(FImages + k);
        std::string s = "<< /Type /Page /Parent " + Ref(FPageTree) + "/MediaBox [0 0 " +
                        PdfNum(FDoc.PageWidth) + " " + PdfNum(FDoc.PageHeight) +
                        "] /Resources << /Font << " + fonts + ">>";
        if (!xobjects.empty()) s += " /XObject << " + xobjects + ">>";
        s += " >>";
        if (!annots.empty()) s += " /Annots [" + annots + "]";
        s += " /Contents " + Ref(n + 1) + ">>";
        FOut.BeginObj(n);
        FOut.Str(s + "\nendobj\n");

        FOut.BeginObj(n + 1);
        FOut.Str("<< /Length " + std::to_string(content.size()) +
                 " /Filter /FlateDecode >>\nstream\n");
        FOut.Bytes(content);
        FOut.Str("\nendstream\nendobj\n");
    }

    std::int64_t EmbeddedFont(std::int64_t e) const {
        return FEmbeddedFonts + kCidFontObjectCount * e;
    }

    void WriteStream(std::int64_t n, std::span<const std::uint8_t> raw, const std::string& extra) {
        const std::vector<std::uint8_t> z = ZCompress(raw);
        FOut.BeginObj(n);
        FOut.Str("<< /Length " + std::to_string(z.size()) + extra +
                 " /Filter /FlateDecode >>\nstream\n");
        FOut.Bytes(z);
        FOut.Str("\nendstream\nendobj\n");
    }

    void WriteDictionary(std::int64_t n, const std::string& dict) {
        FOut.BeginObj(n);
        FOut.Str(dict + "\nendobj\n");
    }

    // Each fallback font the pages use, with a subset of the glyphs they draw.
    void WriteEmbeddedFonts() {
        if (FEmbedded.empty()) return; // the fonts are not even read then
        const TFallbackFonts& fonts = TFallbackFonts::Installed();
        for (std::int64_t e = 0; e < Count(FEmbedded); ++e) {
            const std::int32_t k = FEmbedded[static_cast<std::size_t>(e)];
            const TFallbackFace* face = fonts.Face(k);
            if (face == nullptr) continue; // cannot be: a glyph was drawn from it
            const TCidFontObjects font(*face, FDoc.FallbackGlyphs()[static_cast<std::size_t>(k)]);
            const std::int64_t first = EmbeddedFont(e);
            WriteDictionary(first, font.Type0(first));
            WriteDictionary(first + 1, font.CidFont(first));
            WriteDictionary(first + 2, font.Descriptor(first));
            WriteStream(first + 3, font.FontFile,
                        " /Length1 " + std::to_string(font.FontFile.size()));
            const auto* cmap = reinterpret_cast<const std::uint8_t*>(font.ToUnicode.data());
            WriteStream(first + 4, {cmap, font.ToUnicode.size()}, "");
        }
    }

    void WriteEmbeddedFile() {
        if (!FDoc.EmbeddedFile) return;
        FOut.BeginObj(FEmbeddedFile);
        FOut.Str(EmbeddedFileSpec(*FDoc.EmbeddedFile, FEmbeddedFile + 1) + "\nendobj\n");
        FOut.BeginObj(FEmbeddedFile + 1);
        FOut.Str(EmbeddedFileStreamHead(*FDoc.EmbeddedFile));
        FOut.Bytes(FDoc.EmbeddedFile->Compressed);
        FOut.Str("\nendstream\nendobj\n");
    }

    // The outline tree: the top level open, deeper levels closed, each entry pointing at the
    // top of its heading.
    void WriteOutline() {
        if (FOutlines == 0) return;
        const std::vector<TOutlineNode> nodes = OutlineTree(FDoc.Outline);
        std::int64_t rootFirst = kNoEntry, rootLast = kNoEntry, rootVisible = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].Level <= 1) ++rootVisible; // the top level is open
            if (nodes[i].Parent != kNoEntry) continue;
            if (rootFirst == kNoEntry) rootFirst = static_cast<std::int64_t>(i);
            rootLast = static_cast<std::int64_t>(i);
        }
        const auto entry = [this](std::int64_t i) { return Ref(FOutlines + 1 + i); };
        FOut.BeginObj(FOutlines);
        FOut.Str("<< /Type /Outlines /First " + entry(rootFirst) + "/Last " + entry(rootLast) +
                 "/Count " + std::to_string(rootVisible) + " >>\nendobj\n");
        const std::int64_t pageCount = Count(FPages);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const TPdfOutlineEntry& e = FDoc.Outline[i];
            const TOutlineNode& node = nodes[i];
            const std::int64_t page = std::clamp<std::int64_t>(e.Page, 0, pageCount - 1);
            std::string s = "<< /Title " + PdfTextString(e.Title) + " /Parent " +
                            (node.Parent == kNoEntry ? Ref(FOutlines) : entry(node.Parent));
            if (node.Prev != kNoEntry) s += "/Prev " + entry(node.Prev);
            if (node.Next != kNoEntry) s += "/Next " + entry(node.Next);
            if (node.Children > 0)
                s += "/First " + entry(node.First) + "/Last " + entry(node.Last) + "/Count " +
                     std::to_string(node.Level == 0 ? node.Children : -node.Children) + " ";
            s += "/Dest [" + Ref(PageObject(page)) + "/XYZ 0 " +
                 PdfNum(Diff(FDoc.PageHeight, e.Y)) + " null] >>\nendobj\n";
            FOut.BeginObj(FOutlines + 1 + static_cast<std::int64_t>(i));
            FOut.Str(s);
        }
    }

    void WriteDocumentScript() {
        if (FDocumentScript == 0) return;
        FOut.BeginObj(FDocumentScript);
        FOut.Str(JsAction(FDoc.DocumentScript) + "\nendobj\n");
    }

    void WriteCrossReferenceAndTrailer() {
        const std::uint64_t xref = FOut.Pos();
        const std::string size = std::to_string(FOut.Reserved() + 1); // with object 0
        FOut.Str("xref\n0 " + size + "\n0000000000 65535 f\r\n");
        for (std::uint64_t off : FOut.Offsets()) {
            char entry[32];
            const int length = std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n",
                                             static_cast<unsigned long long>(off));
            FOut.Str({entry, static_cast<std::size_t>(length)});
        }
        // A form carries the checksum of everything before its trailer, so that a form still
        // as written here is known to hold no typed values without reading its fields.
        std::string checksum;
        if (!FDoc.Fields().empty()) {
            FOut.Flush();
            checksum = WrittenChecksumEntry(FOut.Checksum());
        }
        FOut.Str("trailer\n<< /Size " + size + " /Root " + Ref(FCatalog) + "/Info " + Ref(FInfo) +
                 checksum + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    }

    const TPdfDocument& FDoc;
    const TPdfPage FEmptyPage;
    std::vector<const TPdfPage*> FPages;
    PdfOut FOut;
    // The first object number of each kind of object.
    std::int64_t FCatalog, FPageTree, FFonts, FInfo, FImages, FWidgets, FAppearances, FPageObjects;
    std::int64_t FEmbeddedFonts;
    std::vector<std::int32_t> FEmbedded; // numbers of the fallback fonts the pages use
    std::int64_t FEmbeddedFile = 0;
    std::int64_t FOutlines = 0;       // the outline dictionary, its entries after it; 0 for none
    std::int64_t FDocumentScript = 0; // its JavaScript action; 0 for none
};

} // namespace

std::vector<std::uint8_t> TPdfDocument::SaveToBytes() const {
    MemorySink sink;
    PdfFileWriter(*this, sink).Write();
    return std::move(sink.Bytes);
}

void TPdfDocument::SaveToFile(std::u16string_view fileName) const {
    platform::ReplaceFileStreamed(
        fileName, [this](platform::TByteSink& sink) { PdfFileWriter(*this, sink).Write(); });
}

} // namespace varnet
