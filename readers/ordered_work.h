#pragma once
// Pieces of work done one after the other, in the order they are handed in, on one helper
// thread while the caller goes on producing the next ones; without a helper the caller does
// each piece as it hands it in. Either way the pieces see the same order, so the result is the
// same. A piece that fails stops the rest: its exception reaches the caller at the next Add or
// at Finish.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace varnet {

template <class TWork> class TOrderedWork {
  public:
    using TDo = std::function<void(TWork&)>;

    // With useHelper false, or when no thread is to be had, every piece is done in Add.
    TOrderedWork(TDo doWork, bool useHelper) : FDo(std::move(doWork)) {
        if (!useHelper) return;
        try {
            FHelper = std::thread([this] { RunHelper(); });
        } catch (const std::system_error&) {
            // Done on the caller's thread instead.
        }
    }
    // Work not yet done is dropped: the caller leaves on an exception of its own.
    ~TOrderedWork() {
        if (!FHelper.joinable()) return;
        {
            std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FHelper.join();
    }
    TOrderedWork(const TOrderedWork&) = delete;
    TOrderedWork& operator=(const TOrderedWork&) = delete;

    // Whether the pieces are done on another thread: what they borrow must then stay valid
    // and unchanged until they are done.
    bool Beside() const { return FHelper.joinable(); }

    void Add(TWork work) {
        if (!Beside()) {
            FDo(work);
            return;
        }
        if (FBatch.empty()) FBatch.reserve(kBatch);
        FBatch.push_back(std::move(work));
        if (FBatch.size() >= kBatch) Hand();
    }

    // Waits until every piece is done; throws the failure of the first that failed.
    void Finish() {
        if (!Beside()) return;
        if (!FBatch.empty()) Hand();
        std::unique_lock lock(FMutex);
        FRoom.wait(lock, [this] { return (FQueue.empty() && !FBusy) || FFailure; });
        if (FFailure) std::rethrow_exception(FFailure);
    }

  private:
    // Pieces go over in batches, so that the threads meet once per batch, not per piece; the
    // queue holds a bounded number of them, so that a slow helper holds the producer back
    // instead of letting the pieces pile up in memory.
    static constexpr std::size_t kBatch = 16;
    static constexpr std::size_t kMostBatchesWaiting = 64;

    void Hand() {
        std::unique_lock lock(FMutex);
        FRoom.wait(lock, [this] { return FQueue.size() < kMostBatchesWaiting || FFailure; });
        if (FFailure) std::rethrow_exception(FFailure);
        FQueue.push_back(std::move(FBatch));
        FBatch.clear(); // moved from: valid, and now surely empty
        lock.unlock();
        FWake.notify_one();
    }

    void RunHelper() {
        std::unique_lock lock(FMutex);
        for (;;) {
            FWake.wait(lock, [this] { return !FQueue.empty() || FStop; });
            if (FStop) return;
            std::vector<TWork> batch = std::move(FQueue.front());
            FQueue.pop_front();
            FBusy = true;
            lock.unlock();
            FRoom.notify_all();
            std::exception_ptr failure;
            try {
                for (TWork& work : batch)
                    FDo(work);
            } catch (...) {
                failure = std::current_exception();
            }
            batch.clear(); // what the pieces owned goes here, beside the producer
            lock.lock();
            FBusy = false;
            if (failure) {
                FFailure = failure;
                FQueue.clear();
                FStop = true;
            }
            FRoom.notify_all();
        }
    }

    TDo FDo;
    std::vector<TWork> FBatch; // the producer's, not yet handed over
    std::mutex FMutex;
    std::condition_variable FWake; // the helper: work or stop
    std::condition_variable FRoom; // the producer: room in the queue, all done, or a failure
    std::deque<std::vector<TWork>> FQueue;
    bool FBusy = false;
    bool FStop = false;
    std::exception_ptr FFailure;
    std::thread FHelper; // last: started when everything it uses is there
};

} // namespace varnet
