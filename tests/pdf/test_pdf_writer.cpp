// File serialisation: object layout, form fields, cross-reference table, real readers, and
// writing without losing an existing file.

#include "common/save_time_mask.h"
#include "pdf/fallback_fonts.h"
#include "pdf/pdf_document.h"
#include "pdf_structure.h"
#include "pdf_test_util.h"
#include "platform/file_io.h"
#include "png_builder.h"
#include "varnet_version.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <random>
#include <regex>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace varnet {
namespace {

using test::AsString;
using test::CheckXref;
using test::ObjectText;
using test::TempDir;

std::u16string U16(const std::filesystem::path& p) {
    return platform::FromPath(p);
}

// Saves through the file path and checks what real readers and the skeleton check say.
std::string SaveAndCheck(const TPdfDocument& doc, const TempDir& dir,
                         const char* name = "out.pdf") {
    const auto path = dir.Path / name;
    doc.SaveToFile(U16(path));
    const std::string pdf = AsString(test::ReadBytes(path));
    // CheckXref also returns a count, which the tests fetch again where they compare it. Here it
    // runs for its own checks.
    CheckXref(pdf);
    const auto check = test::QpdfCheck(path);
    EXPECT_EQ(check.Status, 0) << check.Output;
    // The exit status is not relied on alone: the text must be free of warnings and contain the
    // sentence qpdf prints for a file without errors.
    EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
    EXPECT_NE(check.Output.find("No syntax or stream encoding errors found"), std::string::npos)
        << check.Output;
    return pdf;
}

// Room for 1 MiB of output; a stream that inflates to more fails the Z_OK check. uncompress
// replaces len with the real size, and only that much is returned.
std::string Inflate(const std::string& z) {
    std::vector<std::uint8_t> out(1 << 20);
    uLongf len = out.size();
    EXPECT_EQ(uncompress(out.data(), &len, reinterpret_cast<const Bytef*>(z.data()), z.size()),
              Z_OK);
    return {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(len)};
}

// The raw bytes of the stream of object n.
std::string StreamOf(const std::string& pdf, int n) {
    const std::string obj = ObjectText(pdf, n);
    // The first match ends the dictionary. The end is searched from the back, because compressed
    // data could contain the same bytes by chance.
    const std::size_t s = obj.find(">>\nstream\n");
    const std::size_t e = obj.rfind("\nendstream\n");
    // An object without a stream, or one that does not exist, gives an empty string.
    if (s == std::string::npos || e == std::string::npos) return {};
    // 10 is the length of the opening text: two brackets, a line break, the word stream and
    // another line break.
    return obj.substr(s + 10, e - s - 10);
}

// The fixed part of the numbering that later tests build on: 1 catalog, 2 page tree, 3 to 6 fonts,
// 7 document information. What the document holds starts at 8, here one page and its content.
TEST(PdfWriter, EmptyDocumentHasNineObjects) {
    TempDir dir;
    TPdfDocument doc;
    const std::string pdf = SaveAndCheck(doc, dir);
    // The file has a page (/Count 1 below) although none was added, so that page exists only in
    // the output.
    EXPECT_EQ(doc.PageCount(), 0) << "saving leaves the document as it was";
    EXPECT_EQ(pdf.substr(0, 15), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // One more than the nine objects, since a cross-reference table begins with entry 0, which
    // belongs to no object.
    EXPECT_EQ(CheckXref(pdf), 10);
    EXPECT_EQ(ObjectText(pdf, 1), "<< /Type /Catalog /Pages 2 0 R >>\n");
    EXPECT_EQ(ObjectText(pdf, 2), "<< /Type /Pages /Kids [8 0 R ] /Count 1 >>\n");
    EXPECT_EQ(
        ObjectText(pdf, 3),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\n");
    EXPECT_EQ(ObjectText(pdf, 6),
              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-BoldOblique /Encoding "
              "/WinAnsiEncoding >>\n");
    std::smatch info;
    // Kept in a variable because the match results point into this string; a temporary would be
    // gone before info[1] is read.
    const std::string infoText = ObjectText(pdf, 7);
    EXPECT_TRUE(std::regex_match(
        infoText, info,
        std::regex(
            R"(<< /Title \(\) /Subject \(\) /Creator \(\) /Producer \((.*)\) /CreationDate \(D:20\d{12}\) >>\n)")))
        << infoText;
    EXPECT_EQ(info[1], std::string("Varnet ") + ProgramVersion);
    EXPECT_EQ(ObjectText(pdf, 8),
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /Font << "
              "/F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 6 0 R >> >> /Contents 9 0 R >>\n");
    // Even empty content is a compressed stream of some bytes, so /Length is compared with the
    // stored size, not with 0.
    const std::string z = StreamOf(pdf, 9);
    EXPECT_EQ(Inflate(z), "");
    const std::string head =
        "<< /Length " + std::to_string(z.size()) + " /Filter /FlateDecode >>\nstream";
    EXPECT_EQ(ObjectText(pdf, 9).substr(0, head.size()), head);
    // ObjectText gives an empty string for a number that is not in the file, so 9 is the last
    // object.
    EXPECT_EQ(ObjectText(pdf, 10), "");
}

// Numbers to expect: widgets 8 to 10 in the order they were added, their appearances 11 to 13 in
// the same order, then each page followed by its content, 14 and 15, 16 and 17.
TEST(PdfWriter, FieldsWorkedExample) {
    TempDir dir;
    TPdfDocument doc;
    doc.AddPage();
    doc.AddPage();
    // Fields go to the selected page, so the first two land on page 0 and are listed in the
    // /Annots of object 14.
    doc.SelectPage(0);
    auto& ep = doc.AddTextField(u"EP_1", 400, 500, 80, 12.5f);
    ep.Align = 2;
    ep.Background = true;
    ep.Format = u"AFNumber_Format(2, 2, 0, 0, \"\", true);";
    ep.Keystroke = u"AFNumber_Keystroke(2, 2, 0, 0, \"\", true);";
    auto& gp = doc.AddTextField(u"GP_1", 500, 500, 30, 12.5f);
    gp.Align = 2;
    gp.Background = true;
    gp.Value = u"19";
    gp.ReadOnly = true;
    // The only calculation here, hence the single entry for object 9 in /CO. The scripts of EP_1
    // format and filter input and do not count.
    gp.Calc = u"event.value = this.getField(\"EP_1\").value * 2;";
    doc.SelectPage(1);
    auto& plain = doc.AddTextField(u"Bemerkung", 10, 10, 100, 20);
    (void)plain;

    const std::string pdf = SaveAndCheck(doc, dir);
    // 8 is the seven fixed objects plus entry 0. No images add 0, three fields with an appearance
    // each add 6, two pages with their content add 4.
    EXPECT_EQ(CheckXref(pdf), 8 + 0 + 6 + 4);

    EXPECT_EQ(ObjectText(pdf, 1),
              "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [8 0 R 9 0 R 10 0 R ] "
              "/NeedAppearances true /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> "
              "/CO [9 0 R ] >> >>\n");
    EXPECT_EQ(ObjectText(pdf, 2), "<< /Type /Pages /Kids [14 0 R 16 0 R ] /Count 2 >>\n");
    // Fields are placed from the top of the page, /Rect from the bottom: 841.89 - 500 = 341.89 is
    // the upper edge, and 12.5 less gives 329.39. Parentheses inside the scripts are escaped, as
    // they would otherwise end the string.
    EXPECT_EQ(ObjectText(pdf, 8),
              "<< /Type /Annot /Subtype /Widget /FT /Tx /T (EP_1) /Rect [400 329.39 480 341.89] "
              "/P 14 0 R /F 4 /Q 2 /DA (/Helv 9 Tf 0 g) /MK << /BG [0.88 0.93 1] >> /AA << /F << "
              "/S /JavaScript /JS (AFNumber_Format\\(2, 2, 0, 0, \"\", true\\);) >> /K << /S "
              "/JavaScript /JS (AFNumber_Keystroke\\(2, 2, 0, 0, \"\", true\\);) >> >> /AP << /N "
              "11 0 R >> >>\n");
    // ReadOnly becomes /Ff 1, and Calc becomes the /C entry, beside the /F and /K that Format and
    // Keystroke gave above.
    EXPECT_EQ(ObjectText(pdf, 9),
              "<< /Type /Annot /Subtype /Widget /FT /Tx /T (GP_1) /Rect [500 329.39 530 341.89] "
              "/P 14 0 R /F 4 /Q 2 /DA (/Helv 9 Tf 0 g) /Ff 1 /V (19) /MK << /BG [0.88 0.93 1] >> "
              "/AA << /C << /S /JavaScript /JS (event.value = this.getField\\(\"EP_1\"\\).value "
              "* 2;) >> >> /AP << /N 12 0 R >> >>\n");
    // With no background, value or script set, /MK, /V and /AA are left out altogether, while an
    // appearance is still referenced.
    EXPECT_EQ(ObjectText(pdf, 10),
              "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Bemerkung) /Rect [10 811.89 110 "
              "831.89] /P 16 0 R /F 4 /Q 0 /DA (/Helv 9 Tf 0 g) /AP << /N 13 0 R >> >>\n");

    const std::string appearance19 =
        "0.88 0.93 1 rg 0 0 30 12.5 re f\n/Tx BMC\nq BT /Helv 9 Tf 0 g 17.992 3.1 Td (19) Tj ET "
        "Q\nEMC";
    // Checked by itself because the same 90 stands as /Length in the object text below; a change
    // to the expected string has to change both.
    EXPECT_EQ(appearance19.size(), 90u);
    EXPECT_EQ(StreamOf(pdf, 12), appearance19);
    EXPECT_EQ(ObjectText(pdf, 12).substr(0, 115),
              "<< /Type /XObject /Subtype /Form /BBox [0 0 30 12.5] /Resources << /Font << /Helv 3 "
              "0 R >> >> /Length 90 >>\nstream\n");
    // An empty field still gets the marked-content frame, but no text operators between its ends.
    EXPECT_EQ(StreamOf(pdf, 13), "/Tx BMC\nEMC");

    EXPECT_NE(ObjectText(pdf, 14).find(" /Annots [8 0 R 9 0 R ] /Contents 15 0 R >>"),
              std::string::npos);
    EXPECT_NE(ObjectText(pdf, 16).find(" /Annots [10 0 R ] /Contents 17 0 R >>"),
              std::string::npos);

    // The form as a real reader sees it.
    const auto fields =
        test::RunCommand("qpdf --json --json-key=acroform " + test::Quote(dir.Path / "out.pdf"))
            .Output;
    EXPECT_NE(fields.find("EP_1"), std::string::npos) << fields;
    EXPECT_NE(fields.find("GP_1"), std::string::npos) << fields;
    // qpdf marks text strings in its JSON with a leading u: so the value read back is 19.
    EXPECT_NE(fields.find("\"value\": \"u:19\""), std::string::npos) << fields;
}

// At size 10 the digit is 5.56 wide in a field of 40. Left starts at the margin of 2, centred at
// (40 - 5.56) / 2 = 17.22, right at 40 - 2 - 5.56 = 32.44. An alignment outside 0 to 2, such as 7,
// is drawn like left.
TEST(PdfWriter, AppearanceTextPosition) {
    struct Case {
        std::int32_t align;
        const char* line;
    } cases[] = {
        {0, "q BT /Helv 10 Tf 0 g 2 1.5 Td (1) Tj ET Q\n"},
        {1, "q BT /Helv 10 Tf 0 g 17.22 1.5 Td (1) Tj ET Q\n"},
        {2, "q BT /Helv 10 Tf 0 g 32.44 1.5 Td (1) Tj ET Q\n"},
        {7, "q BT /Helv 10 Tf 0 g 2 1.5 Td (1) Tj ET Q\n"},
    };
    for (const auto& c : cases) {
        TPdfDocument doc;
        // No page is added first. The field is object 8 and its appearance object 9, which is the
        // stream read below.
        auto& f = doc.AddTextField(u"x", 0, 0, 40, 10);
        f.FontSize = 10;
        f.Align = c.align;
        f.Value = u"1";
        const std::string pdf = AsString(doc.SaveToBytes());
        // Without a background there is no fill before the /Tx mark, so the stream must start with
        // it.
        EXPECT_EQ(StreamOf(pdf, 9), std::string("/Tx BMC\n") + c.line + "EMC") << c.align;
    }
}

TEST(PdfWriter, CalculationOrderOnlyWhenAFieldCalculates) {
    TPdfDocument doc;
    doc.AddTextField(u"a", 0, 0, 10, 10);
    // This field has a script but no calculation. It is the second widget, object 9, and must not
    // bring a /CO list into the catalog.
    doc.AddTextField(u"b", 0, 0, 10, 10).Keystroke = u"k";
    const std::string pdf = AsString(doc.SaveToBytes());
    EXPECT_EQ(ObjectText(pdf, 1).find("/CO"), std::string::npos);
    EXPECT_NE(ObjectText(pdf, 9).find(" /AA << /K << /S /JavaScript /JS (k) >> >>"),
              std::string::npos);
}

// The script is expected in two places: as a named entry in the catalog and put in front of the
// first calculation in field order. Field "in" has no calculation, so that is "a", object 9; "b"
// keeps its own text alone.
TEST(PdfWriter, DocumentScriptIsNamedOnceAndLeadsTheFirstCalculation) {
    TempDir dir;
    TPdfDocument doc;
    doc.AddPage();
    doc.DocumentScript = u"function h(x){return x;}";
    doc.AddTextField(u"in", 0, 0, 10, 10);
    doc.AddTextField(u"a", 0, 0, 10, 10).Calc = u"event.value=h(1);";
    doc.AddTextField(u"b", 0, 0, 10, 10).Calc = u"event.value=h(2);";
    // The parentheses are escaped as in every literal string, the braces are not.
    const std::string script = "<< /S /JavaScript /JS (function h\\(x\\){return x;}) >>\n";
    {
        // Widgets 8 to 10, their appearances, the page and its content; the script last.
        const std::string pdf = SaveAndCheck(doc, dir);
        // 8 for the fixed part with entry 0, 6 for three widgets and their appearances, 2 for the
        // page and its content, 1 for the script. The highest number is therefore 16.
        EXPECT_EQ(CheckXref(pdf), 17);
        EXPECT_NE(ObjectText(pdf, 1).find("/CO [9 0 R 10 0 R ] >> /Names << /JavaScript << "
                                          "/Names [(Feldwerte) 16 0 R ] >> >> >>\n"),
                  std::string::npos)
            << ObjectText(pdf, 1);
        EXPECT_EQ(ObjectText(pdf, 16), script);
        // The script and the calculation are joined without anything in between, so a document
        // script has to end in a way that lets a statement follow.
        EXPECT_NE(ObjectText(pdf, 9).find("/AA << /C << /S /JavaScript /JS (function "
                                          "h\\(x\\){return x;}event.value=h\\(1\\);) >> >>"),
                  std::string::npos)
            << ObjectText(pdf, 9);
        EXPECT_NE(ObjectText(pdf, 10).find(
                      "/AA << /C << /S /JavaScript /JS (event.value=h\\(2\\);) >> >>"),
                  std::string::npos)
            << ObjectText(pdf, 10);
    }
    {
        SCOPED_TRACE("with an embedded bill: one /Names dictionary holds both trees");
        const std::vector<std::uint8_t> bill{'x'};
        // The same document is saved again with only this added. The embedded file takes objects
        // 16 and 17, which moves the script to 18.
        doc.EmbeddedFile = TPdfEmbeddedFile{u"lv.x83", u"", bill};
        const std::string pdf = SaveAndCheck(doc, dir);
        // The file name is written as UTF-16 in hex: FEFF, then 006C for l, 0076 for v and so on.
        // The file tree comes before the script tree.
        EXPECT_NE(ObjectText(pdf, 1).find(" >> /Names << /EmbeddedFiles << /Names "
                                          "[<FEFF006C0076002E007800380033> 16 0 R] >> "
                                          "/JavaScript << /Names [(Feldwerte) 18 0 R ] >> >> >>\n"),
                  std::string::npos)
            << ObjectText(pdf, 1);
        EXPECT_EQ(ObjectText(pdf, 18), script);
    }
    {
        SCOPED_TRACE("a document without fields has no calculation to serve");
        TPdfDocument plain;
        plain.DocumentScript = doc.DocumentScript;
        const std::string pdf = SaveAndCheck(plain, dir);
        // The same count as for an empty document, so the script is left out completely and not
        // merely unnamed.
        EXPECT_EQ(CheckXref(pdf), 10);
        EXPECT_EQ(ObjectText(pdf, 1), "<< /Type /Catalog /Pages 2 0 R >>\n");
    }
}

// The image takes object 8, which pushes the pages to 9 and 11 and their contents to 10 and 12.
TEST(PdfWriter, ImageSharedByTwoPagesIsWrittenOnce) {
    TempDir dir;
    TPdfDocument doc;
    // A 2 x 1 PNG: red, then blue.
    const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 0, 255};
    doc.AddPage();
    std::int32_t w = 0, h = 0;
    // Built through the public path: a tiny PNG made by hand.
    std::vector<std::uint8_t> raw = {0, 255, 0, 0, 0, 0, 255};
    // compressBound gives the largest size possible. compress then sets zlen to the size used, and
    // the buffer is trimmed to it so that no spare bytes get into the IDAT chunk.
    uLongf zlen = compressBound(raw.size());
    std::vector<std::uint8_t> z(zlen);
    compress(z.data(), &zlen, raw.data(), raw.size());
    z.resize(zlen);
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    // Writes a PNG chunk: length, type, data, CRC. Both numbers go out high byte first, by shifts
    // of 24, 16, 8 and 0.
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& d) {
        const auto n = static_cast<std::uint32_t>(d.size());
        for (int s = 24; s >= 0; s -= 8)
            png.push_back(static_cast<std::uint8_t>(n >> s));
        // Taken after the length was written, because the CRC covers the type and the data but not
        // the length.
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), d.begin(), d.end());
        const auto crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
        for (int s = 24; s >= 0; s -= 8)
            png.push_back(static_cast<std::uint8_t>(crc >> s));
    };
    // Width 2, height 1, 8 bits per sample, colour type 2 (truecolour); the three zeros are
    // compression, filter and interlace method.
    chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 8, 2, 0, 0, 0});
    chunk("IDAT", z);
    chunk("IEND", {});
    const std::int32_t index = doc.AddImage(ikPng, png, w, h);
    ASSERT_EQ(index, 0);
    // Drawn in two sizes on two pages, so the size of a drawing must not make a second image
    // object.
    doc.DrawImage(index, 100, 100, 200, 100);
    doc.AddPage();
    doc.DrawImage(index, 100, 100, 20, 10);
    doc.TextOut(100, 300, u"Zweite Seite", pfRegular, 12, 0);

    const std::string pdf = SaveAndCheck(doc, dir);
    EXPECT_EQ(CheckXref(pdf), 8 + 1 + 4);
    // The comparison is exact, so the two spaces before /Length belong to the expected text. The
    // length itself is taken from the stream, as the compressed size is not fixed here.
    const std::string imageHead =
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Filter /FlateDecode  /Length " +
        std::to_string(StreamOf(pdf, 8).size()) + " >>\nstream\n";
    EXPECT_EQ(ObjectText(pdf, 8).substr(0, imageHead.size()), imageHead);
    EXPECT_EQ(Inflate(StreamOf(pdf, 8)), AsString(rgb));
    // Both pages must name the same object under the same resource name.
    for (int page : {9, 11})
        EXPECT_NE(ObjectText(pdf, page).find(" /XObject << /Im0 8 0 R >> >> /Contents"),
                  std::string::npos);

    // The picture really shows: render page 1 and look at the middle of each half.
    const auto ppm = test::RunCommand("pdftoppm -r 72 -f 1 -l 1 -x 150 -y 190 -W 100 -H 1 " +
                                      test::Quote(dir.Path / "out.pdf") + " 2>/dev/null");
    ASSERT_EQ(ppm.Status, 0);
    const std::string& p = ppm.Output;
    // The picture spans x 100 to 300, so the colours meet at 200. The strip starts at x 150: pixel
    // 20 is x 170 in the red half, pixel 80 is x 230 in the blue half, both far from the blurred
    // seam. Counting from the end skips the text header.
    const std::size_t data = p.size() - 300;                     // 100 x 1 pixels, 3 bytes each
    EXPECT_EQ(static_cast<std::uint8_t>(p[data + 3 * 20]), 255); // red half
    EXPECT_EQ(static_cast<std::uint8_t>(p[data + 3 * 20 + 2]), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(p[data + 3 * 80]), 0); // blue half
    EXPECT_EQ(static_cast<std::uint8_t>(p[data + 3 * 80 + 2]), 255);
}

