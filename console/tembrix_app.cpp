#include "console/tembrix_app.h"

#include "console/ordered_batch.h"
#include "model/bill_numbers.h"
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

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <istream>
#include <map>
#include <ostream>
#include <span>
#include <system_error>
#include <thread>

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
    unsigned Threads = 0;  // -j: threads of the run, one file on each; 0: one per core
    std::string WrongCall; // why the call is refused
};

// One thread per file at most this many at once: each writes its PDF, and the temporary
// files of that many writers are removed on Ctrl+C.
constexpr unsigned kMaxThreads = platform::kMaxConcurrentFileWrites;

unsigned DefaultThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

// The number after -j: digits only, 1 to kMaxThreads.
bool ReadThreadCount(std::u16string_view value, TRunState& run) {
    unsigned count = 0;
    bool valid = !value.empty() && value.size() <= 3;
    for (char16_t c : value) {
        if (c < u'0' || c > u'9') valid = false;
        count = count * 10 + static_cast<unsigned>(c - u'0');
    }
    if (valid && count >= 1 && count <= kMaxThreads) {
        run.Threads = count;
        return true;
    }
    run.WrongCall = "-j erwartet eine Anzahl von 1 bis " + std::to_string(kMaxThreads);
    run.WrongCall += value.empty() ? "." : ", nicht \"" + ToUtf8(value) + "\".";
    return false;
}

// "-j4": the number written right after the option word.
bool IsThreadsWithCount(std::u16string_view arg) {
    return arg.size() > 2 && arg[0] == u'-' && (arg[1] == u'j' || arg[1] == u'J') &&
           arg[2] >= u'0' && arg[2] <= u'9';
}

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

// What the call asks for: files to convert, or only the usage text or the version; or it is
// refused (run.WrongCall says why).
enum class TRequest { Convert, Help, Version, WrongCall };

