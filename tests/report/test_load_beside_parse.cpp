// A bill read with a helper thread is the same bill as one read on one thread (GAEB DA XML:
// the items built beside the parser; GAEB 2000: the long texts converted beside the builder):
// every fixture and every real bill prints to the same bytes, and a refused file gives the
// same message, also when a fault inside the bill and a fault of the XML after it are both
// there.

#include "report/report.h"

#include "common/save_time_mask.h"
#include "model/errors.h"
#include "platform/file_io.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace varnet {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// What a conversion gives: the form's bytes with the date masked, or the refusal.
std::string Converted(const std::vector<std::uint8_t>& bytes, unsigned helperThreads,
                      std::u16string_view name = u"bill.x83") {
    try {
        const auto doc = LoadDocumentFromBytes(bytes, name, helperThreads);
        TReport report(*doc, name, true);
        report.SetHelperThreads(0);
        report.SetFooterDate(u"05.01.2027");
        report.EmbedSource(bytes);
        report.DrawAll();
        const auto pdf = report.Pdf().SaveToBytes();
        return test::WithoutSaveTime(std::string(pdf.begin(), pdf.end()));
    } catch (const std::exception& e) {
        return std::string("FEHLER: ") + e.what();
    }
}

// Areas three deep, remarks between them, labels and totals after the bodies, and enough
// positions that the helper gets many batches and the queue fills.
std::string LargeBill(int areas, int positionsPerArea, const std::string& tail) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.3\">"
                      "<GAEBInfo><Version>3.3</Version></GAEBInfo><Award><DP>83</DP>"
                      "<BoQ ID=\"B\"><BoQInfo><Name>LV</Name>"
                      "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn>"
                      "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn>"
                      "<BoQBkdn><Type>Item</Type><Length>4</Length></BoQBkdn></BoQInfo><BoQBody>\n";
    int item = 0;
    for (int a = 1; a <= areas; ++a) {
        const std::string n = std::to_string(a);
        xml += "<Remark ID=\"R" + n + "\"><Description><CompleteText><DetailTxt><Text><p>Hinweis " +
               n + "</p></Text></DetailTxt></CompleteText></Description></Remark>\n";
        xml += "<BoQCtgy ID=\"A" + n + "\" RNoPart=\"" + n + "\"><LblTx><p>Bereich " + n +
               "</p></LblTx><BoQBody><BoQCtgy ID=\"U" + n +
               "\" RNoPart=\"1\"><BoQBody><Itemlist>\n";
        for (int p = 1; p <= positionsPerArea; ++p) {
            ++item;
            const std::string i = std::to_string(item);
            xml += "<Item ID=\"I" + i + "\" RNoPart=\"" + std::to_string(p) + "\"><Qty>" +
                   std::to_string(p) + ".5</Qty><QU>m</QU><UP>" + std::to_string(item % 97) +
                   ".25</UP><Description><CompleteText><DetailTxt><Text><p><span style=\""
                   "font-weight:bold\">Position " +
                   i +
                   "</span> lang</p></Text></DetailTxt><OutlineText><OutlTxt><TextOutlTxt>"
                   "<p>Kurz " +
                   i +
                   "</p></TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description>"
                   "</Item>\n";
        }
        xml += "</Itemlist></BoQBody><LblTx><p>Teil " + n +
               "</p></LblTx></BoQCtgy></BoQBody><Totals><Total>1.00</Total></Totals></BoQCtgy>\n";
    }
    return xml + tail;
}

const std::string kBillEnd = "</BoQBody></BoQ></Award></GAEB>\n";

TEST(ItemsBuiltBesideTheParser, LargeBillPrintsTheSame) {
    const auto bytes = Bytes(LargeBill(12, 300, kBillEnd));
    const std::string alone = Converted(bytes, 0);
    ASSERT_EQ(alone.rfind("%PDF", 0), 0u) << alone.substr(0, 300);
    EXPECT_EQ(Converted(bytes, 1), alone);
}

