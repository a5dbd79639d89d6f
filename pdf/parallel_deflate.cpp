#include "pdf/parallel_deflate.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace varnet {

namespace {
// A helper thread pays for itself once it has this much to compress (about a millisecond).
constexpr std::size_t kBytesPerHelper = 256 * 1024;
// How much compressed output the helpers may hold before it is taken: all of a bill of tens
// of thousands of positions, a bounded part of a larger one.
constexpr std::size_t kMostBytesAhead = 64 * 1024 * 1024;

unsigned HelpersFor(std::span<const std::span<const std::uint8_t>> buffers, unsigned allowed) {
    std::size_t bytes = 0;
    for (const auto& b : buffers)
        bytes += b.size();
    const std::size_t useful = std::min<std::size_t>(bytes / kBytesPerHelper, buffers.size());
    return static_cast<unsigned>(std::min<std::size_t>(allowed, useful > 0 ? useful - 1 : 0));
}
} // namespace

TCompressionAhead::TCompressionAhead(std::vector<std::span<const std::uint8_t>> buffers,
                                     unsigned helperThreads)
    : FBuffers(std::move(buffers)), FStreams(FBuffers.size()),
      FDone(std::make_unique<bool[]>(FBuffers.size())) {
    const unsigned helpers = HelpersFor(FBuffers, helperThreads);
    try {
        for (unsigned t = 0; t < helpers; ++t)
            FHelpers.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
        // Fewer helpers than asked for: the ones that started, and the caller, do the rest.
    }
}

TCompressionAhead::~TCompressionAhead() {
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FChanged.notify_all();
}

void TCompressionAhead::Help() {
    try {
        TDeflater deflater;
        while (CompressOne(deflater, true)) {
        }
    } catch (const std::bad_alloc&) {
        // No compressor for this helper: the others and the caller do its share.
    }
}

bool TCompressionAhead::CompressOne(TDeflater& deflater, bool helper) {
    std::size_t i = 0;
    {
        std::unique_lock lock(FMutex);
        if (helper)
            FChanged.wait(lock, [&] {
                return FStop || FNext >= FBuffers.size() || FBytesAhead < kMostBytesAhead;
            });
        if (FStop || FFailure || FNext >= FBuffers.size()) return false;
        i = FNext++;
    }
    std::vector<std::uint8_t> stream;
    std::exception_ptr failure;
    try {
        stream = deflater.Compress(FBuffers[i]);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard lock(FMutex);
        if (failure && !FFailure) FFailure = failure;
        FBytesAhead += stream.capacity();
        FStreams[i] = std::move(stream);
        FDone[i] = true;
    }
    FChanged.notify_all();
    return !failure;
}

std::vector<std::uint8_t> TCompressionAhead::TakeNext() {
    for (;;) {
        {
            std::unique_lock lock(FMutex);
            const std::size_t i = FTaken;
            if (i >= FBuffers.size()) throw std::out_of_range("no stream left to take");
            if (FNext > i) // claimed: wait until it is made
                FChanged.wait(lock, [&] { return FDone[i] || FFailure; });
            if (FFailure) std::rethrow_exception(FFailure);
            if (FDone[i]) {
                std::vector<std::uint8_t> stream = std::move(FStreams[i]);
                FBytesAhead -= stream.capacity();
                ++FTaken;
                lock.unlock();
                FChanged.notify_all(); // a helper held back may go on
                return stream;
            }
        }
        // Nobody has begun it: compressed here, with the caller's own compressor.
        if (!FOwnDeflater) FOwnDeflater = std::make_unique<TDeflater>();
        CompressOne(*FOwnDeflater, false);
    }
}

} // namespace varnet
