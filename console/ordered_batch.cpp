/*
 * Runs a batch of files on several threads while keeping the printed output in list order. Workers
 * share one lock-guarded state: each picks a startable file under the lock, runs the work unlocked
 * into its own recording, then takes the lock again to file the result. Whichever worker completes
 * the next file due replays that recording and any finished ones directly behind it to the real
 * streams. With one thread none of this is set up, and the work writes straight through.
 */
#include "console/ordered_batch.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <thread>

namespace varnet {

namespace {

// What one file's work printed, each piece with the stream it went to.
class TRecordedOutput {
  public:
    TRecordedOutput() : FOutBuffer(FPieces, false), FErrBuffer(FPieces, true) {}
    // The recorders refer to this object's FPieces and the streams point at its recorders, so a
    // recording has to stay where it was built; Work() passes it on by pointer.
    TRecordedOutput(const TRecordedOutput&) = delete;
    TRecordedOutput& operator=(const TRecordedOutput&) = delete;

    // Each piece flushed before the next, so that a terminal showing both streams shows them
    // in the order they were written.
    void ReplayTo(std::ostream& out, std::ostream& err) const {
        for (const TPiece& piece : FPieces)
            (piece.ToErr ? err : out) << piece.Text << std::flush;
    }

  private:
    struct TPiece {
        bool ToErr = false;
        std::string Text;
    };

    class TRecorder : public std::streambuf {
      public:
        TRecorder(std::vector<TPiece>& pieces, bool toErr) : FPieces(pieces), FToErr(toErr) {}

      protected:
        // No put area is ever set, so single characters arrive here one at a time, and blocks
        // through xsputn.
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            const char ch = traits_type::to_char_type(c);
            Append(&ch, 1);
            return c;
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            Append(s, static_cast<std::size_t>(n));
            return n;
        }

      private:
        void Append(const char* s, std::size_t n) {
            // A new piece begins only when the stream changes: out "a", out "b", err "c", out "d"
            // are kept as "ab", "c", "d".
            if (FPieces.empty() || FPieces.back().ToErr != FToErr) FPieces.push_back({FToErr, {}});
            FPieces.back().Text.append(s, n);
        }
        std::vector<TPiece>& FPieces;
        bool FToErr;
    };

    std::vector<TPiece> FPieces;
    TRecorder FOutBuffer;
    TRecorder FErrBuffer;

  public:
    std::ostream Out{&FOutBuffer};
    std::ostream Err{&FErrBuffer};
};

class TParallelBatch {
  public:
    TParallelBatch(const std::vector<TBatchFile>& files, const TBatchWork& work, std::ostream& out,
                   std::ostream& err)
        : FFiles(files), FWork(work), FOut(out), FErr(err), FStartOrder(files.size()),
          FOutputs(files.size()), FStarted(files.size(), false), FFinished(files.size(), false) {
        for (std::size_t i = 0; i < files.size(); ++i)
            FStartOrder[i] = i;
        // Stable, so files of equal size keep their list order: sizes 5, 9, 5 start as 1, 0, 2.
        std::stable_sort(FStartOrder.begin(), FStartOrder.end(), [&](std::size_t a, std::size_t b) {
            return files[a].Size > files[b].Size;
        });
    }

    int Run(unsigned threads) {
        std::vector<std::thread> helpers;
        try {
            // Counts from 1 because the calling thread works too: 4 threads mean three helpers.
            for (unsigned i = 1; i < threads; ++i)
                helpers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for: those that started (and this one) do the rest.
        }
        Work();
        for (auto& helper : helpers)
            helper.join();
        // Read without the lock, which is fine only after every helper has been joined.
        if (FFailure) std::rethrow_exception(FFailure);
        return FFailures;
    }

