/*
 * Drives outside programs through the shell and hands their results back as plain values, so a bid
 * test can make a form, fill it and inspect the outcome. MakeForm renders a bill to a PDF, an
 * engine description supplies the command prefix, and FillAndSave appends its arguments, runs it
 * and parses the printed fields. An engine's Missing text has to be checked first, because Command
 * stays empty when a tool is absent.
 */
#include "bid_test_util.h"

#include "common/flat_json.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"
#include "report/export_report.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace varnet::test {

namespace {

const fs::path kJsDir = fs::path(VARNET_FIXTURE_DIR).parent_path() / "js";

} // namespace

TScratchDir::TScratchDir() {
    // mkdtemp overwrites the X characters in place, so the template has to be a writable string,
    // and Path is taken from it only afterwards.
    std::string tmpl = (fs::temp_directory_path() / "varnet-bid-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
    Path = tmpl;
}

TScratchDir::~TScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(Path, ec);
}

int Run(const std::string& command, std::string* out) {
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return -1;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    std::string text;
    // The pipe is drained before pclose waits, since a child blocked on a full pipe would never
    // exit.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        text.append(buf.data(), n);
    const int status = pclose(p);
    if (out) *out = text;
    // A program ended by a signal has no exit code and gives -1, as a failed popen does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const std::string& name) {
    return Run("command -v " + name + " >/dev/null 2>&1") == 0;
}

std::string ReadText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEngine ViewerSandbox() {
    TEngine e{"ViewerSandbox", "", ""};
    if (!HaveTool("node"))
        e.Missing = "node is not installed (scripts/setup.sh installs it)";
    else if (!fs::exists(kJsDir / "node_modules" / "pdfjs-dist"))
        e.Missing = "tests/js has no node_modules (scripts/setup.sh runs npm ci there)";
    else
        e.Command = "node " + Quote(kJsDir / "pdfjs_fill.mjs");
    return e;
}

TEngine MuPdf() {
    TEngine e{"MuPdf", "", ""};
    if (!HaveTool("mutool"))
        e.Missing = "mutool is not installed (scripts/setup.sh installs mupdf-tools)";
    else
        e.Command = "mutool run " + Quote(kJsDir / "mupdf_fill.js");
    return e;
}

Values FillAndSave(const TEngine& engine, const fs::path& form, const std::string& typed,
                   const fs::path& saved, int& status, const std::string& stored,
                   const std::string& extra) {
    // The harness takes stored before saved, unlike this function's parameters.
    std::string cmd = engine.Command + " " + Quote(form) + " " + Quote(typed) + " " +
                      Quote(stored) + " " + Quote(saved);
    if (!extra.empty()) cmd += " " + Quote(extra);
    std::string out;
    status = Run(cmd + " 2>&1", &out);
    EXPECT_EQ(status, 0) << engine.Name << " failed:\n" << out;
    // The values are the last line the harness prints.
    std::string last = out;
    // Trailing line feeds go first, or the last line would be empty: "note\n{}\n" becomes
    // "note\n{}", then "{}". Output of a single line is kept whole.
    while (!last.empty() && last.back() == '\n')
        last.pop_back();
    const std::size_t lf = last.rfind('\n');
    if (lf != std::string::npos) last = last.substr(lf + 1);
    return ParseFlatJson(last);
}

fs::path MakeForm(const fs::path& source, const fs::path& form) {
    const std::u16string name = FromUtf8(source.string());
    const auto bytes = platform::ReadFileDenyWriters(name);
    const auto doc = LoadDocument(name);
    ExportReport(*doc, FromUtf8(form.string()), FromUtf8(source.filename().string()), true, bytes);
    return form;
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

void Collect(const std::vector<std::unique_ptr<TGaebItem>>& list,
             std::vector<const TGaebItem*>& areas, std::vector<const TGaebItem*>& positions) {
    for (const auto& item : list) {
        if (item->Kind == gkBereich) {
            // Recursing before the push puts inner areas first: 01 holding 01.01 yields 01.01,
            // then 01.
            Collect(item->Children, areas, positions);
            areas.push_back(item.get());
        } else if (item->Kind == gkPosition) {
            positions.push_back(item.get());
        }
    }
}

bool TotalIsTyped(const std::vector<const TGaebItem*>& positions, const std::u16string& oz) {
    // One qualifying position is enough when several share the OZ; an unknown OZ gives false.
    for (const TGaebItem* p : positions)
        if (p->OZ == oz && !p->HasMenge && !p->QtyByBidder && !p->IsMarkup()) return true;
    return false;
}

} // namespace varnet::test
