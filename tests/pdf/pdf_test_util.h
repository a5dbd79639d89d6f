#pragma once
// Helpers for the PDF writer tests: temporary folders, running real tools, reading files.

#include "common/shell_quote.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace varnet::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        Path = std::filesystem::temp_directory_path() /
               ("varnet_pdf_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(Path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path Path;
};

struct CommandResult {
    int Status = -1;
    std::string Output; // standard output only
};

// Runs a shell command and collects its standard output.
inline CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return r;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.Output.append(buf, n);
    r.Status = ::pclose(p);
    return r;
}

inline bool HaveTool(const std::string& path) {
    return std::filesystem::exists(path);
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::string AsString(const std::vector<std::uint8_t>& b) {
    return {b.begin(), b.end()};
}

// qpdf --check on a file: status and everything it printed.
inline CommandResult QpdfCheck(const std::filesystem::path& pdf) {
    return RunCommand("qpdf --check " + Quote(pdf) + " 2>&1");
}

// The text poppler extracts from a file, in reading layout.
inline std::string PdfToText(const std::filesystem::path& pdf) {
    return RunCommand("pdftotext -layout -enc UTF-8 " + Quote(pdf) + " - 2>/dev/null").Output;
}

} // namespace varnet::test