// Long texts in RTF and plain, some with a bidder's complement, in nested areas; more
// positions than are converted beside the builder at the least.
std::string LargeP2000Bill(int areas, int positionsPerArea) {
    std::string p = "#begin[GAEB]\r\n#begin[GAEBInfo]\r\n[Version]1.2[end]\r\n#end[GAEBInfo]\r\n"
                    "#begin[Vergabe]\r\n[DP]83[end]\r\n#begin[LV]\r\n#begin[LVInfo]\r\n"
                    "[Name]LV[end]\r\n#end[LVInfo]\r\n";
    int item = 0;
    for (int a = 1; a <= areas; ++a) {
        const std::string n = std::to_string(a);
        p += "#begin[LVBereich]\r\n[OZ]" + n + "[end]\r\n[Bez]Bereich " + n + "[end]\r\n";
        for (int k = 1; k <= positionsPerArea; ++k) {
            const std::string i = std::to_string(++item);
            std::string text = item % 3 == 0 ? "Langtext " + i + " ohne RTF"
                                             : "{\\rtf1\\ansi Langtext {\\b " + i + "}\\par zwei}";
            if (item % 7 == 0) text = "{\\rtf1\\ansi Fabrikat: {\\v\\'3ebieter\\'3c}\\par}";
            p += "#begin[Position]\r\n[OZ]" + n + std::string(k < 10 ? "000" : "00") +
                 std::to_string(k) + "[end]\r\n#begin[Beschreibung]\r\n[Kurztext]Kurz " + i +
                 "[end]\r\n[Langtext]" + text +
                 "[end]\r\n#end[Beschreibung]\r\n[ME]m[end]\r\n"
                 "[Menge]" +
                 std::to_string(k) + ",5[end]\r\n#end[Position]\r\n";
        }
        p += "#end[LVBereich]\r\n";
    }
    return p + "#end[LV]\r\n#end[Vergabe]\r\n#end[GAEB]\r\n";
}

TEST(ItemsBuiltBesideTheParser, LargeGaeb2000BillPrintsTheSame) {
    const auto bytes = Bytes(LargeP2000Bill(10, 60));
    const std::string alone = Converted(bytes, 0, u"bill.p83");
    ASSERT_EQ(alone.rfind("%PDF", 0), 0u) << alone.substr(0, 300);
    EXPECT_EQ(Converted(bytes, 1, u"bill.p83"), alone);
}

TEST(ItemsBuiltBesideTheParser, RefusalsAreTheSame) {
    // A position far into the file whose quantity no GAEB field holds.
    std::string huge = LargeBill(6, 300, kBillEnd);
    huge.replace(huge.find("<Qty>7.5</Qty>", huge.find("ID=\"I1500\"")), 14,
                 "<Qty>1234567890123.5</Qty>");
    struct TCase {
        const char* Name;
        std::string Xml;
        const char* Expected; // a part of the message
    };
    const TCase cases[] = {
        {"a quantity too large", huge, "1234567890123.5"},
        {"cut short after many positions", LargeBill(6, 300, "</BoQBody></BoQ>"),
         "unvollst\xC3\xA4ndig oder besch\xC3\xA4"
         "digt"},
        // Sequentially the position fails before the parser reaches the damage: so here too.
        {"a quantity too large, then cut short",
         huge.substr(0, huge.size() - kBillEnd.size()) + "</BoQ>", "1234567890123.5"},
        {"a quantity too large, then an unclosed tag",
         huge.substr(0, huge.size() - kBillEnd.size()) + "<Item>", "1234567890123.5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto bytes = Bytes(c.Xml);
        const std::string alone = Converted(bytes, 0);
        ASSERT_EQ(alone.rfind("FEHLER: ", 0), 0u);
        EXPECT_NE(alone.find(c.Expected), std::string::npos) << alone;
        EXPECT_EQ(Converted(bytes, 1), alone);
    }
}

// Every fixture bill and, with $VARNET_CORPUS, every real bill.
TEST(ItemsBuiltBesideTheParser, EveryBillPrintsTheSame) {
    std::vector<fs::path> folders = {fs::path(VARNET_FIXTURE_DIR)};
    if (const char* corpus = std::getenv("VARNET_CORPUS"); corpus && *corpus)
        folders.emplace_back(corpus);
    int compared = 0;
    for (const fs::path& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            const char kind = ext.size() == 4 ? static_cast<char>(ext[1] | 0x20) : 0;
            if ((kind != 'x' && kind != 'p' && kind != 'd') || ext[2] != '8') continue;
            SCOPED_TRACE(entry.path().string());
            const auto bytes = platform::ReadFileDenyWriters(platform::FromPath(entry.path()));
            const std::u16string name = platform::FromPath(entry.path().filename());
            EXPECT_EQ(Converted(bytes, 1, name), Converted(bytes, 0, name));
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace varnet
