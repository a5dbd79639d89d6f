#pragma once
// Helpers of the console tests: a scratch folder, running a program with its own arguments
// and folder, and reading what the PDF tools say about a file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace varnet::test {

namespace fs = std::filesystem;

inline fs::path FixtureDir() {
    return fs::path(VARNET_FIXTURE_DIR) / "console";
}

inline std::string ReadText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A fresh folder under the system's temp folder, removed with the object.
class TScratchDir {
  public:
    TScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "varnet-tembrix-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
        Path = tmpl;
    }
    ~TScratchDir() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    // Copies a fixture of this suite into the folder (optionally under another name).
    fs::path Copy(const std::string& fixture, const std::string& as = {}) const {
        const fs::path target = Path / (as.empty() ? fixture : as);
        fs::create_directories(target.parent_path());
        fs::copy_file(FixtureDir() / fixture, target, fs::copy_options::overwrite_existing);
        return target;
    }
    fs::path Write(const std::string& name, const std::string& content) const {
        const fs::path target = Path / name;
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
        return target;
    }

    fs::path Path;
};

struct TProcessResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs a program (found on PATH when the name has no slash) in the given folder with
// standard input from /dev/null; collects its output through files so nothing can block.
// With mergeErr, standard error goes into Out as well, in the order it was written.
inline TProcessResult RunProcess(const std::vector<std::string>& argv, const fs::path& cwd,
                                 bool mergeErr = false) {
    TScratchDir io;
    const std::string outName = (io.Path / "out").string();
    const std::string errName = (io.Path / "err").string();
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(mergeErr ? out : err, 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    TProcessResult result;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    result.Out = ReadText(outName);
    result.Err = ReadText(errName);
    return result;
}

inline TProcessResult RunTembrixBinary(const std::vector<std::string>& args, const fs::path& cwd,
                                       bool mergeErr = false) {
    std::vector<std::string> argv{VARNET_TEMBRIX};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, cwd, mergeErr);
}

// qpdf's verdict: exit code 0 means no errors and no warnings.
inline ::testing::AssertionResult QpdfChecks(const fs::path& pdf) {
    const auto r = RunProcess({"qpdf", "--check", pdf.string()}, pdf.parent_path());
    if (r.ExitCode == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "qpdf --check " << pdf << ": " << r.Out << r.Err;
}

inline std::string CollapseSpaces(const std::string& s) {
    std::string flat;
    bool space = false;
    for (unsigned char c : s) {
        if (c <= 32) {
            space = true;
            continue;
        }
        if (space && !flat.empty()) flat += ' ';
        space = false;
        flat += static_cast<char>(c);
    }
    return flat;
}

// The text of the PDF with every run of white space made one space.
inline std::string PdfText(const fs::path& pdf) {
    return CollapseSpaces(
        RunProcess({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, pdf.parent_path()).Out);
}

// The text of the PDF laid out as printed, one printed line per text line.
inline std::string PdfLayoutText(const fs::path& pdf) {
    return RunProcess({"pdftotext", "-layout", "-enc", "UTF-8", pdf.string(), "-"},
                      pdf.parent_path())
        .Out;
}

// An amount the German way ("#,##0.00"), formatted by hand so no locale is involved.
inline std::string GermanMoney(double value) {
    const long long cents = std::llround(std::fabs(value) * 100.0);
    std::string whole = std::to_string(cents / 100);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, ".");
    const long long rest = cents % 100;
    std::string result = (value < 0 && cents != 0 ? "-" : "") + whole + ",";
    result += static_cast<char>('0' + rest / 10);
    result += static_cast<char>('0' + rest % 10);
    return result;
}

} // namespace varnet::test
