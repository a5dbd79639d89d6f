// Every word of real bills reaches the PDF: the texts of remarks, items, sub-descriptions,
// performance descriptions, area labels and the owner's text complements, read from the
// source file here on their own, are found in the printed text; every picture is placed.
// And a GAEB 2000 bill and its XML twin give the same positions and texts.

#include "report/export_report.h"
#include "report/report.h"

#include "common/shell_quote.h"
#include "model/rich_text.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"
#include "readers/long_text.h"
#include "readers/p2000_tree.h"
#include "readers/xml_loader.h"
#include "report_test_util.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace varnet {
namespace {

namespace fs = std::filesystem;
using test::HaveTool;
using test::Quote;
using test::RunTool;

// Letters and digits only, so that wrapping, spacing and punctuation do not matter.
std::u16string LettersAndDigits(std::u16string_view s) {
    std::u16string out;
    for (char16_t c : s) {
        const bool ascii =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool letter = c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x2BFF) &&
                            !(c >= 0xE000 && c <= 0xF8FF) && c != 0xFFFD;
        if (ascii || letter || c == 0xB2 || c == 0xB3 || c == 0xB5) out += c;
    }
    return out;
}

struct TSourceText {
    std::string Where;
    std::u16string Text; // letters and digits
};

// ---- GAEB DA XML, read with libxml2 directly ---------------------------------------------

std::string Name(const xmlNode* n) {
    std::string s = n->name ? reinterpret_cast<const char*>(n->name) : "";
    const auto colon = s.rfind(':');
    return colon == std::string::npos ? s : s.substr(colon + 1);
}

const xmlNode* Child(const xmlNode* n, const char* name) {
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && Name(c) == name) return c;
    return nullptr;
}

std::string Attr(const xmlNode* n, const char* name) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

bool InTableCell(const xmlNode* n) {
    for (; n; n = n->parent)
        if (n->type == XML_ELEMENT_NODE && (Name(n) == "td" || Name(n) == "th")) return true;
    return false;
}

// The text under n in document order; a bidder's complement left empty gives its caption and
// tail only. Items of a numbered list outside tables are printed with their numbers.
void CollectText(const xmlNode* n, std::string& out) {
    const bool numbered = Name(n) == "ol" && !InTableCell(n);
    int number = 0;
    if (numbered) {
        const std::string start = Attr(n, "start");
        number = !start.empty() && start.find_first_not_of("0123456789") == std::string::npos
                     ? std::stoi(start) - 1
                     : 0;
    }
    for (const xmlNode* c = n->children; c; c = c->next) {
        if (numbered && c->type == XML_ELEMENT_NODE && Name(c) == "li")
            out += " " + std::to_string(++number) + ". ";
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            if (c->content) out += reinterpret_cast<const char*>(c->content);
        } else if (c->type == XML_ELEMENT_NODE) {
            const std::string name = Name(c);
            if (name == "image") continue;
            // What the bidder is asked to fill in is a blank on paper.
            if (name == "ComplBody" && Attr(n, "Kind") == "Bidder" && Attr(n, "Empty") == "Yes")
                continue;
            CollectText(c, out);
        }
    }
}

void AddText(std::vector<TSourceText>& texts, const std::string& where, const xmlNode* n) {
    if (!n) return;
    std::string text;
    CollectText(n, text);
    auto norm = LettersAndDigits(FromUtf8(text));
    if (!norm.empty()) texts.push_back({where, std::move(norm)});
}

void AddDescription(std::vector<TSourceText>& texts, const std::string& where,
                    const xmlNode* description) {
    const xmlNode* complete = Child(description, "CompleteText");
    const xmlNode* outline = Child(complete, "OutlineText");
    if (!outline) outline = Child(description, "OutlineText");
    AddText(texts, where + " Kurztext", Child(Child(outline, "OutlTxt"), "TextOutlTxt"));
    AddText(texts, where + " Langtext", Child(complete, "DetailTxt"));
}