TEST(PdfWriter, DrawnTextComesBackOut) {
    TempDir dir;
    TPdfDocument doc;
    doc.Title = u"Leistungsverzeichnis (M\u00fcller & S\u00f6hne)";
    doc.Subject = u"\u00c4nderung \u2192 neu";
    doc.Creator = u"Varnet";
    // The text holds the characters that need care in a PDF string (parentheses, backslash) beside
    // umlauts. No page was added before, and it still ends up on page 0.
    doc.TextOut(56.7f, 100, u"Stra\u00dfenbau M\u00fcller (Los 1) \\ \u00c4\u00d6\u00dc", pfBold,
                12, 0.3f, true);
    doc.TextRight(538.6f, 130, u"1.234,56 \u20ac", pfRegular, 10, 0);
    doc.TextCenter(297.6f, 160, u"Zusammenstellung \u2013 Seite 1", pfItalic, 10, 0);
    doc.Line(56.7f, 170, 538.6f, 170, 0.5f, 0);
    doc.FillRect(56.7f, 180, 100, 20, 0.9f);
    doc.AddPage();
    doc.TextOut(56.7f, 100, u"Pfeil \u2192 Ende", pfBoldItalic, 10, 0);
    // Goes back to a page that already has content, as a page total known only at the end
    // requires.
    doc.SelectPage(0);
    doc.TextOut(56.7f, 800, u"Seite 1 von 2", pfRegular, 8, 0);

    const std::string pdf = SaveAndCheck(doc, dir);
    // The title stays a literal, with \374 for the u umlaut and escaped parentheses. The arrow in
    // the subject (U+2192) has no place in that encoding, so the whole string becomes UTF-16 in
    // hex, starting with FEFF.
    EXPECT_NE(ObjectText(pdf, 7).find(
                  "/Title (Leistungsverzeichnis \\(M\\374ller & S\\366hne\\)) "
                  "/Subject <FEFF00C4006E0064006500720075006E0067002021920020006E00650075> "
                  "/Creator (Varnet)"),
              std::string::npos)
        << ObjectText(pdf, 7);
    // Extraction maps the glyph codes back to characters, so a wrong font encoding would show here
    // even if the file is well formed.
    const std::string text = test::PdfToText(dir.Path / "out.pdf");
    for (const char* expected :
         {"Stra\u00dfenbau M\u00fcller (Los 1) \\ \u00c4\u00d6\u00dc", "1.234,56 \u20ac",
          "Zusammenstellung \u2013 Seite 1", "Seite 1 von 2", "Pfeil \u2192 Ende"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Page order: the footer drawn last on page 0 is still on the first page.
    EXPECT_LT(text.find("Seite 1 von 2"), text.find("Pfeil"));
    // Shows that a reader decodes both ways of writing the strings, the literal title and the hex
    // subject.
    const auto info = test::RunCommand("pdfinfo " + test::Quote(dir.Path / "out.pdf")).Output;
    EXPECT_NE(info.find("Leistungsverzeichnis (M\u00fcller & S\u00f6hne)"), std::string::npos)
        << info;
    EXPECT_NE(info.find("\u00c4nderung \u2192 neu"), std::string::npos) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
}

TEST(PdfWriter, ManyPagesFieldsAndImagesStayConsistent) {
    TempDir dir;
    TPdfDocument doc;
    for (int p = 0; p < 120; ++p) {
        doc.AddPage();
        doc.TextOut(50, 50, u"Seite " + std::u16string(1, char16_t(u'0' + p % 10)), pfRegular, 9,
                    0);
        for (int f = 0; f < 3; ++f) {
            // The three names repeat on each of the 120 pages. Each field still counts as an
            // object of its own, as the total below requires.
            auto& field = doc.AddTextField(u"F" + std::u16string(1, char16_t(u'a' + f)), 50,
                                           100 + 20 * f, 60, 12);
            if (f == 2) field.Calc = u"event.value = 1;";
        }
    }
    const std::string pdf = SaveAndCheck(doc, dir);
    // 360 fields with an appearance each, 120 pages with their content, and 8 for the fixed
    // objects with entry 0: 968 in all.
    EXPECT_EQ(CheckXref(pdf), 8 + 2 * 360 + 2 * 120);
}

// ---- writing without losing the old file ----

TEST(PdfWriterFile, ReplacesAnExistingFileCompletely) {
    TempDir dir;
    const auto target = dir.Path / "bericht.pdf";
    // Far longer than the new report, so a tail left over from the old file would show in the
    // size.
    test::WriteBytes(target, std::vector<std::uint8_t>(100000, 'x'));
    TPdfDocument doc;
    doc.TextOut(10, 10, u"neu", pfRegular, 9, 0);
    doc.SaveToFile(U16(target));
    // Same length as a fresh build (only the creation date may differ).
    EXPECT_EQ(test::ReadBytes(target).size(), doc.SaveToBytes().size());
    // Read again from the disk, so the header and the cross-reference table are checked in the
    // replaced file itself.
    const std::string pdf = AsString(test::ReadBytes(target));
    EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.4");
    CheckXref(pdf);
    // Nothing else left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path),
                            std::filesystem::directory_iterator()),
              1);
}

