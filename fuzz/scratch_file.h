#pragma once
// One scratch file per fuzzing process for targets that must read from a real file, in
// memory where the system offers it (a file on disk costs more than the parsing of small
// inputs), removed when the process ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace varnet::fuzz {

class TScratchFile {
  public:
    explicit TScratchFile(const std::string& stem)
        : FPath((std::filesystem::is_directory("/dev/shm")
                     ? std::filesystem::path("/dev/shm")
                     : std::filesystem::temp_directory_path()) /
                (stem + "_" + std::to_string(::getpid()) + ".bin")) {}
    ~TScratchFile() {
        std::error_code ec;
        std::filesystem::remove(FPath, ec);
    }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;

    // Replaces the file's content with the input and gives its path.
    const std::filesystem::path& Write(const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(FPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return FPath;
    }

  private:
    std::filesystem::path FPath;
};

} // namespace varnet::fuzz
