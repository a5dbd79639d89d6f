/*
 * Feeds small hand-made files, fixture files and raw byte buffers to the document loader and
 * checks which reader takes them, what comes out and which message a refusal carries. In the
 * scratch-folder tests the bytes are written to disk, loaded by path and compared with an expected
 * project name, format or error text. Two message constants serve as the verdict for heads: one
 * shows that the GAEB 90 reader was reached, the other that no format was recognised. The last
 * test loads the same content by path and from memory and compares flattened summaries of both
 * documents.
 */
#include "readers/load_document.h"

#include "model/errors.h"
#include "model/text_util.h"
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace varnet;

namespace {

// A GAEB 90 head without a position or area reaches the GAEB 90 reader, which refuses it.
constexpr const char* kGaeb90 = "enthält keine lesbare Position und keinen LV-Bereich.";
constexpr const char* kUnknown = "Unbekanntes Dateiformat - keine GAEB-2000- oder GAEB-XML-Datei.";

std::u16string Fixture(const char* name) {
    return FromUtf8(std::string(VARNET_FIXTURE_DIR) + "/load/" + name);
}

// A scratch folder of its own per test program run.
class LoadDocumentFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder carries the running test's name, so two tests of this fixture never share
        // files, even when they write the same file name.
        FDir = std::filesystem::path(VARNET_BINARY_DIR) / "test_load_document" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of a run that was broken off before TearDown would otherwise still lie here. A
        // folder that does not exist is no error for remove_all.
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    std::u16string Write(const std::string& name, const std::string& bytes) {
        const auto p = FDir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller opens the path. Binary mode keeps "\r\n" and wide text byte for byte on
        // Windows.
        std::ofstream(p, std::ios::binary) << bytes;
        return platform::FromPath(p);
    }

    std::filesystem::path FDir;
};

// Returns the text of the Error that loading raises. An exception of another type passes through
// and fails the test, and a load that succeeds yields a marker that matches none of the expected
// messages.
std::string MessageOf(std::u16string_view file) {
    try {
        LoadDocument(file);
    } catch (const Error& e) {
        return e.what();
    }
    return "<no Error>";
}

} // namespace

TEST_F(LoadDocumentFiles, Gaeb90HeadsReachTheirReaderOthersAreRefused) {
    // 2 characters, 72 blanks and a 6-digit running number make exactly 80 columns.
    const std::string record80 = "T1" + std::string(72, ' ') + "000001";
    struct Case {
        std::string content;
        const char* message;
    };
    // Two digits, after an optional byte order mark or blanks, are enough for a GAEB 90 head; "1A"
    // and "1" fall short. Text records match in either case and with or without a line end.
    const Case cases[] = {
        {"00        83L", kGaeb90},
        {"\r\n  \t01Leistungsverzeichnis", kGaeb90},
        {"\xEF\xBB\xBF"
         "12",
         kGaeb90},
        {"1A", kUnknown},
        {"1", kUnknown},
        {"", kUnknown},
        {"   \r\n\t ", kUnknown},
        {"{\\rtf1 kein GAEB}", kUnknown},
        {"<html><body>GAEB</body></html>", kUnknown},
        // Text records before the numbered ones: an 80-column "T0"/"T1"/"T9" line that
        // ends with its running number.
        {record80 + "\r\n", kGaeb90},
        {"t9" + std::string(72, ' ') + "000001\n00", kGaeb90},
        {record80, kGaeb90},
        {"T2" + std::string(72, ' ') + "000001\r\n", kUnknown},
        {"T0" + std::string(71, ' ') + "000001\r\n", kUnknown}, // 79 columns
        {"T0" + std::string(72, ' ') + "00000X\r\n", kUnknown},
        {"T0 Vorbemerkung\r\n", kUnknown},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto file = Write("head" + std::to_string(n++) + ".dat", c.content);
        const std::string msg = MessageOf(file);
        // This compares pointers, not text. It works because the table rows hold the very pointer
        // kGaeb90; a row that spelled the sentence out again could land in the other branch. The
        // GAEB 90 text is matched as an ending because the message has more in front of it, while
        // the unknown-format message is compared whole.
        if (c.message == kGaeb90)
            EXPECT_TRUE(msg.ends_with(kGaeb90)) << c.content << ": " << msg;
        else
            EXPECT_EQ(msg, c.message) << c.content;
    }
}

TEST_F(LoadDocumentFiles, ToldByContentNeverByName) {
    const std::string xml = "<?xml version=\"1.0\"?><GAEB><GAEBInfo><Version>3.2</Version>"
                            "</GAEBInfo></GAEB>";
    for (const char* name : {"bill.p83", "bill.d83", "bill.X83", "bill", "bill.pdf"}) {
        auto doc = LoadDocument(Write(name, xml));
        EXPECT_EQ(doc->FileFormat, gfXml) << name;
        EXPECT_EQ(doc->SourceFormat, u"GAEB DA XML 3.2");
    }
    // The reverse case: an XML file name does not keep two leading digits from going to the GAEB
    // 90 reader.
    EXPECT_TRUE(MessageOf(Write("bill.x83", "00 GAEB 90")).ends_with(kGaeb90));
}

