#pragma once
// Compressing many buffers on the machine's cores.

#include "pdf/helper_threads.h"
#include "pdf/zlib_buffer.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace varnet {

// One zlib stream per buffer, the bytes a single thread makes, compressed in the order of the
// buffers by helper threads that start at once: the caller goes on with other work (a writer
// with the objects before the streams) and takes the streams in order when it needs them,
// compressing itself whatever no helper has begun. Helpers run ahead by a bounded number of
// bytes; a few small buffers get no helper, which would cost more than it saves. The buffers
// must stay as they are until the object is gone.
class TCompressionAhead {
  public:
    // Starts at most helperThreads helpers; none when no thread can be had.
    TCompressionAhead(std::vector<std::span<const std::uint8_t>> buffers,
                      unsigned helperThreads = MachineHelperThreads());
    TCompressionAhead(const TCompressionAhead&) = delete;
    TCompressionAhead& operator=(const TCompressionAhead&) = delete;
    ~TCompressionAhead(); // stops the helpers

    // The next buffer's stream, the first on the first call. Throws what compressing throws
    // (varnet::Error, std::bad_alloc), also when a helper met it.
    std::vector<std::uint8_t> TakeNext();

  private:
    void Help();
    // Claims the next buffer and compresses it, a helper only while it is not too far ahead;
    // false when there was none to claim or compressing failed.
    bool CompressOne(TDeflater& deflater, bool helper);

    const std::vector<std::span<const std::uint8_t>> FBuffers;
    std::vector<std::vector<std::uint8_t>> FStreams;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::unique_ptr<bool[]> FDone;           // under FMutex
    std::size_t FNext = 0;                   // the next buffer to claim, under FMutex
    std::size_t FTaken = 0;                  // streams taken, under FMutex
    std::size_t FBytesAhead = 0;             // of streams made and not yet taken, under FMutex
    std::exception_ptr FFailure;             // the first, under FMutex
    bool FStop = false;                      // under FMutex
    std::unique_ptr<TDeflater> FOwnDeflater; // the caller's, made when it first compresses
    std::vector<std::jthread> FHelpers;      // last: started when everything above is ready
};

} // namespace varnet