  private:
    // Takes the next file that may start, runs it, and prints what is ready in order.
    void Work() {
        for (;;) {
            std::size_t file = 0;
            {
                std::unique_lock<std::mutex> lock(FLock);
                for (;;) {
                    if (FFailure || FStartedCount == FFiles.size()) return;
                    if (const auto next = NextStartable()) {
                        file = *next;
                        break;
                    }
                    // Files are left, but each waits for one still running. The loop then checks
                    // everything again, as another worker may have been quicker or the wake-up
                    // spurious.
                    FChanged.wait(lock);
                }
                // Marked under the same lock that chose it, so no two workers take the same file.
                FStarted[file] = true;
                ++FStartedCount;
            }
            auto output = std::make_unique<TRecordedOutput>();
            bool succeeded = false;
            try {
                succeeded = FWork(file, output->Out, output->Err);
            } catch (...) {
                // Only the first exception is kept. The file never counts as finished, so printing
                // stops short of it: later files may still complete, but their output is not
                // shown.
                const std::lock_guard<std::mutex> lock(FLock);
                if (!FFailure) FFailure = std::current_exception();
                FChanged.notify_all();
                return;
            }
            const std::lock_guard<std::mutex> lock(FLock);
            if (!succeeded) ++FFailures;
            FOutputs[file] = std::move(output);
            FFinished[file] = true;
            // If files 1 and 2 finish before 0, nothing is printed until 0 is done; its worker
            // then prints all three. Holding the lock keeps other workers off FOut and FErr
            // meanwhile.
            while (FNextToPrint < FOutputs.size() && FFinished[FNextToPrint]) {
                FOutputs[FNextToPrint]->ReplayTo(FOut, FErr);
                FOutputs[FNextToPrint].reset();
                ++FNextToPrint;
            }
            // Wakes all, since one finished file may release several others.
            FChanged.notify_all();
        }
    }

    // The largest file not started whose earlier files are through. There always is one while
    // no file runs: the first file in list order not started depends on started ones only.
    std::optional<std::size_t> NextStartable() {
        // Skips only the leading run of started files; started ones further on are passed over in
        // the loop below.
        while (FFirstUnstarted < FStartOrder.size() && FStarted[FStartOrder[FFirstUnstarted]])
            ++FFirstUnstarted;
        for (std::size_t k = FFirstUnstarted; k < FStartOrder.size(); ++k) {
            const std::size_t file = FStartOrder[k];
            if (!FStarted[file] && EarlierAreThrough(file)) return file;
        }
        return std::nullopt;
    }

    // WaitFor may name only files earlier in the list; a file waiting for itself or in a circle
    // would never start.
    bool EarlierAreThrough(std::size_t file) const {
        for (std::size_t earlier : FFiles[file].WaitFor)
            if (!FFinished[earlier]) return false;
        return true;
    }

    const std::vector<TBatchFile>& FFiles;
    const TBatchWork& FWork;
    std::ostream& FOut;
    std::ostream& FErr;

    std::mutex FLock; // guards everything below
    std::condition_variable FChanged;
    std::vector<std::size_t> FStartOrder; // largest first
    std::vector<std::unique_ptr<TRecordedOutput>> FOutputs;
    std::vector<bool> FStarted;
    std::vector<bool> FFinished;
    std::size_t FStartedCount = 0;
    std::size_t FFirstUnstarted = 0; // in FStartOrder; all before it have started
    std::size_t FNextToPrint = 0;
    int FFailures = 0;
    std::exception_ptr FFailure;
};

} // namespace

int RunOrderedBatch(const std::vector<TBatchFile>& files, unsigned threads, const TBatchWork& work,
                    std::ostream& out, std::ostream& err) {
    // An empty list brings this to 0, which takes the branch below and returns 0.
    if (threads > files.size()) threads = static_cast<unsigned>(files.size());
    // WaitFor needs no check here, as list order already puts earlier files first.
    if (threads <= 1) {
        int failures = 0;
        for (std::size_t file = 0; file < files.size(); ++file)
            if (!work(file, out, err)) ++failures;
        return failures;
    }
    TParallelBatch batch(files, work, out, err);
    return batch.Run(threads);
}

} // namespace varnet
