#include "console/tembrix_app.h"

#include "model/errors.h"
#include "model/text_util.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/folder_list.h"
#include "readers/load_document.h"
#include "report/export_report.h"
#include "varnet_version.h"

#ifdef VARNET_WITH_BID
#include "bid/filled_form.h"
#include "bid/make_bid.h"
#include "bid/print_with_tender.h"
#endif

#include <exception>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

namespace varnet {

namespace {

// Runs the work; what it throws becomes the message of a "FEHLER" line, empty when it succeeded.
template <class Work> std::string FailureOf(Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unbekannter Fehler.";
    }
    return {};
}

constexpr const char* kUsage[] = {
    "Varnet - wandelt GAEB-Dateien in PDF um  (Brisoll)",
    "",
    "Aufruf: Tembrix <Datei|Muster> [weitere Dateien] [-o Ausgabe.pdf] [-statisch]",
    "",
    "  -statisch  PDF ohne ausfüllbare Formularfelder (reine Druckversion).",
    "             Standard: LVs ohne Preise (z.B. DA 83) erhalten Eingabefelder für",
    "             die EP; GP, Summen, USt und Brutto werden automatisch berechnet.",
    "",
    "  Unterstützt: GAEB 2000 (P81-P86), GAEB DA XML (X81-X86) und GAEB 90 (D81-D86).",
    "  Das Format wird am Dateiinhalt erkannt, die Endung ist beliebig.",
    "  Ohne -o wird die PDF neben der Quelldatei abgelegt (gleicher Name, .pdf).",
    "  Dateien können auch per Drag & Drop auf die EXE gezogen werden.",
};

bool IsAnyOf(std::u16string_view arg, std::initializer_list<std::u16string_view> words) {
    for (auto w : words)
        if (SameTextAscii(arg, w)) return true;
    return false;
}

// The PDF would replace the bill it is made from ("-o" naming the source): refuse, so that a
// conversion never destroys its own input.
bool SameFile(std::u16string_view a, std::u16string_view b) {
    if (platform::ComparablePath(a) == platform::ComparablePath(b)) return true;
    std::error_code ec;
    return std::filesystem::equivalent(platform::ToPath(a), platform::ToPath(b), ec) && !ec;
}

// One collected input: its full path, or, for an argument that names no usable path, the
// argument as typed and the reason, reported on its own line in its turn.
struct TInputFile {
    std::u16string Path;
    std::string Problem;
};

struct TRunState {
    std::vector<TInputFile> Files;
    std::vector<std::u16string> EmptyPatterns;
    std::u16string OutputName;
    std::u16string Tender; // -lv: the tender that gives a bid file its texts
    bool Formular = true;
};

void AddPattern(const std::u16string& pattern, TRunState& run) {
    try {
        const std::u16string folder = platform::FolderPart(platform::FullPath(pattern));
        const std::u16string namePattern = platform::NamePart(pattern);
        const auto names = platform::ListMatchingFiles(folder, namePattern);
        if (names.empty()) run.EmptyPatterns.push_back(pattern);
        for (const auto& name : names)
            run.Files.push_back({folder + name, {}});
    } catch (const std::exception& e) {
        run.Files.push_back({pattern, e.what()});
    }
}

void AddFile(const std::u16string& fileName, TRunState& run) {
    try {
        run.Files.push_back({platform::FullPath(fileName), {}});
    } catch (const std::exception& e) {
        run.Files.push_back({fileName, e.what()});
    }
}

// What the call asks for: files to convert, or only the usage text or the version.
enum class TRequest { Convert, Help, Version };

// Step through the arguments; the first request for help or the version ends it.
TRequest ReadArguments(const std::vector<std::u16string>& args, TRunState& run) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        if (IsAnyOf(arg, {u"-o", u"/o"})) {
            // The next argument is the output name, whatever it looks like.
            run.OutputName = i + 1 < args.size() ? args[++i] : std::u16string();
        } else if (IsAnyOf(arg, {u"-lv", u"/lv"})) {
            run.Tender = i + 1 < args.size() ? args[++i] : std::u16string();
        } else if (IsAnyOf(arg, {u"-statisch", u"/statisch", u"--static"})) {
            run.Formular = false;
        } else if (IsAnyOf(arg, {u"-h", u"/?", u"--help"})) {
            return TRequest::Help;
        } else if (IsAnyOf(arg, {u"-v", u"/v", u"--version"})) {
            return TRequest::Version;
        } else if (platform::IsWildcardPattern(arg)) {
            AddPattern(arg, run);
        } else {
            AddFile(arg, run);
        }
    }
    return TRequest::Convert;
}

void ReportFailure(std::u16string_view name, const std::string& message, std::ostream& err) {
    err << "FEHLER " << ToUtf8(name) << ": " << message << "\n" << std::flush;
}

#ifdef VARNET_WITH_BID
// A PDF starts with its header within the first kilobyte.
bool IsPdfFile(std::u16string_view fileName) {
    const std::vector<std::uint8_t> head = platform::ReadFileDenyWriters(fileName, 1024);
    const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    return text.find("%PDF-") != std::string_view::npos;
}

bool MakeBidFrom(std::u16string_view fileName, std::ostream& out, std::ostream& err) {
    const std::u16string name = platform::NamePart(fileName);
    TBidResult result;
    const std::string message = FailureOf([&] { result = MakeBid(fileName); });
    if (!message.empty()) {
        ReportFailure(name, message, err);
        return false;
    }
    out << "OK     " << ToUtf8(name) << "  ->  " << ToUtf8(result.X84File) << ", "
        << ToUtf8(platform::NamePart(result.PdfFile)) << "  (" << ToUtf8(PriceSummary(result))
        << ")\n"
        << std::flush;
    return true;
}
#endif