TEST_F(LoadDocumentFiles, XmlRecognisedByDeclarationOrGaebTagInTheHead) {
    struct Case {
        std::string content;
        const char16_t* prj;
    };
    // A and B have a declaration, and B shows that it suffices without a GAEB root. C and D have
    // the tag alone, C in lower case. In D the comment takes 5 + 3000 + 4 bytes, so the tag starts
    // at offset 3009, still inside the examined head.
    const Case cases[] = {
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><GAEB><PrjInfo><NamePrj>A</NamePrj></PrjInfo></GAEB>",
         u"A"},
        {"<?xml version=\"1.0\"?><X><PrjInfo><NamePrj>B</NamePrj></PrjInfo></X>", u"B"},
        {"<gaeb xmlns=\"urn:x\"><PrjInfo><NamePrj>C</NamePrj></PrjInfo></gaeb>", u"C"},
        {"<!-- " + std::string(3000, 'x') +
             " --><GAEB><PrjInfo><NamePrj>D</NamePrj>"
             "</PrjInfo></GAEB>",
         u"D"},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto doc = LoadDocument(Write("x" + std::to_string(n++), c.content));
        EXPECT_EQ(doc->PrjName, c.prj);
    }
    // Blanks and capitals before the declaration still send the file to the XML reader,
    // which then finds it not well-formed.
    EXPECT_TRUE(
        MessageOf(Write("blank", "\r\n <?XML version=\"1.0\"?><X/>")).starts_with("Die XML-Datei"));
    // Only the first 4096 bytes are looked at.
    EXPECT_EQ(MessageOf(Write("late", "<!--" + std::string(5000, '-') + "--><GAEB/>")), kUnknown);
}

TEST_F(LoadDocumentFiles, XmlErrorsReachTheCaller) {
    const auto file = Write("kaputt.x83", "<?xml version=\"1.0\"?>\n<GAEB><Award></GAEB>");
    const std::string msg = MessageOf(file);
    EXPECT_TRUE(msg.starts_with("Die XML-Datei ist unvollständig oder beschädigt (Zeile 2)."))
        << msg;
}