void WalkXml(const xmlNode* n, std::vector<TSourceText>& texts, int& pictures) {
    for (const xmlNode* c = n->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        const std::string name = Name(c);
        const std::string where = name + " " + Attr(c, "ID") + Attr(c, "RNoPart");
        if (name == "image") ++pictures;
        if (name == "BoQCtgy") AddText(texts, where, Child(c, "LblTx"));
        if (name == "PerfDescr") AddText(texts, where, Child(c, "PerfLbl"));
        if (name == "Remark" || name == "Item" || name == "SubDescr" || name == "PerfDescr") {
            for (const xmlNode* d = c->children; d; d = d->next)
                if (d->type == XML_ELEMENT_NODE && Name(d) == "Description")
                    AddDescription(texts, where, d);
        }
        WalkXml(c, texts, pictures);
    }
}

// ---- GAEB 2000, from the record tree; RTF through the reader's RTF conversion -------------

std::u16string PlainOf(std::u16string_view raw) {
    std::u16string out;
    for (const TRichPara& p : LongTextToParas(raw))
        out += ParaText(p) + u" ";
    return out;
}

int CountRtfPictures(std::u16string_view raw) {
    int n = 0;
    for (const TRichPara& p : LongTextToParas(raw))
        n += p.ImgKind != ikNone;
    return n;
}

void AddP2000(std::vector<TSourceText>& texts, const std::string& where, std::u16string_view raw,
              int& pictures) {
    pictures += CountRtfPictures(raw);
    auto norm = LettersAndDigits(PlainOf(raw));
    if (!norm.empty()) texts.push_back({where, std::move(norm)});
}

void WalkP2000(const TP2Node& node, std::vector<TSourceText>& texts, int& pictures, bool inLV) {
    for (const auto& c : node.Children) {
        const std::u16string& name = c->Name;
        const std::string where = ToUtf8(name) + " " + ToUtf8(c->Val(u"OZ"));
        const bool lv = inLV || SameTextAscii(name, u"LV");
        if (lv && SameTextAscii(name, u"LVBereich")) {
            AddP2000(texts, where, c->Val(u"Bez"), pictures);
            AddP2000(texts, where, c->Val(u"BezTx"), pictures);
        }
        if (lv && SameTextAscii(name, u"AusfBeschr"))
            AddP2000(texts, where, c->Val(u"AusfBez"), pictures);
        if (lv && SameTextAscii(name, u"Beschreibung")) {
            AddP2000(texts, where + " Kurztext", c->Val(u"Kurztext"), pictures);
            AddP2000(texts, where + " Langtext", c->Val(u"Langtext"), pictures);
        }
        if (SameTextAscii(name, u"Hinweis") || SameTextAscii(name, u"ZusText")) {
            AddP2000(texts, where + " Text", c->Val(u"Text"), pictures);
            AddP2000(texts, where + " TextRTF", c->Val(u"TextRTF"), pictures);
        }
        WalkP2000(*c, texts, pictures, lv);
    }
}

// ---- the printed side ---------------------------------------------------------------------

// The body of every page: header and footer cut off, so that a text running over a page
// break reads on; in drawing order, so that the cells of a table row read in their order.
// The body text of every page. The line a continued position repeats at the top of a page
// is left out: it stands between two parts of one text.
std::u16string PrintedBody(const fs::path& pdf) {
    std::string text;
    EXPECT_EQ(RunTool("pdftotext -raw -x 0 -y 64 -W 596 -H 732 " + Quote(pdf) + " - 2>&1", &text),
              0);
    std::istringstream lines(text);
    std::string body, line;
    const std::string continued = "(Fortsetzung)";
    while (std::getline(lines, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (line.size() >= continued.size() &&
            line.compare(line.size() - continued.size(), continued.size(), continued) == 0)
            continue;
        body += line + "\n";
    }
    return LettersAndDigits(FromUtf8(body));
}

int PlacedPictures(const fs::path& pdf) {
    std::string list;
    EXPECT_EQ(RunTool("pdfimages -list " + Quote(pdf) + " 2>&1", &list), 0);
    std::istringstream lines(list);
    std::string line;
    int n = 0;
    while (std::getline(lines, line))
        if (line.find(" image ") != std::string::npos) ++n;
    return n;
}

// Pictures that are broken in the source itself (a JPEG cut short) show the placeholder.
int Placeholders(std::u16string_view printed) {
    constexpr std::u16string_view kPlaceholder = u"Grafiknichtdarstellbar";
    int n = 0;
    for (auto at = printed.find(kPlaceholder); at != std::u16string_view::npos;
         at = printed.find(kPlaceholder, at + kPlaceholder.size()))
        ++n;
    return n;
}

char KindByExtension(const fs::path& p) {
    const std::string ext = p.extension().string();
    if (ext.size() != 4 || ext[2] != '8') return 0;
    const char k = static_cast<char>(ext[1] | 0x20);
    return (k == 'p' || k == 'x') ? k : 0;
}

class ContentCorpus : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* dir = std::getenv("VARNET_CORPUS");
        if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "VARNET_CORPUS not set";
        if (!HaveTool("pdftotext") || !HaveTool("pdfimages"))
            GTEST_SKIP() << "poppler-utils are needed";
        FCorpus = dir;
        FOut = fs::path(VARNET_BINARY_DIR) / "report_out" / "content_corpus";
        fs::create_directories(FOut);
    }
    fs::path FCorpus;
    fs::path FOut;
};

