/*
 * Checks the conversion between UTF-8 and UTF-16, and the calls that replace a file and read it
 * back. The codec test expects U+FFFD where input cannot be decoded, not an exception. The file
 * test works in a fixed folder below the temporary directory, which its last statement removes.
 */
#include "platform/file_io.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace varnet::platform;

TEST(TextCodec, Utf8RoundTripAndMalformedInput) {
    EXPECT_EQ(Utf8ToUtf16("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"),
              u"Grüß € \U0001F600");
    EXPECT_EQ(Utf16ToUtf8(u"Grüß € \U0001F600"),
              "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80");
    // Two literals, because a hex escape takes all hex digits that follow it and would swallow the
    // b.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");     // overlong
    EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), u"\uFFFD");     // cut short at the end
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD"); // encoded surrogate
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(FileIo, ReadHeadAndReplace) {
    const auto dir = std::filesystem::temp_directory_path() / "varnet_fileio_test";
    std::filesystem::create_directories(dir);
    const auto file = FromPath(dir / "datei ä.txt");
    ReplaceFile(file, {'a', 'b', 'c'});
    // The second argument caps the bytes read: 2 of "abc" give "ab".
    EXPECT_EQ(ReadFileDenyWriters(file, 2), (std::vector<std::uint8_t>{'a', 'b'}));
    ReplaceFile(file, {'x'});
    EXPECT_EQ(ReadFileDenyWriters(file), (std::vector<std::uint8_t>{'x'}));
    EXPECT_THROW(ReadFileDenyWriters(FromPath(dir / "fehlt.txt")), FileError);
    EXPECT_THROW(ReplaceFile(FromPath(dir / "no" / "such" / "x.pdf"), {'x'}), FileError);
    std::filesystem::remove_all(dir);
}
