// Replacing a file on POSIX systems: targets that are no regular file, names at the length
// limit, and the temporary file on Ctrl+C, SIGTERM and SIGHUP.
#ifndef _WIN32

#include "platform/file_io.h"
#include "platform/posix/remove_on_interrupt.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace varnet::platform {
namespace {

class ReplaceFilePosix : public ::testing::Test {
  protected:
    void SetUp() override {
        FDir = std::filesystem::path(::testing::TempDir()) /
               ("varnet_replace_" + std::to_string(::getpid()));
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    std::size_t FilesInFolder() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(FDir))
            ++n;
        return n;
    }

    std::filesystem::path FDir;
};

TEST_F(ReplaceFilePosix, TargetsThatAreNoRegularFileAreLeftAlone) {
    const auto fifo = FDir / "pipe.pdf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(FDir / "ordner.pdf");
    std::filesystem::create_symlink("pipe.pdf", FDir / "verweis.pdf");
    // Device nodes are refused by the same check; none is tried here, since a fault would
    // replace it when the tests run as root.
    for (const std::filesystem::path& target : {fifo, FDir / "ordner.pdf", FDir / "verweis.pdf"}) {
        try {
            ReplaceFile(FromPath(target), {'%', 'P', 'D', 'F'});
            ADD_FAILURE() << "replaced " << target;
        } catch (const FileCreateError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Die Datei \"" + target.string() +
                          "\" kann nicht erstellt werden: Das Ziel ist keine gewöhnliche Datei "
                          "(Gerät, Pipe oder Ordner).");
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(FilesInFolder(), 3u); // no temporary file left beside them
}

TEST_F(ReplaceFilePosix, NamesUpToTheLengthLimitWork) {
    const long limit = ::pathconf(FDir.c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 8);
    const auto max = static_cast<std::size_t>(limit);
    // Longest names in ASCII and in two-byte characters, a name just above the seven
    // characters the temporary name needs at least, and one below.
    std::string umlauts;
    while (umlauts.size() + 2 + 4 <= max)
        umlauts += "ä";
    for (const std::string& name : {std::string(max - 4, 'x') + ".pdf", umlauts + ".pdf",
                                    std::string("abcd.pdf"), std::string("a")}) {
        const auto target = FDir / name;
        ASSERT_NO_THROW(ReplaceFile(FromPath(target), {'1'})) << name.size();
        ASSERT_NO_THROW(ReplaceFile(FromPath(target), {'2'})) << name.size();
        EXPECT_EQ(ReadFileDenyWriters(FromPath(target)), std::vector<std::uint8_t>{'2'});
        EXPECT_EQ(FilesInFolder(), 1u);
        std::filesystem::remove(target);
    }
}

// In a child process: register a file, then raise the signal. Gives the child's wait status.
int StatusAfterSignal(const std::filesystem::path& file, int sig, bool ignoreFirst) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (ignoreFirst) std::signal(sig, SIG_IGN);
        {
            const TRemoveOnInterrupt guard(file.c_str());
            ::raise(sig);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST_F(ReplaceFilePosix, SignalsRemoveTheRegisteredFileThenEndTheProgram) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        const auto file = FDir / ".halb.pdf.Ab12Cd";
        std::ofstream(file) << "halb geschrieben";
        const int status = StatusAfterSignal(file, sig, false);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
        EXPECT_FALSE(std::filesystem::exists(file)) << sig;
    }
    // A signal the program ignores (as under nohup) stays ignored and removes nothing.
    const auto kept = FDir / ".bleibt.pdf.Ab12Cd";
    std::ofstream(kept) << "x";
    const int status = StatusAfterSignal(kept, SIGHUP, true);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(kept));
    // Once a file is replaced, the signals act as before.
    ReplaceFile(FromPath(FDir / "fertig.pdf"), {'x'});
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(ReplaceFilePosix, SignalRemovesTheFilesOfAllThreadsWritingAtOnce) {
    constexpr int kThreads = 4;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < kThreads; ++i) {
        files.push_back(FDir / (".halb" + std::to_string(i) + ".pdf.Ab12Cd"));
        std::ofstream(files.back()) << "halb geschrieben";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        std::latch registered(kThreads);
        std::latch never(1);
        std::vector<std::thread> writers;
        for (const auto& file : files)
            writers.emplace_back([&, file] {
                const TRemoveOnInterrupt guard(file.c_str());
                registered.count_down();
                never.wait();
            });
        registered.wait();
        ::raise(SIGTERM);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    for (const auto& file : files)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

} // namespace
} // namespace varnet::platform

#endif