TEST_F(ContentCorpus, EveryTextAndPictureOfTheSourceIsPrinted) {
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(FCorpus)) {
        const char kind = e.is_regular_file() ? KindByExtension(e.path()) : 0;
        if (!kind) continue;
        SCOPED_TRACE(e.path().string());
        std::vector<TSourceText> texts;
        int pictures = 0;
        if (kind == 'x') {
            auto bytes = platform::ReadFileDenyWriters(platform::FromPath(e.path()));
            xmlDocPtr d = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<int>(bytes.size()), nullptr, nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_HUGE);
            ASSERT_NE(d, nullptr);
            WalkXml(xmlDocGetRootElement(d), texts, pictures);
            xmlFreeDoc(d);
        } else {
            auto bytes = platform::ReadFileDenyWriters(platform::FromPath(e.path()));
            auto root = ParseP2000Text(DecodeP2000Bytes(bytes));
            WalkP2000(*root, texts, pictures, false);
        }
        const auto doc = LoadDocument(platform::FromPath(e.path()));
        const fs::path pdf = FOut / (e.path().filename().string() + ".pdf");
        ExportReport(*doc, platform::FromPath(pdf), platform::FromPath(e.path().filename()), false);
        const std::u16string printed = PrintedBody(pdf);
        int missing = 0;
        for (const auto& t : texts) {
            if (printed.find(t.Text) != std::u16string::npos) continue;
            if (++missing <= 5)
                ADD_FAILURE() << t.Where << " not printed: " << ToUtf8(t.Text).substr(0, 200);
        }
        EXPECT_EQ(missing, 0) << "of " << texts.size() << " texts";
        EXPECT_EQ(PlacedPictures(pdf) + Placeholders(printed), pictures)
            << "every picture is placed, or the placeholder stands in its place";
        ++files;
    }
    EXPECT_GT(files, 0);
}