// Two ways for the folder to be unusable: its path names a regular file, or it does not exist.
// Both must give the creation error, and the second shows that saving does not create missing
// folders.
TEST(PdfWriterFile, FolderThatIsAFileRaisesTheCreationError) {
    TempDir dir;
    const auto notAFolder = dir.Path / "datei.txt";
    test::WriteBytes(notAFolder, {'a', 'b'});
    TPdfDocument doc;
    EXPECT_THROW(doc.SaveToFile(U16(notAFolder / "out.pdf")), platform::FileCreateError);
    EXPECT_THROW(doc.SaveToFile(U16(dir.Path / "fehlt" / "out.pdf")), platform::FileCreateError);
    // The file that stood where a folder was expected keeps its content.
    EXPECT_EQ(test::ReadBytes(notAFolder), (std::vector<std::uint8_t>{'a', 'b'}));
}

TEST(PdfWriterFile, TargetThatIsAFolderIsLeftAlone) {
    TempDir dir;
    const auto target = dir.Path / "ziel.pdf";
    std::filesystem::create_directory(target);
    // Something inside the folder, so that the check at the end would notice if it had been
    // emptied or replaced.
    test::WriteBytes(target / "inhalt.txt", {'1'});
    TPdfDocument doc;
    // Written out instead of EXPECT_THROW because the message is examined too.
    try {
        doc.SaveToFile(U16(target));
        FAIL() << "no exception";
    } catch (const platform::FileCreateError& e) {
        // The message has to name the file the caller asked for.
        EXPECT_NE(std::string(e.what()).find("ziel.pdf"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(test::ReadBytes(target / "inhalt.txt"), (std::vector<std::uint8_t>{'1'}));
    // No temporary file left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path),
                            std::filesystem::directory_iterator()),
              1);
}

// Tests run as root, where permissions do not stop writing; an immutable folder does.
class ImmutableFolder {
  public:
    explicit ImmutableFolder(const std::filesystem::path& p) : FPath(p) {
        // Active stays false when chattr is missing, not permitted or not supported by the file
        // system; the test is then skipped.
        Active = test::RunCommand("chattr +i " + test::Quote(p) + " 2>/dev/null").Status == 0;
    }
    // The flag outlives the process, so it is taken off even when an assertion ends the test
    // early. Otherwise the folder could not be deleted.
    ~ImmutableFolder() {
        if (Active) test::RunCommand("chattr -i " + test::Quote(FPath) + " 2>/dev/null");
    }
    // A copy would lift the flag in its own destructor while the first object still counts on it.
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool Active = false;

  private:
    std::filesystem::path FPath;
};

TEST(PdfWriterFile, UnwritableFolderLeavesTheOldFileAsItWas) {
    TempDir dir;
    const auto folder = dir.Path / "schreibgeschuetzt";
    std::filesystem::create_directory(folder);
    const auto target = folder / "bericht.pdf";
    const std::vector<std::uint8_t> old = {'a', 'l', 't'};
    test::WriteBytes(target, old);
    // Set only after the old file was written, which the flag would prevent. Declared after dir,
    // it is also destroyed first, so the folder is writable again when the destructor of TempDir
    // runs.
    ImmutableFolder lock(folder);
    if (!lock.Active) GTEST_SKIP() << "chattr +i is not available here";
    TPdfDocument doc;
    doc.TextOut(10, 10, u"neu", pfRegular, 9, 0);
    // It must already fail at creating a file, since an immutable folder takes no new entries.
    EXPECT_THROW(doc.SaveToFile(U16(target)), platform::FileCreateError);
    EXPECT_EQ(test::ReadBytes(target), old);
}

// A document with every kind of object: pictures (one larger than any piece the writer
// gathers before passing it on), fields with scripts, text from the fallback fonts where they
// are installed, bookmarks and an embedded file.
std::unique_ptr<TPdfDocument> EveryKindOfObject() {
    auto doc = std::make_unique<TPdfDocument>();
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(17);
    // Noise does not compress, so its stream stays larger than a megabyte.
    constexpr std::uint32_t kW = 700, kH = 600;
    std::vector<std::uint8_t> rows;
    for (std::uint32_t y = 0; y < kH; ++y) {
        // Filter byte 0 before each row, so the random samples are stored as they are. A row takes
        // 1 + 3 x 700 = 2101 bytes, the picture 1,260,600.
        rows.push_back(0);
        for (std::uint32_t x = 0; x < 3 * kW; ++x)
            rows.push_back(static_cast<std::uint8_t>(random()));
    }
    const auto noise = test::PngBuilder().Ihdr(kW, kH, 8, 2).Idat(rows).End().Bytes;
    const auto dot = test::PngBuilder().Ihdr(1, 1, 8, 2).Idat({0, 255, 0, 0}).End().Bytes;
    // Text that needs these fonts is added only when none of their files is missing, so the
    // document differs between machines but can be built on each.
    const bool fallback = TFallbackFonts::Installed().MissingFiles().empty();
    std::int32_t w = 0, h = 0;
    for (int p = 0; p < 40; ++p) {
        // Letters start over after 26 pages: page 26 is A again, so some field names and bookmark
        // titles occur twice.
        const std::u16string n(1, static_cast<char16_t>(u'A' + p % 26));
        doc->AddPage();
        doc->TextOut(50, 60, u"Abschnitt " + n, pfBold, 12, 0);
        if (fallback) doc->TextOut(50, 80, u"\u0141\u00F3d\u017A \u2264 1,00 m", pfRegular, 9, 0);
        // AddImage runs on all 40 pages but stores two pictures, since repeated bytes give back
        // the earlier index. Even pages show the noise, odd ones the dot.
        doc->DrawImage(doc->AddImage(ikPng, p % 2 == 0 ? noise : dot, w, h), 50, 100, 100, 80);
        TPdfField& field = doc->AddTextField(u"EP_" + n, 50, 200, 60, 12);
        field.Value = u"1,50";
        field.PositionOZ = u"01." + n;
        field.Calc = u"event.value = 2 * this.getField(\"EP_" + n + u"\").value;";
        field.Format = u"AFNumber_Format(2, 2, 0, 0, \"\", false);";
        // The levels run 0, 1, 1 and start again, so each top entry has two below it until the
        // last, page 39, which has none.
        doc->Outline.push_back({u"Abschnitt " + n, p % 3 == 0 ? 0 : 1, p, 60});
    }
    // 3 MiB of random bytes, which compression cannot shrink either.
    std::vector<std::uint8_t> source(3 << 20);
    for (auto& b : source)
        b = static_cast<std::uint8_t>(random());
    doc->EmbeddedFile = TPdfEmbeddedFile{u"lv.x83", u"Leistungsverzeichnis", std::move(source)};
    return doc;
}

TEST(PdfWriterFile, TheFileHoldsTheSameBytesAsTheMemoryCopy) {
    TempDir dir;
    const auto doc = EveryKindOfObject();
    // The two saves may fall into different seconds, so the time of saving is masked in both
    // before they are compared.
    const std::string file = test::WithoutSaveTime(SaveAndCheck(*doc, dir));
    const std::string bytes = test::WithoutSaveTime(AsString(doc->SaveToBytes()));
    // Makes sure the document is as large as intended: 3,145,728 bytes embedded and about
    // 1,260,000 of noise exceed 4,194,304.
    EXPECT_GT(bytes.size(), 4u << 20);
    EXPECT_EQ(file.size(), bytes.size());
    EXPECT_TRUE(file == bytes); // not printed: megabytes
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path),
                            std::filesystem::directory_iterator()),
              1);
}

