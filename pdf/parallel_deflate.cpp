#include "pdf/parallel_deflate.h"

#include "pdf/zlib_buffer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>

namespace varnet {

namespace {
// A helper thread pays for itself once it has this much to compress (about a millisecond).
constexpr std::size_t kBytesPerHelper = 256 * 1024;
constexpr unsigned kMostThreads = 8;

unsigned HelpersFor(std::span<const std::span<const std::uint8_t>> buffers, unsigned allowed) {
    std::size_t bytes = 0;
    for (const auto& b : buffers)
        bytes += b.size();
    const std::size_t useful = std::min<std::size_t>(bytes / kBytesPerHelper, buffers.size());
    return static_cast<unsigned>(std::min<std::size_t>(allowed, useful > 0 ? useful - 1 : 0));
}
} // namespace

unsigned MachineHelperThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads) - 1;
}

std::vector<std::vector<std::uint8_t>>
ZCompressEach(std::span<const std::span<const std::uint8_t>> buffers, unsigned helperThreads) {
    std::vector<std::vector<std::uint8_t>> out(buffers.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&](std::exception_ptr& failure) {
        try {
            TDeflater deflater;
            for (std::size_t i; (i = next.fetch_add(1)) < buffers.size();)
                out[i] = deflater.Compress(buffers[i]);
        } catch (...) {
            failure = std::current_exception();
            next = buffers.size(); // the others stop at their next buffer
        }
    };
    const unsigned helpers = HelpersFor(buffers, helperThreads);
    std::vector<std::exception_ptr> failures(helpers + 1);
    {
        std::vector<std::jthread> threads;
        threads.reserve(helpers);
        try {
            for (unsigned t = 1; t <= helpers; ++t)
                threads.emplace_back(work, std::ref(failures[t]));
        } catch (const std::system_error&) {
            // Fewer helpers than cores: the ones that started, and this thread, do the rest.
        }
        work(failures[0]);
    } // the helpers are joined here
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
    return out;
}

} // namespace varnet