// Step through the arguments; the first request for help or the version, or the first wrong
// option value, ends it.
TRequest ReadArguments(const std::vector<std::u16string>& args, TRunState& run) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        if (IsAnyOf(arg, {u"-o", u"/o"})) {
            // The next argument is the output name, whatever it looks like.
            run.OutputName = i + 1 < args.size() ? args[++i] : std::u16string();
        } else if (IsAnyOf(arg, {u"-lv", u"/lv"})) {
            run.Tender = i + 1 < args.size() ? args[++i] : std::u16string();
        } else if (IsAnyOf(arg, {u"-j", u"/j"})) {
            const std::u16string value = i + 1 < args.size() ? args[++i] : std::u16string();
            if (!ReadThreadCount(value, run)) return TRequest::WrongCall;
        } else if (IsThreadsWithCount(arg)) {
            if (!ReadThreadCount(std::u16string_view(arg).substr(2), run))
                return TRequest::WrongCall;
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
bool IsPdf(std::span<const std::uint8_t> bytes) {
    const std::span<const std::uint8_t> head =
        bytes.first(std::min<std::size_t>(bytes.size(), 1024));
    const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    return text.find("%PDF-") != std::string_view::npos;
}

bool MakeBidFrom(std::u16string_view fileName, std::span<const std::uint8_t> bytes,
                 std::ostream& out, std::ostream& err) {
    const std::u16string name = platform::NamePart(fileName);
    TBidResult result;
    const std::string message = FailureOf([&] { result = MakeBid(fileName, bytes); });
    if (!message.empty()) {
        ReportFailure(name, message, err);
        return false;
    }
    out << "OK     " << ToUtf8(name) << "  ->  " << ToUtf8(result.X84File) << ", ";
    if (!result.P84File.empty()) out << ToUtf8(platform::NamePart(result.P84File)) << ", ";
    out << ToUtf8(platform::NamePart(result.PdfFile)) << "  (" << ToUtf8(PriceSummary(result))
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

// One collected input with the PDF it goes to, or the reason it cannot be converted.
struct TFileJob {
    std::u16string Path;
    std::u16string Target;
    std::string Problem;
};

// An unusable path, source or output name, fails alone: the other files still go.
std::vector<TFileJob> JobsOf(const TRunState& run) {
    std::vector<std::u16string> usable;
    for (const auto& file : run.Files)
        if (file.Problem.empty()) usable.push_back(file.Path);
    const std::vector<std::u16string> besideSources =
        run.OutputName.empty() ? platform::PdfTargetsFor(usable) : std::vector<std::u16string>();
    std::vector<TFileJob> jobs;
    std::size_t next = 0;
    for (const auto& file : run.Files) {
        TFileJob job{file.Path, {}, file.Problem};
        if (job.Problem.empty() && run.OutputName.empty()) {
            job.Target = besideSources[next++];
        } else if (job.Problem.empty()) {
            try {
                job.Target = platform::FullPath(run.OutputName);
            } catch (const std::exception& e) {
                job.Problem = e.what();
            }
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// The files a job reads or writes: its source and target and, for a form, its bid's files.
std::vector<std::u16string> FilesTouchedBy(const TFileJob& job, bool printsBid) {
    std::vector<std::u16string> files{job.Path, job.Target};
#ifdef VARNET_WITH_BID
    if (!printsBid) {
        const TBidResult bid = BidFilesOf(job.Path);
        files.push_back(bid.X84File);
        files.push_back(bid.PdfFile);
    }
#else
    (void)printsBid;
#endif
    return files;
}

// For each job, its source's size and the earlier jobs that touch one of its files (the same
// bill named twice, a form whose bid file is another input): it waits for them, so that every
// file ends up as one after the other would leave it.
std::vector<TBatchFile> BatchOf(const std::vector<TFileJob>& jobs, bool printsBid) {
    std::vector<TBatchFile> batch(jobs.size());
    std::map<std::u16string, std::size_t> lastJobOf;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i].Problem.empty()) continue;
        std::error_code ec;
        batch[i].Size = std::filesystem::file_size(platform::ToPath(jobs[i].Path), ec);
        if (ec) batch[i].Size = 0;
        std::vector<std::size_t>& waitFor = batch[i].WaitFor;
        for (const auto& file : FilesTouchedBy(jobs[i], printsBid)) {
            const auto [it, first] = lastJobOf.try_emplace(platform::ComparablePath(file), i);
            if (first || it->second == i) continue;
            if (std::find(waitFor.begin(), waitFor.end(), it->second) == waitFor.end())
                waitFor.push_back(it->second);
            it->second = i;
        }
    }
    return batch;
}

bool RunJob(const TFileJob& job, const TRunState& run, unsigned helperThreads, std::ostream& out,
            std::ostream& err) {
    if (!job.Problem.empty()) {
        ReportFailure(platform::NamePart(job.Path), job.Problem, err);
        return false;
    }
    if (!run.Tender.empty()) return PrintBid(job.Path, run.Tender, job.Target, out, err);
    return ConvertFile(job.Path, job.Target, run.Formular, helperThreads, out, err);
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
                 unsigned helperThreads, std::ostream& out, std::ostream& err) {
    const std::u16string name = platform::NamePart(fileName);
    // One read serves the check for a form, the bill and the copy the form carries.
    std::vector<std::uint8_t> bytes;
    std::exception_ptr readFailure;
    try {
        bytes = platform::ReadFileDenyWriters(fileName);
    } catch (...) {
        // Said below, after the checks of the target, as for any file that fails.
        readFailure = std::current_exception();
    }
#ifdef VARNET_WITH_BID
    if (!readFailure && IsPdf(bytes)) return MakeBidFrom(fileName, bytes, out, err);
#endif
    std::size_t notes = 0;
    const std::string message = FailureOf([&] {
        // Freed with the document at the end of this block, before any line is written.
        std::vector<std::uint8_t> source = std::move(bytes);
#ifdef VARNET_WITH_BID
        // Prices typed into a form are never lost to a conversion.
        if (HoldsTypedValues(target))
            throw Error(u"Die PDF-Datei \u201E" + platform::NamePart(target) +
                        u"\u201C enth\u00E4lt eingetragene Preise und wird nicht ersetzt.");
#endif
        if (SameFile(fileName, target))
            throw Error(u"Die PDF-Datei würde die Quelldatei selbst überschreiben.");
        if (readFailure) std::rethrow_exception(readFailure);
        // The form carries the bytes the bill was read from.
        const auto doc = LoadDocumentFromBytes(source, fileName, helperThreads);
        // Printing never looks at the record tree the bill was read from.
        doc->ReleaseSourceTree();
        ExportReport(*doc, target, name, formular, std::move(source), helperThreads);
        notes = ReadingNotes(*doc).size();
    });
    if (!message.empty()) {
        ReportFailure(name, message, err);
        return false;
    }
    out << "OK     " << ToUtf8(name) << "  ->  " << ToUtf8(target);
    // What the file holds and the PDF does not show as written is listed at the PDF's end.
    if (notes > 0)
        out << "  (" << notes << (notes == 1 ? " Hinweis" : " Hinweise")
            << " zum Einlesen am Ende der PDF-Datei)";
    out << "\n" << std::flush;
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
        if (request == TRequest::WrongCall) {
            err << run.WrongCall << "\n" << std::flush;
            return 1;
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
            const std::vector<TFileJob> jobs = JobsOf(run);
            const unsigned threads = run.Threads > 0 ? run.Threads : DefaultThreads();
            // -j counts every thread of the run: the threads the files do not fill are shared
            // out among them, so -j 1 keeps the whole run on one core.
            const auto filesAtOnce =
                static_cast<unsigned>(std::min<std::size_t>(threads, jobs.size()));
            const unsigned helpers = threads / std::max(filesAtOnce, 1u) - 1;
            const TBatchWork work = [&](std::size_t file, std::ostream& o, std::ostream& e) {
                return RunJob(jobs[file], run, helpers, o, e);
            };
            // libxml2 must be set up before threads use it.
            if (threads > 1 && jobs.size() > 1) PrepareConcurrentLoading();
            if (RunOrderedBatch(BatchOf(jobs, !run.Tender.empty()), threads, work, out, err) > 0)
                exitCode = 2;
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