#ifndef _WIN32
// A write that fails midway, as on a full disk (here the limit of the file size), leaves the old
// file as it was and no temporary file beside it.
TEST(PdfWriterFile, AWriteFailingMidwayLeavesTheOldFile) {
    TempDir dir;
    const auto target = dir.Path / "bericht.pdf";
    const std::vector<std::uint8_t> old = {'a', 'l', 't'};
    test::WriteBytes(target, old);
    // Built before the fork, so the child has nothing left to do but save.
    const auto doc = EveryKindOfObject();
    // In a child process, so that the limit stays there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of this signal ends the process. Ignored, the write that crosses the
        // limit returns an error instead, which is the path under test.
        std::signal(SIGXFSZ, SIG_IGN);
        // 256 KiB lets the file be created and partly written; the document needs more than 4 MiB.
        const rlimit limit{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Stays 1 if saving succeeds. The child leaves through _exit, which runs no destructors,
        // so its copy of dir cannot delete the folder the parent still checks.
        int code = 1;
        try {
            doc->SaveToFile(U16(target));
        } catch (const platform::FileCreateError&) {
            // Failing at creation would mean that the write was never reached, so this counts as a
            // failure of the test.
            code = 2;
        } catch (const platform::FileError& e) {
            // Only a write error with the expected wording gives 0; another FileError gives 3.
            code = std::string(e.what()).find("kann nicht geschrieben werden") != std::string::npos
                       ? 0
                       : 3;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit code exists only if the child ended by itself, not if a signal killed it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: not created, 3: another message";
    EXPECT_EQ(test::ReadBytes(target), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path),
                            std::filesystem::directory_iterator()),
              1);
}
#endif

} // namespace
} // namespace varnet

