// The Windows implementation of the platform services: share modes, file replacement,
// the system's code pages, backslash-and-colon file names and folder listing.
#ifdef _WIN32

#include "platform/console.h"
#include "platform/desktop_shell.h"
#include "platform/file_io.h"
#include "platform/folder_list.h"
#include "platform/text_codec.h"
#include "platform/windows/system_path.h"

#include <gtest/gtest.h>
#include <windows.h>
#undef ReplaceFile

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace varnet::platform {
namespace {

namespace fs = std::filesystem;

// Closes the handle on every path.
struct OpenFile {
    // INVALID_HANDLE_VALUE if opening failed. The tests assert on it first, since a file that is
    // not held would block nothing.
    HANDLE h;
    // The share argument says what others may do while this handle is open. OPEN_EXISTING means a
    // missing file is not created.
    OpenFile(const fs::path& p, DWORD access, DWORD share)
        : h(CreateFileW(p.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr)) {}
    ~OpenFile() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    // A copy would close the same handle a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
};

// Gives each test an empty folder of its own. The blank and the umlaut in its name send every path
// built from it through the conversion of non-ASCII names.
class WindowsFiles : public testing::Test {
  protected:
    void SetUp() override {
        FDir = fs::temp_directory_path() /
               (L"varnet-win-" + std::to_wstring(GetCurrentProcessId()) + L" Ördner");
        // A process ID can come round again, so a folder left by an earlier run is cleared first.
        fs::remove_all(FDir);
        fs::create_directories(FDir);
        FOldCwd = fs::current_path();
    }
    void TearDown() override {
        // Windows does not remove a folder that is a process's current one, and some tests change
        // into a subfolder, so this has to come before remove_all.
        fs::current_path(FOldCwd);
        fs::remove_all(FDir);
    }
    // The stream is a temporary and closes at the end of its statement, so the file is no longer
    // held open when its path is returned. A subfolder in the name must exist already.
    fs::path Touch(const std::wstring& name, const std::string& content = "x") {
        std::ofstream(FDir / name, std::ios::binary) << content;
        return FDir / name;
    }
    // Lists folders as well as files, sorted because directory_iterator promises no order. The
    // tests use it to find leftovers of a failed write.
    std::vector<std::wstring> Entries() const {
        std::vector<std::wstring> names;
        for (const auto& e : fs::directory_iterator(FDir))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path FDir;
    fs::path FOldCwd;
};

TEST_F(WindowsFiles, ReadingDeniesWritersButNotReaders) {
    const auto file = Touch(L"LV ä.X83", "abcdef");
    const auto name = FromPath(file);
    {
        OpenFile reader(file, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_NE(reader.h, INVALID_HANDLE_VALUE);
        // The second argument limits the reading: 3 gives the first three of the six bytes.
        EXPECT_EQ(ReadFileDenyWriters(name, 3), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    }
    {
        // A program that writes the file, even one that lets others write too, blocks reading.
        OpenFile writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_NE(writer.h, INVALID_HANDLE_VALUE);
        try {
            // Sharing is checked in both directions: the writer lets others read, but this reader
            // does not tolerate a handle with write access, so opening fails.
            ReadFileDenyWriters(name);
            ADD_FAILURE() << "read a file open for writing";
        } catch (const FileError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("LV ä.X83"), std::string::npos) << msg;
            EXPECT_NE(msg.find("kann nicht geöffnet werden: "), std::string::npos) << msg;
        }
    }
    // The writer was closed at the end of its block, so the same file can be read again, whole
    // this time.
    EXPECT_EQ(ReadFileDenyWriters(name).size(), 6u);
    EXPECT_THROW(ReadFileDenyWriters(FromPath(FDir / L"fehlt.x83")), FileError);
    EXPECT_THROW(ReadFileDenyWriters(FromPath(FDir)), FileError);
}

TEST_F(WindowsFiles, ReplaceKeepsTheOldFileWhenTheTargetIsHeld) {
    const auto file = FDir / L"Bericht ü.pdf";
    const auto name = FromPath(file);
    // The first call creates the file, the second replaces an existing one.
    ReplaceFile(name, {'a', 'l', 't'});
    ReplaceFile(name, {'n', 'e', 'u'});
    EXPECT_EQ(ReadFileDenyWriters(name), (std::vector<std::uint8_t>{'n', 'e', 'u'}));
    {
        // A viewer that holds the file open without FILE_SHARE_DELETE forbids replacing it.
        OpenFile viewer(file, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_NE(viewer.h, INVALID_HANDLE_VALUE);
        try {
            ReplaceFile(name, {'x'});
            ADD_FAILURE() << "replaced a file held open";
        } catch (const FileCreateError& e) {
            EXPECT_NE(std::string(e.what()).find("Bericht ü.pdf"), std::string::npos) << e.what();
        }
    }
    // The failed attempt to write "x" must leave the content of the last successful call.
    EXPECT_EQ(ReadFileDenyWriters(name), (std::vector<std::uint8_t>{'n', 'e', 'u'}));
    // No temporary file is left behind, after success or failure.
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"Bericht ü.pdf"}));

    // A missing parent folder is an error and is not created.
    EXPECT_THROW(ReplaceFile(FromPath(FDir / L"fehlt" / L"x.pdf"), {'x'}), FileCreateError);
}

TEST_F(WindowsFiles, ReplaceRefusesDeviceNamesAndFolders) {
    fs::create_directories(FDir / L"Ordner.pdf");
    for (const fs::path& target :
         {FDir / L"NUL", FDir / L"nul.pdf", FDir / L"COM1.pdf", FDir / L"Ordner.pdf"}) {
        // Device names and an existing folder must fail with the same message. ADD_FAILURE does
        // not leave the loop, so the remaining targets are still tried.
        try {
            ReplaceFile(FromPath(target), {'x'});
            ADD_FAILURE() << "wrote " << target.string();
        } catch (const FileCreateError& e) {
            EXPECT_NE(std::string(e.what()).find("keine gew\u00F6hnliche Datei"), std::string::npos)
                << e.what();
        }
    }
    // Nothing was created, not even a file that only the long form could name.
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"Ordner.pdf"}));
}

