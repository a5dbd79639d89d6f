#pragma once
// The files of one call on several threads: each file's lines are held back until the files
// before it are through, so that the output reads exactly as if they had been done one by one.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <vector>

namespace varnet {

// The work for one file: writes its lines to out and err, returns false when the file failed.
using TBatchWork = std::function<bool(std::size_t file, std::ostream& out, std::ostream& err)>;

// Runs work for the files 0 .. waitFor.size()-1 on up to `threads` threads; a file starts only
// once the earlier files named in its waitFor entry are through (files that share a source or
// target). With one thread the work writes to out and err directly. Returns how many files
// failed. Should the work throw, no further file is started and the exception passes on once
// the running ones are through.
int RunOrderedBatch(const std::vector<std::vector<std::size_t>>& waitFor, unsigned threads,
                    const TBatchWork& work, std::ostream& out, std::ostream& err);

} // namespace varnet