// Some Windows tools write XML in UTF-16 or UTF-32 with a byte order mark.
TEST_F(LoadDocumentFiles, WideEncodingsToldByTheirByteOrderMark) {
    // "ENC" names no real encoding, so the byte order mark has to decide. The last character of
    // the project name lies above U+FFFF and so needs a surrogate pair in UTF-16.
    const std::u32string xml = U"<?xml version=\"1.0\" encoding=\"ENC\"?>\r\n"
                               U"<GAEB><PrjInfo><NamePrj>Gr\u00FC\u00DFe \U0001F3D7</NamePrj>"
                               U"</PrjInfo></GAEB>";
    const auto encode = [&](int width, bool bigEndian) {
        std::string out;
        auto put = [&](std::uint32_t unit) {
            for (int k = 0; k < width; ++k) {
                // Byte k of a unit: with width 4, big endian shifts by 24, 16, 8, 0 and little
                // endian by 0, 8, 16, 24. The mark 0xFEFF thus comes out as FF FE in UTF-16LE.
                const int shift = 8 * (bigEndian ? width - 1 - k : k);
                out.push_back(static_cast<char>((unit >> shift) & 0xFF));
            }
        };
        put(0xFEFF);
        for (char32_t c : xml) {
            // U+1F3D7 less 0x10000 is 0xF3D7; its upper bits 0x3C give D83C and its lower ten bits
            // 0x3D7 give DFD7.
            if (width == 2 && c >= 0x10000) {
                put(0xD800 + ((c - 0x10000) >> 10));
                put(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                put(c);
            }
        }
        return out;
    };
    const struct {
        const char* Name;
        int Width;
        bool BigEndian;
    } cases[] = {{"UTF-16LE", 2, false},
                 {"UTF-16BE", 2, true},
                 {"UTF-32LE", 4, false},
                 {"UTF-32BE", 4, true}};
    for (const auto& c : cases) {
        const auto doc =
            LoadDocument(Write(std::string(c.Name) + ".x83", encode(c.Width, c.BigEndian)));
        EXPECT_EQ(doc->FileFormat, gfXml) << c.Name;
        EXPECT_EQ(doc->PrjName, u"Gr\u00FC\u00DFe \U0001F3D7") << c.Name;
    }
    // A wide text that is no XML stays unknown, even when it reads like another format.
    std::string p2000 = encode(2, false);
    // Keeps the two bytes of the mark and puts "#begin[" in UTF-16LE behind it. The length 14 must
    // be given, since the string would otherwise end at the first zero byte.
    p2000.replace(2, std::string::npos, std::string("#\0b\0e\0g\0i\0n\0[\0", 14));
    EXPECT_EQ(MessageOf(Write("wide.p83", p2000)), kUnknown);
    // Cut inside a character: the parser finds the document incomplete.
    const std::string cut = encode(2, true).substr(0, 61);
    EXPECT_TRUE(MessageOf(Write("cut.x83", cut)).starts_with("Die XML-Datei"))
        << MessageOf(Write("cut2.x83", cut));
}

TEST(LoadDocument, FixtureFiles) {
    auto p2000 = LoadDocument(Fixture("bom_blank_lines.p83"));
    EXPECT_EQ(p2000->FileFormat, gfP2000);
    // "#begin[" is tested first, so a "<GAEB" further on does not make it XML.
    EXPECT_EQ(LoadDocument(Fixture("p2000_mentions_gaeb_tag.p83"))->FileFormat, gfP2000);

    auto comment = LoadDocument(Fixture("gaeb_in_comment.txt"));
    EXPECT_EQ(comment->FileFormat, gfXml);
    EXPECT_EQ(comment->PrjName, u"Kommentar");

    auto named = LoadDocument(Fixture("xml_named_like_p2000.P83"));
    EXPECT_EQ(named->FileFormat, gfXml);
    EXPECT_EQ(named->PrjName, u"Endung egal");

    // Told by its byte order mark, read despite the declared encoding.
    EXPECT_EQ(LoadDocument(Fixture("utf16.x83"))->PrjName, u"UTF-16");
    EXPECT_TRUE(MessageOf(Fixture("gaeb90_text_record.d83")).ends_with(kGaeb90));
}

TEST(LoadDocument, MissingFileGivesThePlatformMessage) {
    const auto name = Fixture("gibt_es_nicht.x83");
    std::string expected;
    try {
        // The expected text is taken from the platform call itself, so the test does not depend on
        // the wording of the system's message.
        platform::ReadFileDenyWriters(name, 4096);
    } catch (const platform::FileError& e) {
        expected = e.what();
    }
    // Guards the comparison below: if the file did exist, nothing would be thrown here and there
    // would be no message to compare with.
    ASSERT_FALSE(expected.empty());
    try {
        LoadDocument(name);
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
}

namespace {

// Each item's kind, OZ, short text, quantity and unit price, depth first.
void Summarise(const std::vector<std::unique_ptr<TGaebItem>>& items, std::string& s) {
    // An item's line comes before those of its children, so the text also fixes the order of the
    // tree. std::to_string writes six decimals, and smaller differences do not show.
    for (const auto& item : items) {
        s += std::to_string(static_cast<int>(item->Kind)) + " " + ToUtf8(item->OZ) + " " +
             ToUtf8(item->Kurztext) + " " + std::to_string(item->Menge) + " " +
             std::to_string(item->EP) + "\n";
        Summarise(item->Children, s);
    }
}

std::string Summary(const TGaebDoc& doc) {
    std::string s = ToUtf8(doc.SourceFormat) + " DA " + ToUtf8(doc.DP) + " " + ToUtf8(doc.PrjName) +
                    " " + std::to_string(doc.Total()) + "\n";
    Summarise(doc.Items, s);
    return s;
}

} // namespace

// Bytes already read give the file's document; the format comes from the bytes, whatever the
// name says, and the name is the one messages use.
TEST(LoadDocumentFromBytes, GivesTheDocumentOfTheFile) {
    for (const char* fixture :
         {"console/priced.P86", "console/unpriced.X83", "gaeb90/kita_auftrag.d86", "load/utf16.x83",
          "load/xml_named_like_p2000.P83", "p2000/oem_850.p81"}) {
        SCOPED_TRACE(fixture);
        const std::u16string file = FromUtf8(std::string(VARNET_FIXTURE_DIR) + "/" + fixture);
        // Both loads start from the same content, but the second gets an unrelated name with a
        // .txt ending, so a format chosen by name would show up as a difference.
        const std::vector<std::uint8_t> bytes = platform::ReadFileDenyWriters(file);
        const auto fromFile = LoadDocument(file);
        const auto fromBytes = LoadDocumentFromBytes(bytes, u"anderer Name.txt");
        EXPECT_EQ(fromBytes->FileFormat, fromFile->FileFormat);
        EXPECT_EQ(Summary(*fromBytes), Summary(*fromFile));
    }
    // A refusal that names the file.
    std::string crowded = "<?xml version=\"1.0\"?>\n<GAEB";
    // Runs from a0 to a1000, which makes 1001 attributes. Their names differ, so the refusal
    // cannot come from a duplicate attribute.
    for (int i = 0; i <= 1000; ++i)
        crowded += " a" + std::to_string(i) + "=\"\"";
    crowded += "/>";
    try {
        LoadDocumentFromBytes(
            {reinterpret_cast<const std::uint8_t*>(crowded.data()), crowded.size()},
            u"Angebot.X83");
        FAIL() << "no error";
    } catch (const Error& e) {
        // The name in the message is the one passed in with the bytes, as no file of that name is
        // opened here.
        EXPECT_TRUE(std::string(e.what()).starts_with(
            "Die XML-Datei \"Angebot.X83\" kann nicht gelesen werden: "))
            << e.what();
    }
}
