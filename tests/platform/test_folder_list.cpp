#include "platform/folder_list.h"

#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace varnet::platform {
namespace {

namespace fs = std::filesystem;

TEST(MatchesWildcard, TableOfCases) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool match;
    };
    const Case cases[] = {
        {u"LV.P83", u"*.p83", true}, // ASCII case ignored
        {u"lv.p83", u"*.P83", true},
        {u"LV.P83", u"*.P8?", true},
        {u"LV.P8", u"*.P8?", false}, // "?" needs exactly one character
        {u"LV.P833", u"*.P8?", false},
        {u"LV.P83", u"LV*", true},
        {u"LV", u"LV*", true}, // "*" may stand for nothing
        {u"", u"*", true},
        {u"", u"?", false},
        {u"a.b.c", u"*.c", true},
        {u"abcbcd", u"a*bcd", true}, // needs the star to move on after a false start
        {u"abcbce", u"a*bcd", false},
        {u"Gebäude.x83", u"GEBÄUDE.X83", false}, // only ASCII letters fold
        {u"Gebäude.x83", u"GEBäUDE.X83", true},
        {u"README", u"*.*", true}, // "*.*" matches every file, dot or not
        {u"README", u"*.?*", false},
        {u"x", u"**?**", true},
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*a*a*c", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MatchesWildcard(cases[i].name, cases[i].pattern), cases[i].match) << "case " << i;
}

// Below: file names the POSIX way (the Windows rules are tested in test_platform_windows.cpp).
#ifndef _WIN32
TEST(FileNames, NamePartsAndExtensions) {
    EXPECT_EQ(NameStart(u"/a/b/c.P83"), 5u);
    EXPECT_EQ(NameStart(u"c.P83"), 0u);
    EXPECT_EQ(FolderPart(u"/a/b/c.P83"), u"/a/b/");
    EXPECT_EQ(NamePart(u"/a/b/c.P83"), u"c.P83");
    EXPECT_EQ(NamePart(u"/a/b/"), u"");

    EXPECT_EQ(PdfTargetFor(u"/a/LV.P83"), u"/a/LV.pdf");
    EXPECT_EQ(PdfTargetFor(u"/a/LV"), u"/a/LV.pdf"); // appended
    EXPECT_EQ(PdfTargetFor(u"/a/LV.2024.x83"), u"/a/LV.2024.pdf");
    EXPECT_EQ(PdfTargetFor(u"/a.b/LV"), u"/a.b/LV.pdf"); // dot in the folder
    EXPECT_EQ(PdfTargetFor(u"/a/.LV"), u"/a/.LV.pdf");   // leading dot
    EXPECT_EQ(PdfTargetFor(u"/a/.x83"), u"/a/.x83.pdf");
    EXPECT_EQ(PdfTargetFor(u"/a/LV."), u"/a/LV.pdf");
    // A source that is a PDF already is never the target of its own report.
    EXPECT_EQ(PdfTargetFor(u"/a/LV.pdf"), u"/a/LV.pdf.pdf");
    EXPECT_EQ(PdfTargetFor(u"/a/LV.PDF"), u"/a/LV.PDF.pdf");
    EXPECT_EQ(PdfTargetFor(u"/a/.pdf"), u"/a/.pdf.pdf");
}

