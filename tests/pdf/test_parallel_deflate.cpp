// Page streams compressed on several threads: each stream in its place, the bytes the same as
// one thread makes, whether the batch is small enough to stay on one thread or not, and
// whether the caller takes them at once or after the helpers are through.

#include "pdf/parallel_deflate.h"
#include "pdf/zlib_buffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace varnet {
namespace {

// Text of varying length and content, so that streams differ and finish at different times.
std::vector<std::uint8_t> PageLike(std::size_t index, std::size_t bytes) {
    std::string s;
    while (s.size() < bytes)
        s += "BT /F1 9 Tf " + std::to_string(index * 7919 + s.size()) + " 700 Td (Position " +
             std::to_string(index) + ") Tj ET\n";
    s.resize(bytes);
    return {s.begin(), s.end()};
}

TEST(ParallelDeflate, EveryStreamInItsPlaceAndAsOneThreadMakesIt) {
    const struct {
        const char* what;
        std::size_t count;
        std::size_t bytes;
    } cases[] = {
        {"no buffers", 0, 0},
        {"one empty buffer", 1, 0},
        {"a small batch, one thread", 5, 1000},
        {"a batch large enough for helpers", 40, 300 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::uint8_t>> pages;
        for (std::size_t i = 0; i < c.count; ++i)
            pages.push_back(PageLike(i, c.bytes - (c.bytes > 0 ? i * 17 % 100 : 0)));
        for (const bool takeLate : {false, true}) {
            SCOPED_TRACE(takeLate ? "taken after the helpers" : "taken at once");
            TCompressionAhead streams({pages.begin(), pages.end()}, 3);
            if (takeLate) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (std::size_t i = 0; i < pages.size(); ++i) {
                const std::vector<std::uint8_t> stream = streams.TakeNext();
                EXPECT_EQ(stream, ZCompress(pages[i])) << "stream " << i;
                EXPECT_EQ(ZUncompress(stream, pages[i].size() + 1), pages[i]) << "stream " << i;
            }
            EXPECT_THROW(streams.TakeNext(), std::out_of_range);
        }
    }
}

// Leaving before every stream is taken (the writer failed) stops the helpers.
TEST(ParallelDeflate, StreamsLeftUntakenStopTheHelpers) {
    std::vector<std::vector<std::uint8_t>> pages;
    for (std::size_t i = 0; i < 64; ++i)
        pages.push_back(PageLike(i, 200 * 1024));
    TCompressionAhead streams({pages.begin(), pages.end()}, 3);
    EXPECT_EQ(streams.TakeNext(), ZCompress(pages[0]));
}

} // namespace
} // namespace varnet