TEST(WindowsCodePages, SystemDecoders) {
    const std::uint8_t cp850[] = {'B', 0x81, 'r', 'o', ' ', 0xE1, 0x8E};
    EXPECT_EQ(DecodeWithCodePage(cp850, 850), u"Büro ßÄ");
    const std::uint8_t cp1250[] = {0x8A, 0xB9, 0xE8};
    EXPECT_EQ(DecodeWithCodePage(cp1250, 1250), u"Šąč");
    const std::uint8_t cp1251[] = {0xC0, 0xFF};
    EXPECT_EQ(DecodeWithCodePage(cp1251, 1251), u"Ая");
    // Empty input is decoded successfully to an empty text, unlike the calls below, which give no
    // text at all.
    EXPECT_EQ(DecodeWithCodePage({}, 850), u"");
    // A code page that cannot be used gives an empty result, not an exception. Windows takes 0 for
    // its own default code page, which would make the text depend on the machine. 70000 does not
    // fit into 16 bits and must not be cut down to some other number.
    EXPECT_FALSE(DecodeWithCodePage(cp850, 0));
    EXPECT_FALSE(DecodeWithCodePage(cp850, 12345));
    EXPECT_FALSE(DecodeWithCodePage(cp850, 70000));
}

// nameStart counts the UTF-16 units before the name: "C:\\LV\\" is 6, and the drive alone in
// "C:a.P83" is 2.
TEST(WindowsFileNames, BackslashAndColonEndTheFolder) {
    struct Case {
        const char16_t* name;
        std::size_t nameStart;
    };
    const Case cases[] = {
        {u"C:\\LV\\a.P83", 6},
        {u"C:a.P83", 2},
        {u"a.P83", 0},
        {u"..\\*.x8?", 3},
        {u"sub/*.P83", 4}, // a forward slash ends a folder as a backslash does
        {u"C:/LV/a.P83", 6},
        {u"\\\\server\\share\\LV.P83", 15},
        {u"\\\\?\\C:\\LV\\a.P83", 10},
        {u"\\\\?\\UNC\\server\\share\\*.x83", 21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameStart(c.name), c.nameStart) << Utf16ToUtf8(c.name);
    EXPECT_EQ(FolderPart(u"C:\\LV\\a.P83"), u"C:\\LV\\");
    EXPECT_EQ(NamePart(u"C:\\LV\\a.P83"), u"a.P83");
    // The dot in the folder "L.V" is no extension, so ".pdf" is appended.
    EXPECT_EQ(PdfTargetFor(u"C:\\L.V\\LV"), u"C:\\L.V\\LV.pdf");
    EXPECT_EQ(PdfTargetFor(u"C:\\LV\\LV.P83"), u"C:\\LV\\LV.pdf");
    // A leading dot belongs to the name and starts no extension, also directly after a drive's
    // colon as in the next case.
    EXPECT_EQ(PdfTargetFor(u"C:\\LV\\.P83"), u"C:\\LV\\.P83.pdf");
    EXPECT_EQ(PdfTargetFor(u"C:.P83"), u"C:.P83.pdf");
}

// The question mark of the "\\\\?\\" prefix is no wildcard, with either kind of slash. One after
// the prefix still is, as is a star.
TEST(WindowsFileNames, PrefixesAreNoPatterns) {
    struct Case {
        const char16_t* argument;
        bool pattern;
    };
    const Case cases[] = {
        {u"\\\\?\\C:\\LV\\a.P83", false},
        {u"//?/C:/LV/a.P83", false},
        {u"\\\\.\\C:\\LV\\a.P83", false},
        {u"\\\\server\\share\\a.P83", false},
        {u"\\\\?\\UNC\\server\\share\\a.P83", false},
        {u"\\\\?\\C:\\LV\\*.P83", true},
        {u"\\\\server\\share\\?.P83", true},
        {u"C:/LV/*.P83", true},
        {u"a?.P83", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWildcardPattern(c.argument), c.pattern) << Utf16ToUtf8(c.argument);
}

// ComparablePath drops the long-form prefix and evens out letter case, umlauts included. The
// "\\\\?\\UNC\\" form compares equal to the plain "\\\\server" form.
TEST(WindowsFileNames, TwinsDifferInLetterCaseOrPrefixOnly) {
    EXPECT_EQ(ComparablePath(u"\\\\?\\C:\\Lv\\Größe.X83"), ComparablePath(u"c:\\lv\\grÖße.x83"));
    EXPECT_EQ(ComparablePath(u"\\\\?\\UNC\\srv\\a\\b"), ComparablePath(u"\\\\SRV\\A\\B"));
    // On Windows "lv.p83" writes the same PDF as "LV.X83": both are twins.
    EXPECT_EQ(PdfTargetsFor({u"C:\\a\\LV.X83", u"C:\\a\\lv.p83"}),
              (std::vector<std::u16string>{u"C:\\a\\LV.X83.pdf", u"C:\\a\\lv.p83.pdf"}));
    // The same file named in two ways is one source, written twice to one PDF.
    EXPECT_EQ(PdfTargetsFor({u"C:\\a\\LV.X83", u"\\\\?\\c:\\A\\lv.x83"}),
              (std::vector<std::u16string>{u"C:\\a\\LV.pdf", u"\\\\?\\c:\\A\\lv.pdf"}));
}

TEST_F(WindowsFiles, FullPathResolvesLikeTheSystem) {
    fs::create_directory(FDir / L"sub");
    fs::current_path(FDir / L"sub");
    // Read back after the change of folder, so that the expected paths have the spelling the
    // system itself reports.
    const std::u16string base = FromPath(fs::current_path());
    EXPECT_EQ(FullPath(u"LV.P83"), base + u"\\LV.P83");
    EXPECT_EQ(FullPath(u".\\x\\..\\LV.P83"), base + u"\\LV.P83");
    EXPECT_EQ(FullPath(u"../sub/LV.P83"), base + u"\\LV.P83"); // forward slashes resolved
    EXPECT_EQ(FullPath(u"fehlt\\*.P83"), base + u"\\fehlt\\*.P83");
    EXPECT_EQ(FullPath(u"C:\\a\\..\\b"), u"C:\\b");
    // Longer than 260 characters is fine; the system's own limit is not.
    const std::u16string longName(300, u'x');
    EXPECT_EQ(FullPath(longName), base + u"\\" + longName);
    // The length 3 is given because the text would otherwise end at its null character. 33000
    // characters exceed the system's limit of 32767.
    for (std::u16string bad : {std::u16string(), std::u16string(u"  "), std::u16string(u"a\0b", 3),
                               std::u16string(33000, u'x')})
        EXPECT_THROW(FullPath(bad), FileError);
}

TEST_F(WindowsFiles, PathsBeyond260CharactersAndInTheLongForm) {
    // Nested folders, each name within the file system's own limit of 255. std::filesystem
    // cannot remove them (TearDown), so they remove themselves.
    struct TLongTree {
        // Outer folders come first, so the destructor walks the list backwards.
        std::vector<std::u16string> Folders;
        std::u16string File;
        // The file goes first, then the innermost folder, because RemoveDirectoryW takes empty
        // folders only. It also runs when an ASSERT leaves the test early, and before TearDown.
        ~TLongTree() {
            if (!File.empty()) DeleteFileW(LongPathForm(File).c_str());
            for (auto it = Folders.rbegin(); it != Folders.rend(); ++it)
                RemoveDirectoryW(LongPathForm(*it).c_str());
        }
    } tree;
    std::u16string folder = FromPath(FDir);
    // Three names of 100 characters, each with its backslash, add 303 to the length of the test
    // folder, which takes the path beyond 260.
    for (int i = 0; i < 3; ++i) {
        folder += u"\\" + std::u16string(100, char16_t(u'a' + i));
        ASSERT_TRUE(CreateDirectoryW(LongPathForm(folder).c_str(), nullptr)) << GetLastError();
        // Noted as soon as it exists, so a failure at the next level still cleans up this one.
        tree.Folders.push_back(folder);
    }
    const std::u16string file = folder + u"\\LV Größe.X83";
    tree.File = file;
    ASSERT_GT(file.size(), 300u);
    ReplaceFile(file, {'a', 'b'});
    EXPECT_EQ(ReadFileDenyWriters(file), (std::vector<std::uint8_t>{'a', 'b'}));
    // A path that already has the long-form prefix must be accepted too.
    EXPECT_EQ(ReadFileDenyWriters(u"\\\\?\\" + file), (std::vector<std::uint8_t>{'a', 'b'}));
    EXPECT_EQ(ListMatchingFiles(folder + u"\\", u"*.x83"),
              (std::vector<std::u16string>{u"LV Größe.X83"}));
    EXPECT_EQ(ListMatchingFiles(u"\\\\?\\" + folder + u"\\", u"LV*"),
              (std::vector<std::u16string>{u"LV Größe.X83"}));
    // The result comes back without the prefix, although the path is too long for the short form.
    EXPECT_EQ(FullPath(folder + u"\\.\\x\\..\\LV Größe.X83"), file);
}

TEST_F(WindowsFiles, ListsTheFilesOfTheFolderOnly) {
    Touch(L"a.P83");
    Touch(L"Größe.p83");
    Touch(L"c.x83");
    // A folder whose name matches the pattern must not be listed.
    fs::create_directory(FDir / L"ordner.P83");
    fs::create_directory(FDir / L"sub");
    Touch(L"sub\\d.P83");
    const std::u16string dir = FromPath(FDir) + u"\\";

    auto all = ListFolderFiles(dir);
    // Listing order is not part of the promise. Sorting goes by UTF-16 value, which puts "G"
    // before "a".
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::u16string>{u"Größe.p83", u"a.P83", u"c.x83"}));
    auto matched = ListMatchingFiles(FromPath(FDir), u"*.P83"); // no separator at the end
    std::sort(matched.begin(), matched.end());
    EXPECT_EQ(matched, (std::vector<std::u16string>{u"Größe.p83", u"a.P83"}));
    EXPECT_THROW(ListFolderFiles(dir + u"fehlt\\"), FileError);
    // A file named as if it were a folder is an error, not an empty list.
    EXPECT_THROW(ListFolderFiles(dir + u"c.x83\\"), FileError);
}

// Explorer separates its arguments by commas, so a path with a comma or blanks has to stand in
// quotes after "/select,".
TEST(WindowsShell, ExplorerSelectsTheQuotedPath) {
    EXPECT_EQ(ExplorerSelectArguments(u"C:\\Ablage\\LV Bau, Teil 1\\Größe.pdf"),
              u"/select,\"C:\\Ablage\\LV Bau, Teil 1\\Größe.pdf\"");
    // Opening a file that does not exist starts nothing and says so.
    EXPECT_FALSE(MakeDesktopShell()->Open(u"C:\\gibt es nicht\\fehlt.pdf"));
}

// The count depends on how the tests were started, so its range is checked, and PauseAtEnd against
// that same count: true for 0 and 1, false for 2.
TEST(WindowsConsole, ProcessCountIsAtMostTwo) {
    const int count = ConsoleProcessCount();
    EXPECT_GE(count, 0);
    EXPECT_LE(count, 2);
    EXPECT_EQ(PauseAtEnd(count), count <= 1);
}

} // namespace
} // namespace varnet::platform

#endif // _WIN32