TEST(FileNames, PdfTargetsOfOneRunNeverCollide) {
    using TNames = std::vector<std::u16string>;
    struct Case {
        TNames sources;
        TNames targets;
    };
    const Case cases[] = {
        {{u"/a/LV.X83", u"/a/Los2.P83"}, {u"/a/LV.pdf", u"/a/Los2.pdf"}},
        // Twins keep their extensions, whichever the folder lists first.
        {{u"/a/LV.X83", u"/a/LV.P83"}, {u"/a/LV.X83.pdf", u"/a/LV.P83.pdf"}},
        {{u"/a/LV.P83", u"/a/LV.X83"}, {u"/a/LV.P83.pdf", u"/a/LV.X83.pdf"}},
        // Only the twins do; the same file twice is no twin.
        {{u"/a/LV.X83", u"/a/B.X83", u"/a/LV.P83", u"/a/B.X83"},
         {u"/a/LV.X83.pdf", u"/a/B.pdf", u"/a/LV.P83.pdf", u"/a/B.pdf"}},
        // Twins in another folder are none.
        {{u"/a/LV.X83", u"/b/LV.X83"}, {u"/a/LV.pdf", u"/b/LV.pdf"}},
        // Letter case makes different files here.
        {{u"/a/LV.X83", u"/a/lv.X83"}, {u"/a/LV.pdf", u"/a/lv.pdf"}},
        // A name without extension keeps its plain PDF, which is the one with its "extension".
        {{u"/a/LV", u"/a/LV.X83"}, {u"/a/LV.pdf", u"/a/LV.X83.pdf"}},
        // The twin's name is taken by a third source's plain PDF: that one keeps its extension.
        {{u"/a/LV.X83.txt", u"/a/LV.X83", u"/a/LV.P83"},
         {u"/a/LV.X83.txt.pdf", u"/a/LV.X83.pdf", u"/a/LV.P83.pdf"}},
        {{}, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(PdfTargetsFor(cases[i].sources), cases[i].targets) << "case " << i;
}

TEST(FileNames, WildcardPatterns) {
    EXPECT_TRUE(IsWildcardPattern(u"*.x83"));
    EXPECT_TRUE(IsWildcardPattern(u"/a/LV.?83"));
    EXPECT_FALSE(IsWildcardPattern(u"/a/LV.X83"));
    EXPECT_FALSE(IsWildcardPattern(u""));
}

class FolderListTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "varnet-folder-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        oldCwd_ = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(oldCwd_);
        fs::remove_all(dir_);
    }
    void Touch(const fs::path& p) { std::ofstream(dir_ / p) << "x"; }
    std::u16string Dir() const { return FromPath(dir_) + u"/"; }

    fs::path dir_;
    fs::path oldCwd_;
};

TEST_F(FolderListTest, FullPathResolvesAgainstTheCurrentFolder) {
    fs::create_directory(dir_ / "sub");
    fs::current_path(dir_ / "sub");
    const std::u16string base = FromPath(fs::current_path());
    EXPECT_EQ(FullPath(u"LV.P83"), base + u"/LV.P83");
    EXPECT_EQ(FullPath(u"./x/../LV.P83"), base + u"/LV.P83");
    EXPECT_EQ(FullPath(u"..//sub/./LV.P83"), base + u"/LV.P83");
    EXPECT_EQ(FullPath(u"/tmp/../tmp/a"), u"/tmp/a");
    EXPECT_EQ(FullPath(u"fehlt/*.P83"), base + u"/fehlt/*.P83"); // existence is not tested
}

TEST_F(FolderListTest, FullPathRefusesNamesThatAreNoPaths) {
    for (std::u16string bad : {std::u16string(), std::u16string(u"   "), std::u16string(u"\t"),
                               std::u16string(u"a\0b", 3), std::u16string(5000, u'x')})
        EXPECT_THROW(FullPath(bad), FileError);
}

TEST_F(FolderListTest, ListsOnlyFilesOfTheFolderItself) {
    Touch("a.P83");
    Touch("B.p83");
    Touch("c.x83");
    fs::create_directory(dir_ / "folder.P83"); // a folder that matches is no file
    fs::create_directory(dir_ / "sub");
    Touch("sub/d.P83"); // subfolders are not searched
    fs::create_symlink(dir_ / "a.P83", dir_ / "link.P83");
    fs::create_symlink(dir_ / "sub", dir_ / "dirlink.P83");

    auto all = ListFolderFiles(Dir());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::u16string>{u"B.p83", u"a.P83", u"c.x83", u"link.P83"}));

    auto matched = ListMatchingFiles(Dir(), u"*.P83");
    std::sort(matched.begin(), matched.end());
    EXPECT_EQ(matched, (std::vector<std::u16string>{u"B.p83", u"a.P83", u"link.P83"}));
    EXPECT_TRUE(ListMatchingFiles(Dir(), u"*.d83").empty());
}

TEST_F(FolderListTest, MissingFolderIsAnError) {
    EXPECT_THROW(ListFolderFiles(Dir() + u"fehlt/"), FileError);
    Touch("datei");
    EXPECT_THROW(ListFolderFiles(Dir() + u"datei/"), FileError);
}

#endif // _WIN32

} // namespace
} // namespace varnet::platform
