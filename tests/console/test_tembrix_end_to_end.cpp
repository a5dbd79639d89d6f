// Bills converted by the real program, checked by real PDF readers.

#include "console_test_util.h"

#include <gtest/gtest.h>

#include <regex>

namespace varnet {
namespace {

using test::TScratchDir;
using test::fs::path;

// "Seite 1 von N" and "Seite N von N" both stand in the text.
void ExpectPageFooters(const std::string& text) {
    // m keeps iterators into text, which is safe because text is the caller's string and outlives
    // this call. m[1] is the page total taken from the first footer, and it is then put in for
    // both numbers of the last one: "Seite 1 von 3" leads to a search for "Seite 3 von 3". With a
    // total of 1 both searches hit the same footer.
    std::smatch m;
    // ASSERT returns from this helper alone, so the calling test carries on with its own checks
    // after a missing footer.
    ASSERT_TRUE(std::regex_search(text, m, std::regex("Seite 1 von ([0-9]+)"))) << text;
    EXPECT_NE(text.find("Seite " + m[1].str() + " von " + m[1].str()), std::string::npos);
}

// The parts are looked up independently of each other. Neither their order on the page nor how
// often they occur is checked, and a missing part does not stop the search for the rest.
void ExpectAll(const std::string& text, const std::vector<std::string>& parts) {
    for (const auto& part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << "missing \"" << part << "\" in " << text;
}

TEST(TembrixEndToEnd, PricedGaeb2000Bill) {
    TScratchDir dir;
    dir.Copy("priced.P86");
    // The bill is named relative to the scratch folder, which is the working folder of the run.
    // The result line repeats the short source name but gives the target with its full path.
    const auto r = test::RunTembrixBinary({"priced.P86"}, dir.Path);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const path pdf = dir.Path / "priced.pdf";
    EXPECT_EQ(r.Out, "OK     priced.P86  ->  " + pdf.string() + "\n");
    EXPECT_TRUE(test::QpdfChecks(pdf));
    const std::string text = test::PdfText(pdf);
    ExpectPageFooters(text);
    // The amounts hang together: 15.432,00 + 299,97 gives the area sum 15.731,97, and adding
    // 1.820,00 (40 x 45,50) of the second area gives the net total 17.551,97. Changing a quantity
    // or price in the fixture means changing these sums too.
    ExpectAll(text, {
                        "EP [EUR]",
                        "GP [EUR]",
                        "Quelldatei priced.P86",
                        "GAEB 2000, DA 86",
                        "Erdarbeiten",
                        "Mauerarbeiten",
                        "01.0010",
                        "Baugrube ausheben",
                        "Boden der Klasse 3 bis 5 lösen, laden und abfahren.",
                        "12,500",
                        "1.234,56",
                        "15.432,00", // 12,5 x 1.234,56
                        "99,99",
                        "299,97",
                        "40,000",
                        "45,50",
                        "1.820,00",
                        "Summe 01 Erdarbeiten",
                        "15.731,97", // area sum
                        "Summe 02 Mauerarbeiten",
                        "Gesamtsumme netto",
                        "17.551,97",
                    });
    // A priced bill is always printed without fields.
    EXPECT_EQ(test::ReadText(pdf).find("/AcroForm"), std::string::npos);
}

// Code page 850 with CR LF: umlauts, ³, Ø and § reach the PDF; the computed sums are the
// ones the file stores in its records 32 and 99.
TEST(TembrixEndToEnd, PricedGaeb90Bill) {
    TScratchDir dir;
    dir.Copy("../gaeb90/kita_auftrag.d86", "kita_auftrag.d86");
    const auto r = test::RunTembrixBinary({"kita_auftrag.d86"}, dir.Path);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const path pdf = dir.Path / "kita_auftrag.pdf";
    EXPECT_EQ(r.Out, "OK     kita_auftrag.d86  ->  " + pdf.string() + "\n");
    EXPECT_TRUE(test::QpdfChecks(pdf));
    const std::string text = test::PdfText(pdf);
    ExpectPageFooters(text);
    ExpectAll(text, {
                        "GAEB 90, DA 86",
                        "Kita Sonnenhügel Außenanlagen",
                        "Gemeinde Großdorf",
                        "15.03.2024",
                        "Allgemeine Vorbemerkungen zur Kita Sonnenhügel",
                        "Alle Preise sind Nettopreise (§ 4 VOB/B).",
                        "01.01.0010",
                        "Erdarbeiten und Entwässerung",
                        "Dicke in cm 30,",
                        "Rohre Ø 150 mm schützen.",
                        "125,500",
                        "m³",
                        "2.309,20",
                        "Bedarfsposition ohne GB",
                        "Wahlposition 1 zu Gruppe 1",
                        "Fabrikat _______________,",
                        "Menge vom Bieter anzugeben St",
                        "Summe 01.01 Erdarbeiten und Entwässerung",
                        "2.809,20",
                    });
    // The untouched bill is the baseline for the altered copy below: as its stored sums agree with
    // the computed ones, no section on the check may appear.
    EXPECT_EQ(test::ReadText(pdf).find("/AcroForm"), std::string::npos);
    EXPECT_EQ(text.find("Rechenprüfung"), std::string::npos);

    // A copy whose record 99 states another net sum: the check lists it.
    std::string bill = test::ReadText(dir.Path / "kita_auftrag.d86");
    // The leading line feed ties the match to the start of a record, so that the same digits
    // inside another record are not hit.
    const auto end = bill.find("\n99000000280920");
    ASSERT_NE(end, std::string::npos);
    // Skips the line feed and the two digits of the record kind (1 + 2 = 3), then exchanges the
    // twelve digits of the sum, which are in cents: 000000280920 is 2.809,20 and 000000280950 is
    // 2.809,50. Twelve digits replace twelve, so the columns behind them stay where they were.
    bill.replace(end + 3, 12, "000000280950");
    dir.Write("anders.d86", bill);
    ASSERT_EQ(test::RunTembrixBinary({"anders.d86"}, dir.Path).ExitCode, 0);
    // The section has to show both amounts, the one stated in the file and the one computed from
    // the positions.
    ExpectAll(test::PdfText(dir.Path / "anders.pdf"), {"Rechenprüfung", "2.809,50", "2.809,20"});

    // A copy with a record the reader passes over: the result line says where to find it.
    bill = test::ReadText(dir.Path / "kita_auftrag.d86");
    const auto second = bill.find('\n');
    ASSERT_NE(second, std::string::npos);
    // Two letters and 78 blanks make a record of 80 columns, ended with CR LF like its neighbours.
    // Just the unknown record kind sets it apart.
    bill.insert(second + 1, "XY" + std::string(78, ' ') + "\r\n");
    dir.Write("uebergangen.d86", bill);
    const auto skipped = test::RunTembrixBinary({"uebergangen.d86"}, dir.Path);
    // A record passed over is a note and no failure, so the exit code stays 0 and the PDF is
    // written.
    ASSERT_EQ(skipped.ExitCode, 0) << skipped.Err;
    EXPECT_NE(skipped.Out.find("uebergangen.pdf  (1 Hinweis zum Einlesen am Ende der PDF-Datei)\n"),
              std::string::npos)
        << skipped.Out;
    ExpectAll(test::PdfText(dir.Path / "uebergangen.pdf"),
              {"Hinweise zum Einlesen", "Zeile 2: unbekannte Satzart „XY“ wird übergangen."});
}

TEST(TembrixEndToEnd, UnpricedXmlBill) {
    TScratchDir dir;
    dir.Copy("unpriced.X83");
    // Both rounds write the same unpriced.pdf. The second round replaces the form of the first
    // with the static version, so the PDF has to be read inside the loop.
    for (const bool statisch : {false, true}) {
        std::vector<std::string> args{"unpriced.X83"};
        if (statisch) args.insert(args.begin(), "-statisch");
        const auto r = test::RunTembrixBinary(args, dir.Path);
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        const path pdf = dir.Path / "unpriced.pdf";
        EXPECT_TRUE(test::QpdfChecks(pdf));
        const std::string text = test::PdfText(pdf);
        ExpectPageFooters(text);
        ExpectAll(text, {
                            "EP [EUR]",
                            "GAEB DA XML 3.2, DA 83",
                            "Trockenbau",
                            "01.0010",
                            "Metallständerwand",
                            "Ständerwand aus Metallprofilen, beidseitig beplankt.",
                            "1.234,500",
                            "Hinweis: Fugen nach Herstellerangabe.",
                            "Türzarge lackieren",
                            "7,000",
                            "Summe 01 Trockenbau",
                            "Summe 02 Malerarbeiten",
                            "Zusammenstellung",
                            "Gesamtsumme netto",
                            "Gesamtsumme brutto",
                            "Unterschrift / Firmenstempel des Bieters",
                        });
        // A static print leaves a blank for the tax rate to be filled in by hand. For the form
        // version this text is left unchecked.
        if (statisch) ExpectAll(text, {"zzgl. Umsatzsteuer ______ %"});
        // One line covers both rounds: the form dictionary has to be there without the option
        // (true == !false) and be gone with it (false == !true).
        EXPECT_EQ(test::ReadText(pdf).find("/AcroForm") != std::string::npos, !statisch);
    }
}

} // namespace
} // namespace varnet

namespace varnet {
namespace {

// The example bill of the quick start: areas, positions, a note and a picture in a long text.
TEST(TembrixEndToEnd, ExampleBillOfTheQuickStart) {
    test::TScratchDir dir;
    // The example is read where it lies in the source tree. The explicit "-o" sends the PDF to the
    // scratch folder, as without it the report would be put beside the example.
    const test::fs::path example =
        test::fs::path(VARNET_FIXTURE_DIR) / ".." / ".." / "examples" / "anbau_gemeindehaus.P83";
    const test::fs::path pdf = dir.Path / "beispiel.pdf";
    const auto r = test::RunTembrixBinary({example.string(), "-o", pdf.string()}, dir.Path);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(test::QpdfChecks(pdf));
    const std::string text = test::PdfText(pdf);
    for (const char* part : {"Allgemeine Vorbemerkungen", "01 Erdarbeiten", "02 Mauerarbeiten",
                             "Der Boden ist nach dem Bodengutachten", "Innenwand Kalksandstein",
                             "Stoßfugen vollflächig vermörteln.", "64,000", "Gesamtsumme netto"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    const auto images = test::RunProcess({"pdfimages", "-list", pdf.string()}, dir.Path);
    // The list gives width and height in right-aligned columns, so this stands for a picture of 48
    // by 32 pixels. The blanks in front keep a width such as 148 from matching.
    EXPECT_NE(images.Out.find("   48    32 "), std::string::npos) << images.Out;
}

} // namespace
} // namespace varnet
