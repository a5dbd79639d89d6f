// The desktop shell on Linux and other POSIX systems: it asks xdg-mime for the default program
// and starts xdg-open, both found on the search path. Stand-in scripts of those names record
// how they were called.
#ifndef _WIN32

#include "platform/desktop_shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace varnet::platform;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PosixDesktopShell : public ::testing::Test {
  protected:
    fs::path FDir;
    fs::path FBin;
    std::string FOldPath;

    void SetUp() override {
        FDir = fs::temp_directory_path() /
               ("varnet-shell-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(FDir);
        FBin = FDir / "bin";
        fs::create_directories(FBin);
        const char* path = std::getenv("PATH");
        FOldPath = path ? path : "";
        // Only the stand-ins; the shell itself is called by its full path.
        ::setenv("PATH", FBin.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", FOldPath.c_str(), 1);
        fs::remove_all(FDir);
    }

    void Script(const std::string& name, const std::string& body) {
        const fs::path file = FBin / name;
        std::ofstream(file) << "#!/bin/sh\n" << body;
        ::chmod(file.c_str(), 0755);
    }
    // xdg-open writes its argument to opened.txt.
    void FakeOpener() {
        Script("xdg-open", "printf '%s' \"$1\" > \"" + Log().string() + ".tmp\"; /bin/mv \"" +
                               Log().string() + ".tmp\" \"" + Log().string() + "\"\n");
    }
    // xdg-mime knows a PDF program when `program` is not empty, and logs the types asked for.
    void FakeMime(const std::string& program) {
        Script("xdg-mime", "echo \"$@\" >> \"" + (FDir / "mime.txt").string() +
                               "\"\n"
                               "if [ \"$2\" = filetype ]; then echo application/pdf; exit 0; fi\n"
                               "echo '" +
                               program + "'\n");
    }
    fs::path Log() const { return FDir / "opened.txt"; }
    // xdg-open runs in the background; wait for what it wrote.
    std::string Opened() const {
        for (int i = 0; i < 100 && !fs::exists(Log()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ReadAll(Log());
    }
};

} // namespace

TEST_F(PosixDesktopShell, NoOpenerMeansNoProgram) {
    FakeMime("evince.desktop");
    EXPECT_FALSE(MakeDesktopShell()->Open(u"/tmp/lv.pdf"));
}

TEST_F(PosixDesktopShell, NoDefaultProgramForTheTypeMeansNoProgram) {
    FakeOpener();
    FakeMime("");
    EXPECT_FALSE(MakeDesktopShell()->Open(u"/tmp/lv.pdf"));
    EXPECT_FALSE(fs::exists(Log()));
    EXPECT_NE(ReadAll(FDir / "mime.txt").find("query default application/pdf"), std::string::npos);
}

TEST_F(PosixDesktopShell, OpensTheFileByItsFullPathAsItIs) {
    FakeOpener();
    FakeMime("evince.desktop");
    // Quotes, a dollar sign and a semicolon reach the opener as part of the name, never as
    // shell syntax.
    const fs::path file = FDir / "Los 1 \"$(touch boese)\"; 'x'.pdf";
    std::ofstream(file) << "%PDF-1.4\n";
    const std::string relative = fs::relative(file).string();
    EXPECT_TRUE(MakeDesktopShell()->Open(std::u16string(relative.begin(), relative.end())));
    EXPECT_EQ(Opened(), file.string());
    EXPECT_FALSE(fs::exists("boese"));
    EXPECT_FALSE(fs::exists(FDir / "boese"));
}

TEST_F(PosixDesktopShell, LinksAskForTheirSchemeHandler) {
    FakeOpener();
    FakeMime("thunderbird.desktop");
    EXPECT_TRUE(MakeDesktopShell()->Open(u"MAILTO:info@brisoll.invalid"));
    EXPECT_EQ(Opened(), "MAILTO:info@brisoll.invalid");
    EXPECT_NE(ReadAll(FDir / "mime.txt").find("query default x-scheme-handler/mailto"),
              std::string::npos);
}

TEST_F(PosixDesktopShell, WithoutFileManagerServiceTheFolderIsOpened) {
    FakeOpener();
    FakeMime("nautilus.desktop");
    // dbus-send is not on the search path, so the folder itself is opened.
    EXPECT_TRUE(MakeDesktopShell()->ShowInFolder((FDir / "lv.pdf").u16string()));
    EXPECT_EQ(Opened(), FDir.string());
}

TEST(DesktopShellLinks, WhatCountsAsALink) {
    struct Case {
        const char16_t* target;
        bool link;
    };
    const Case cases[] = {
        {u"mailto:a@b.invalid", true},    {u"HTTPS://x.invalid/", true}, {u"http://x", true},
        {u"/home/a/mailto:x.pdf", false}, {u"https.pdf", false},         {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsShellLink(c.target), c.link)
            << std::string(c.target, c.target + std::char_traits<char16_t>::length(c.target));
}

#endif