// A small awarded bill of our own: the cover names the contractor and the contract, the
// remarks between areas, the picture, complements, sub-descriptions and the repeat reference
// all reach the page, in print order.
TEST(ContentExport, AwardedBillShowsEveryPart) {
    if (!HaveTool("pdftotext") || !HaveTool("pdfimages")) GTEST_SKIP() << "poppler-utils needed";
    const fs::path out = fs::path(VARNET_BINARY_DIR) / "report_out" / "content_export";
    fs::create_directories(out);
    const fs::path pdf = out / "contract_award.pdf";
    const auto doc =
        LoadDocument(FromUtf8(std::string(VARNET_FIXTURE_DIR) + "/xml/contract_award.x86"));
    ExportReport(*doc, platform::FromPath(pdf), u"contract_award.x86", false);
    std::string text;
    ASSERT_EQ(RunTool("pdftotext -raw " + Quote(pdf) + " - 2>&1", &text), 0);
    const char* inOrder[] = {"Auftragnehmer",
                             "Hoch- und Tiefbau Beispiel GmbH",
                             "54321 Beispielstadt",
                             "02.03.2026, 10:30 Uhr",
                             "Rathaus Musterhausen, Zimmer 12",
                             "Ausführungsbeginn",
                             "04.05.2026",
                             "AU-2026-117",
                             "01.04.2026",
                             "Förmliche Abnahme",
                             "5 Jahre",
                             "Vorbemerkung Entsorgung",
                             "Asbesthaltige Bauteile",
                             "Trennwand 100 mm",
                             "Schalldämmmaß in dB 45,",
                             "Anschlussdetail:",
                             "Ausführung wie folgt:",
                             "Unterbeschreibung 1: Unterkonstruktion",
                             "Menge: 240,000 m",
                             "Unterbeschreibung 2",
                             "Gipskarton 12,5 mm.",
                             "Trennwand 125 mm",
                             "jedoch Dicke 125 mm.",
                             "Fabrikat Beispielwand W 125",
                             "wie Position 01.0010",
                             "Summe 01 Trockenbau",
                             "Alle Maße sind am Bau zu prüfen.",
                             "Zusammenstellung"};
    std::size_t at = 0;
    for (const char* s : inOrder) {
        const std::size_t found = text.find(s, at);
        EXPECT_NE(found, std::string::npos) << s;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(text.find("NoTrennwand"), std::string::npos); // no flag glued to the short text
    EXPECT_EQ(PlacedPictures(pdf), 1);
}

// ---- twins: one bill written as GAEB 2000 and as GAEB DA XML ------------------------------

std::u16string ParasText(const TRichParas& paras) {
    std::u16string s;
    for (const TRichPara& p : paras)
        s += ParaText(p);
    return s;
}

// Each position and note in print order, with what the report prints of it.
void Describe(const std::vector<std::unique_ptr<TGaebItem>>& items, std::vector<std::string>& out) {
    for (const auto& i : items) {
        if (i->Kind == gkBereich) {
            out.push_back("Bereich " + ToUtf8(i->OZ) + " " + ToUtf8(LettersAndDigits(i->Kurztext)));
            Describe(i->Children, out);
            continue;
        }
        std::string d = i->Kind == gkPosition ? "Position " : "Hinweis ";
        d += ToUtf8(i->OZ);
        // Units compared by their letters: one file writes "Psch", its twin "Psch.".
        if (i->HasMenge)
            d += " Menge " + ToUtf8(TReport::FmtQty(i->Menge)) + " " +
                 ToUtf8(LettersAndDigits(i->ME));
        d += " | " + ToUtf8(LettersAndDigits(i->Kurztext + ParasText(i->Langtext)));
        for (const auto& sub : i->SubDescriptions) {
            d += " | Unterbeschreibung " + ToUtf8(sub.Number) + " " +
                 ToUtf8(LettersAndDigits(sub.Kurztext + ParasText(sub.Langtext)));
            if (sub.HasMenge) d += " Menge " + ToUtf8(TReport::FmtQty(sub.Menge));
        }
        if (!i->RefOZ.empty()) d += " | wie " + ToUtf8(i->RefOZ);
        if (!i->PerformanceNo.empty())
            d += " | Ausfuehrungsbeschreibung " + ToUtf8(i->PerformanceNo);
        if (!i->RefPerformanceNo.empty()) d += " | nach " + ToUtf8(i->RefPerformanceNo);
        out.push_back(std::move(d));
    }
}

TEST_F(ContentCorpus, TwinsGiveTheSamePositionsAndTexts) {
    const std::pair<const char*, const char*> twins[] = {
        {"aus-dem-handbuch_gaeb2000.p83", "aus-dem-handbuch_gaebxml31.x83"},
        {"GAEB2000_DE.P86", "GAEBXML_DE.X86"},
        {"LV_Los01.P83", "LV_Los01.X83"},
        {"1561 - 02_ROHBAUARBEITEN.P83", "1561 - 02_ROHBAUARBEITEN.X83"},
    };
    std::map<std::string, fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(FCorpus))
        if (e.is_regular_file()) files[e.path().filename().string()] = e.path();
    int compared = 0;
    for (const auto& [p2000, xml] : twins) {
        if (!files.count(p2000) || !files.count(xml)) continue;
        SCOPED_TRACE(std::string(p2000) + " / " + xml);
        std::vector<std::string> a, b;
        Describe(LoadDocument(platform::FromPath(files[p2000]))->Items, a);
        Describe(LoadDocument(platform::FromPath(files[xml]))->Items, b);
        EXPECT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            // The files themselves differ here: the XML twin carries no text for this
            // position, its GAEB 2000 twin does.
            if (a[i].starts_with("Position 01.04.0001 Menge 2,000 St | Gartentisch") &&
                b[i] == "Position 01.04.0001 Menge 2,000 St |  | nach 1")
                continue;
            EXPECT_EQ(a[i], b[i]);
        }
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace varnet
