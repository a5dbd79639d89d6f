#include "console/ordered_batch.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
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
    TParallelBatch(const std::vector<std::vector<std::size_t>>& waitFor, const TBatchWork& work,
                   std::ostream& out, std::ostream& err)
        : FWaitFor(waitFor), FWork(work), FOut(out), FErr(err), FOutputs(waitFor.size()),
          FFinished(waitFor.size(), false) {}

    int Run(unsigned threads) {
        std::vector<std::thread> helpers;
        try {
            for (unsigned i = 1; i < threads; ++i)
                helpers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for: those that started (and this one) do the rest.
        }
        Work();
        for (auto& helper : helpers)
            helper.join();
        if (FFailure) std::rethrow_exception(FFailure);
        return FFailures;
    }

  private:
    // Takes the next file, waits for the files it depends on, runs it, and prints what is
    // ready in order.
    void Work() {
        for (;;) {
            std::size_t file = 0;
            {
                std::unique_lock<std::mutex> lock(FLock);
                if (FNextToStart == FWaitFor.size() || FFailure) return;
                file = FNextToStart++;
                FChanged.wait(lock, [&] { return FFailure || EarlierAreThrough(file); });
                if (FFailure) return;
            }
            auto output = std::make_unique<TRecordedOutput>();
            bool succeeded = false;
            try {
                succeeded = FWork(file, output->Out, output->Err);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(FLock);
                if (!FFailure) FFailure = std::current_exception();
                FChanged.notify_all();
                return;
            }
            const std::lock_guard<std::mutex> lock(FLock);
            if (!succeeded) ++FFailures;
            FOutputs[file] = std::move(output);
            FFinished[file] = true;
            while (FNextToPrint < FOutputs.size() && FFinished[FNextToPrint]) {
                FOutputs[FNextToPrint]->ReplayTo(FOut, FErr);
                FOutputs[FNextToPrint].reset();
                ++FNextToPrint;
            }
            FChanged.notify_all();
        }
    }

    bool EarlierAreThrough(std::size_t file) const {
        for (std::size_t earlier : FWaitFor[file])
            if (!FFinished[earlier]) return false;
        return true;
    }

    const std::vector<std::vector<std::size_t>>& FWaitFor;
    const TBatchWork& FWork;
    std::ostream& FOut;
    std::ostream& FErr;

    std::mutex FLock; // guards everything below
    std::condition_variable FChanged;
    std::vector<std::unique_ptr<TRecordedOutput>> FOutputs;
    std::vector<bool> FFinished;
    std::size_t FNextToStart = 0;
    std::size_t FNextToPrint = 0;
    int FFailures = 0;
    std::exception_ptr FFailure;
};

} // namespace

int RunOrderedBatch(const std::vector<std::vector<std::size_t>>& waitFor, unsigned threads,
                    const TBatchWork& work, std::ostream& out, std::ostream& err) {
    if (threads > waitFor.size()) threads = static_cast<unsigned>(waitFor.size());
    if (threads <= 1) {
        int failures = 0;
        for (std::size_t file = 0; file < waitFor.size(); ++file)
            if (!work(file, out, err)) ++failures;
        return failures;
    }
    TParallelBatch batch(waitFor, work, out, err);
    return batch.Run(threads);
}

} // namespace varnet