namespace varnet {
namespace {

// Bookmarks: nested by level (a level that jumps by more than one is read as one below),
// titles in any script, each pointing at its page and height; the catalog opens the panel.
TEST(PdfWriterOutline, EntriesNestByLevelAndPointAtTheirPages) {
    // The nesting is read back with mutool, so without it the test is skipped, not failed.
    if (!test::HaveTool("/usr/bin/mutool")) GTEST_SKIP() << "mutool fehlt";
    TempDir dir;
    TPdfDocument doc;
    for (int i = 0; i < 3; ++i)
        doc.AddPage();
    // Each entry is title, level, page counted from 0, and height from the top. The third jumps
    // from level 1 to 3 and must come out at level 2, as a child of the second.
    doc.Outline = {{u"1 Rohbau", 0, 0, 78},
                   {u"1.1 Mauerwerk \u2264 1,00 m", 1, 1, 200},
                   {u"1.1.1.1 tief", 3, 1, 300}, // read as level 2
                   {u"2 \u0141\u00F3d\u017A \u0416", 0, 2, 78},
                   {u"Zusammenstellung (\u00DCbersicht) \u00A7 3\\", 0, 2, 400}};
    const std::string pdf = SaveAndCheck(doc, dir);
    EXPECT_NE(pdf.find("/Outlines "), std::string::npos);
    EXPECT_NE(pdf.find("/PageMode /UseOutlines"), std::string::npos);
    // Latin-1 titles are literals, others UTF-16.
    EXPECT_NE(pdf.find("/Title (Zusammenstellung \\(\\334bersicht\\) \\247 3\\\\)"),
              std::string::npos);
    // 0032 is the digit 2, 0020 the space and 0141 the first letter outside Latin-1. One such
    // letter puts the whole title into UTF-16.
    EXPECT_NE(pdf.find("/Title <FEFF0032002001410"), std::string::npos);
    const auto shown =
        test::RunCommand("mutool show " + test::Quote(dir.Path / "out.pdf") + " outline");
    ASSERT_EQ(shown.Status, 0) << shown.Output;
    // mutool: "-" open, "+" closed, "|" no children; one tab per level, the title, then page and
    // height from the top.
    const char* expected[] = {
        "-\t\"1 Rohbau\"\t#page=1&zoom=nan,0,78",
        "+\t\t\"1.1 Mauerwerk \u2264 1,00 m\"\t#page=2&zoom=nan,0,200", // closed
        "|\t\t\t\"1.1.1.1 tief\"\t#page=2&zoom=nan,0,300",
        "|\t\"2 \u0141\u00F3d\u017A \u0416\"\t#page=3&zoom=nan,0,78",
        "|\t\"Zusammenstellung (\u00DCbersicht) \u00A7 3\\\\\"\t#page=3&zoom=nan,0,400", // "\\"
                                                                                         // shown
                                                                                         // escaped
    };
    // Each line is looked for separately. The tabs in it prove the level, while the order of the
    // entries is not compared.
    for (const char* line : expected)
        EXPECT_NE(shown.Output.find(line), std::string::npos) << line << "\n" << shown.Output;
    // A document without bookmarks has no outline at all.
    TPdfDocument plain;
    // The counterpart: with an empty outline the word must not occur anywhere in the file.
    plain.AddPage();
    EXPECT_EQ(SaveAndCheck(plain, dir, "plain.pdf").find("/Outlines"), std::string::npos);
}

} // namespace
} // namespace varnet