// -lv: the bid file printed with its tender's texts.
bool PrintBid(std::u16string_view fileName, std::u16string_view tender, std::u16string_view target,
              std::ostream& out, std::ostream& err) {
    const std::u16string name = platform::NamePart(fileName);
    std::string message;
#ifdef VARNET_WITH_BID
    TTenderMatch match;
    try {
        if (HoldsTypedValues(target))
            throw Error(u"Die PDF-Datei \u201E" + platform::NamePart(target) +
                        u"\u201C enth\u00E4lt eingetragene Preise und wird nicht ersetzt.");
        match = PrintWithTender(fileName, platform::FullPath(std::u16string(tender)), target);
    } catch (const std::exception& e) {
        message = e.what();
    }
    if (message.empty()) {
        out << "OK     " << ToUtf8(name) << "  ->  " << ToUtf8(target) << "  ("
            << ToUtf8(MatchSummary(match)) << ")\n"
            << std::flush;
        return true;
    }
#else
    (void)tender;
    (void)target;
    (void)out;
    message = "-lv wird in dieser Ausgabe nicht unterstützt.";
#endif
    ReportFailure(name, message, err);
    return false;
}

void Pause(std::ostream& out, std::istream& in) {
    out << "\n"
        << "Taste Enter zum Beenden ..." << std::flush;
    std::string line;
    std::getline(in, line);
}

} // namespace

void PrintUsage(std::ostream& out) {
    for (const char* line : kUsage)
        out << line << "\n";
    out.flush();
}

bool ConvertFile(std::u16string_view fileName, std::u16string_view target, bool formular,
                 std::ostream& out, std::ostream& err) {
    const std::u16string name = platform::NamePart(fileName);
#ifdef VARNET_WITH_BID
    try {
        if (IsPdfFile(fileName)) return MakeBidFrom(fileName, out, err);
    } catch (const std::exception&) {
        // Unreadable: the conversion below says why.
    }
#endif
    const std::string message = FailureOf([&] {
#ifdef VARNET_WITH_BID
        // Prices typed into a form are never lost to a conversion.
        if (HoldsTypedValues(target))
            throw Error(u"Die PDF-Datei \u201E" + platform::NamePart(target) +
                        u"\u201C enth\u00E4lt eingetragene Preise und wird nicht ersetzt.");
#endif
        if (SameFile(fileName, target))
            throw Error(u"Die PDF-Datei würde die Quelldatei selbst überschreiben.");
        // The document lives only inside this block, so it is freed before any line is written.
        // The form carries the bytes the bill was read from.
        std::vector<std::uint8_t> bytes = platform::ReadFileDenyWriters(fileName);
        const auto doc = LoadDocument(fileName);
        // Printing never looks at the record tree the bill was read from.
        doc->ReleaseSourceTree();
        ExportReport(*doc, target, name, formular, std::move(bytes));
    });
    if (!message.empty()) {
        ReportFailure(name, message, err);
        return false;
    }
    out << "OK     " << ToUtf8(name) << "  ->  " << ToUtf8(target) << "\n" << std::flush;
    return true;
}

int RunTembrix(const std::vector<std::u16string>& args, std::ostream& out, std::ostream& err,
               std::istream& in, int consoleProcessCount) {
    const bool pause = platform::PauseAtEnd(consoleProcessCount);
    TRunState run;
    int exitCode = 0;
    try {
        const TRequest request = ReadArguments(args, run);
        if (request == TRequest::Help) {
            PrintUsage(out);
            return 0;
        }
        if (request == TRequest::Version) {
            out << "Tembrix (Varnet) " << ProgramVersion << "\n" << std::flush;
            return 0;
        }
        for (const auto& pattern : run.EmptyPatterns)
            err << "Keine Datei passt zu \"" << ToUtf8(pattern) << "\"."
                << "\n"
                << std::flush;
        if (run.Files.empty()) {
            PrintUsage(out);
            exitCode = 1;
        } else if (!run.OutputName.empty() && run.Files.size() > 1) {
            err << "-o ist nur bei einer einzelnen Eingabedatei erlaubt."
                << "\n"
                << std::flush;
            return 1;
        } else {
            std::vector<std::u16string> usable;
            for (const auto& file : run.Files)
                if (file.Problem.empty()) usable.push_back(file.Path);
            const std::vector<std::u16string> besideSources = run.OutputName.empty()
                                                                  ? platform::PdfTargetsFor(usable)
                                                                  : std::vector<std::u16string>();
            // An unusable path, source or output name, fails alone: the other files still go.
            int failures = 0;
            std::size_t next = 0;
            for (const auto& file : run.Files) {
                std::string problem = file.Problem;
                std::u16string target;
                if (problem.empty() && run.OutputName.empty()) {
                    target = besideSources[next++];
                } else if (problem.empty()) {
                    try {
                        target = platform::FullPath(run.OutputName);
                    } catch (const std::exception& e) {
                        problem = e.what();
                    }
                }
                if (!problem.empty()) {
                    ReportFailure(platform::NamePart(file.Path), problem, err);
                    ++failures;
                } else if (!run.Tender.empty()) {
                    if (!PrintBid(file.Path, run.Tender, target, out, err)) ++failures;
                } else if (!ConvertFile(file.Path, target, run.Formular, out, err)) {
                    ++failures;
                }
            }
            if (failures > 0) exitCode = 2;
        }
    } catch (const std::exception& e) {
        // Nothing outside a conversion is expected to fail; should it, the run ends at once.
        err << "Abbruch: " << e.what() << "\n" << std::flush;
        return 1;
    }
    if (pause) Pause(out, in);
    return exitCode;
}

} // namespace varnet
