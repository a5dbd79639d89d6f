#pragma once
// Files: reading while other programs may not write, and replacing a file without losing the old
// one.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnet::platform {

// A file could not be opened, read or written; the message names the file and says why.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file could not be created at all (missing folder, no permission, held open by another
// program). Callers tell it apart from a failure while writing.
class FileCreateError : public FileError {
  public:
    using FileError::FileError;
};

// The target exists and another program holds it open, so it cannot be replaced (Windows
// share modes; elsewhere an open file never stands in the way).
class FileInUseError : public FileCreateError {
  public:
    using FileCreateError::FileCreateError;
};

// The file system path for a file name held as text.
std::filesystem::path ToPath(std::u16string_view fileName);
// The file name as text, for messages and the model.
std::u16string FromPath(const std::filesystem::path& path);

// Reads up to maxBytes from the start of the file, sharing it with readers only
// (on Windows a writer holding the file open makes this fail). Throws FileError.
std::vector<std::uint8_t>
ReadFileDenyWriters(std::u16string_view fileName,
                    std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Receives a file's bytes in order, as they are made, so that a large file never has to be
// held whole in memory.
class TByteSink {
  public:
    virtual ~TByteSink() = default;
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
};

// Writes the bytes to a temporary file in the target's folder and renames it over the
// target, so that a failed write leaves an existing file as it was. Throws FileInUseError when
// another program holds the target open, FileCreateError when the file cannot be created for
// another reason, FileError when writing it fails.
// Threads may replace files at the same time; the temporary files of up to
// kMaxConcurrentFileWrites of them are removed when the program is interrupted.
void ReplaceFile(std::u16string_view fileName, const std::vector<std::uint8_t>& bytes);

inline constexpr int kMaxConcurrentFileWrites = 64;

// As ReplaceFile, with the content written by writeContent into a sink that passes it straight
// on to the temporary file. Whatever writeContent throws removes the temporary file, leaves the
// target as it was and passes on unchanged.
void ReplaceFileStreamed(std::u16string_view fileName,
                         const std::function<void(TByteSink&)>& writeContent);

} // namespace varnet::platform
