#pragma once
// The files of one call on several threads: each file's lines are held back until the files
// before it are through, so that the output reads exactly as if they had been done one by one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

namespace varnet {

// The work for one file: writes its lines to out and err, returns false when the file failed.
using TBatchWork = std::function<bool(std::size_t file, std::ostream& out, std::ostream& err)>;

struct TBatchFile {
    // Earlier files that must be through before this one starts (they share a source or target).
    std::vector<std::size_t> WaitFor;
    // Larger files start first, so that a large one late in the list does not leave the other
    // threads idle at the end.
    std::uintmax_t Size = 0;
};

// Runs work for each file on up to `threads` threads. With one thread the files go in their
// order and the work writes to out and err directly. Returns how many files failed. Should the
// work throw, no further file is started and the exception passes on once the running ones
// are through.
int RunOrderedBatch(const std::vector<TBatchFile>& files, unsigned threads, const TBatchWork& work,
                    std::ostream& out, std::ostream& err);

} // namespace varnet
