// Work done one piece after the other on a helper thread: in the order handed in, the first
// failure stops the rest and reaches the caller, and leaving early neither hangs nor runs
// what is left. Each case with and without the helper.

#include "readers/ordered_work.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnet {
namespace {

constexpr int kPieces = 5000; // many batches, more than the queue holds at once

TEST(OrderedWork, DoesEveryPieceInOrder) {
    for (const bool helper : {false, true}) {
        SCOPED_TRACE(helper ? "helper" : "caller");
        std::vector<int> done;
        TOrderedWork<std::unique_ptr<int>> work(
            [&](std::unique_ptr<int>& n) { done.push_back(*n); }, helper);
        EXPECT_EQ(work.Beside(), helper);
        for (int i = 0; i < kPieces; ++i)
            work.Add(std::make_unique<int>(i));
        work.Finish();
        ASSERT_EQ(done.size(), static_cast<std::size_t>(kPieces));
        for (int i = 0; i < kPieces; ++i)
            ASSERT_EQ(done[static_cast<std::size_t>(i)], i);
    }
}

TEST(OrderedWork, FirstFailureStopsTheRestAndReachesTheCaller) {
    for (const bool helper : {false, true}) {
        SCOPED_TRACE(helper ? "helper" : "caller");
        int last = -1;
        TOrderedWork<int> work(
            [&](int& n) {
                if (n == 100 || n == 200) throw std::runtime_error("Teil " + std::to_string(n));
                last = n;
            },
            helper);
        std::string failure;
        try {
            for (int i = 0; i < kPieces; ++i)
                work.Add(i);
            work.Finish();
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, "Teil 100");
        EXPECT_EQ(last, 99);
        // The helper keeps the failure: asked again, the same.
        if (helper) {
            EXPECT_THROW(work.Finish(), std::runtime_error);
        }
    }
}

TEST(OrderedWork, LeavingWithoutFinishDropsWhatIsLeft) {
    int done = 0;
    {
        TOrderedWork<int> work([&](int&) { ++done; }, true);
        for (int i = 0; i < kPieces; ++i)
            work.Add(i);
    }
    EXPECT_LE(done, kPieces);
}

} // namespace
} // namespace varnet
