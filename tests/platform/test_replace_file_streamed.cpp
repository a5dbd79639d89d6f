// Replacing a file with content written piece by piece: the pieces arrive whole and in order,
// and a writer that fails midway leaves the old file and no temporary file behind.

#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace varnet::platform {
namespace {

namespace fs = std::filesystem;

class ReplaceFileStreamedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        FDir = fs::temp_directory_path() / ("varnet_streamed_" + std::to_string(rd()));
        fs::create_directories(FDir);
    }
    void TearDown() override { fs::remove_all(FDir); }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        // UTF-8 on every system, so that a name like "ä" compares alike on Windows.
        for (const auto& e : fs::directory_iterator(FDir)) {
            const std::u8string name = e.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        return names;
    }

    fs::path FDir;
};

TEST_F(ReplaceFileStreamedTest, PiecesArriveWholeAndInOrder) {
    const auto target = FDir / fs::path(u8"bericht ä.pdf");
    std::vector<std::uint8_t> expected;
    ReplaceFileStreamed(FromPath(target), [&expected](TByteSink& sink) {
        // Pieces of every size from nothing to a few megabytes.
        for (std::size_t size : {0u, 1u, 4095u, 1u << 20, 3u << 20, 7u}) {
            std::vector<std::uint8_t> piece(size);
            for (std::size_t k = 0; k < size; ++k)
                piece[k] = static_cast<std::uint8_t>(k * 31 + size);
            sink.Write(piece);
            expected.insert(expected.end(), piece.begin(), piece.end());
        }
    });
    EXPECT_TRUE(ReadFileDenyWriters(FromPath(target)) == expected);
    // A writer that writes nothing makes an empty file.
    ReplaceFileStreamed(FromPath(target), [](TByteSink&) {});
    EXPECT_TRUE(ReadFileDenyWriters(FromPath(target)).empty());
    EXPECT_EQ(Entries(), std::vector<std::string>{"bericht ä.pdf"});
}

// What the writer throws passes on as it is; the target stays as it was, or absent.
TEST_F(ReplaceFileStreamedTest, AWriterThatFailsMidwayLeavesTheTargetAsItWas) {
    struct TStop {};
    const auto kept = FDir / "alt.pdf";
    ReplaceFile(FromPath(kept), {'a', 'l', 't'});
    const auto absent = FDir / "neu.pdf";
    for (const fs::path& target : {kept, absent}) {
        bool reached = false;
        EXPECT_THROW(ReplaceFileStreamed(FromPath(target),
                                         [&reached](TByteSink& sink) {
                                             sink.Write(std::vector<std::uint8_t>(2 << 20, 'x'));
                                             reached = true;
                                             throw TStop{};
                                         }),
                     TStop)
            << target;
        EXPECT_TRUE(reached) << target;
    }
    EXPECT_EQ(ReadFileDenyWriters(FromPath(kept)), (std::vector<std::uint8_t>{'a', 'l', 't'}));
    EXPECT_EQ(Entries(), std::vector<std::string>{"alt.pdf"});
}

TEST_F(ReplaceFileStreamedTest, AFileThatCannotBeCreatedNeverCallsTheWriter) {
    bool called = false;
    EXPECT_THROW(ReplaceFileStreamed(FromPath(FDir / "fehlt" / "x.pdf"),
                                     [&called](TByteSink&) { called = true; }),
                 FileCreateError);
    EXPECT_FALSE(called);
    EXPECT_TRUE(Entries().empty());
}

} // namespace
} // namespace varnet::platform
