#pragma once
// A path as one argument of a POSIX shell command line, for tests that run real tools.

#include <filesystem>
#include <string>

namespace varnet::test {

inline std::string Quote(const std::filesystem::path& p) {
    std::string q = "'";
    for (char c : p.string())
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace varnet::test
