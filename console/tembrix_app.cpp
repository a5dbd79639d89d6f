#include "console/tembrix_app.h"

#include "model/errors.h"
#include "model/text_util.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/folder_list.h"
#include "readers/load_document.h"
#include "report/export_report.h"
#include "varnet_version.h"

#include <exception>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

namespace varnet {

namespace {

constexpr const char* kUsage[] = {
    "Varnet - wandelt GAEB-Dateien in PDF um  (Brisoll)",
    "",
    "Aufruf: Tembrix <Datei|Muster> [weitere Dateien] [-o Ausgabe.pdf] [-statisch]",
    "",
    "  -statisch  PDF ohne ausfüllbare Formularfelder (reine Druckversion).",
    "             Standard: LVs ohne Preise (z.B. DA 83) erhalten Eingabefelder für",
    "             die EP; GP, Summen, USt und Brutto werden automatisch berechnet.",
    "",
    "  Unterstützt: GAEB 2000 (P81-P86) und GAEB DA XML (X81-X86).",
    "  Das Format wird am Dateiinhalt erkannt, die Endung ist beliebig.",
    "  Ohne -o wird die PDF neben der Quelldatei abgelegt (gleicher Name, .pdf).",
    "  Dateien können auch per Drag & Drop auf die EXE gezogen werden.",
};

bool IsAnyOf(std::u16string_view arg, std::initializer_list<std::u16string_view> words) {
    for (auto w : words)
        if (SameTextAscii(arg, w)) return true;
    return false;
}

bool IsPattern(std::u16string_view arg) {
    return arg.find_first_of(u"*?") != std::u16string_view::npos;
}

// The PDF would replace the bill it is made from (a source named *.pdf, or "-o" naming the
// source): refuse, so that a conversion never destroys its own input.
bool SameFile(std::u16string_view a, std::u16string_view b) {
    if (a == b) return true;
    std::error_code ec;
    return std::filesystem::equivalent(platform::ToPath(a), platform::ToPath(b), ec) && !ec;
}

struct TRunState {
    std::vector<std::u16string> Files;
    std::u16string OutputName;
    bool Formular = true;
};

// What the call asks for: files to convert, or only the usage text or the version.
enum class TRequest { Convert, Help, Version };

// Step through the arguments; the first request for help or the version ends it.
TRequest ReadArguments(const std::vector<std::u16string>& args, TRunState& run) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        if (IsAnyOf(arg, {u"-o", u"/o"})) {
            // The next argument is the output name, whatever it looks like.
            run.OutputName = i + 1 < args.size() ? args[++i] : std::u16string();
        } else if (IsAnyOf(arg, {u"-statisch", u"/statisch", u"--static"})) {
            run.Formular = false;
        } else if (IsAnyOf(arg, {u"-h", u"/?", u"--help"})) {
            return TRequest::Help;
        } else if (IsAnyOf(arg, {u"-v", u"/v", u"--version"})) {
            return TRequest::Version;
        } else if (IsPattern(arg)) {
            const std::u16string folder = platform::FolderPart(platform::FullPath(arg));
            const std::u16string namePattern = platform::NamePart(arg);
            for (const auto& name : platform::ListMatchingFiles(folder, namePattern))
                run.Files.push_back(folder + name);
        } else {
            run.Files.push_back(platform::FullPath(arg));
        }
    }
    return TRequest::Convert;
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
    std::string message;
    try {
        if (SameFile(fileName, target))
            throw Error(u"Die PDF-Datei würde die Quelldatei selbst überschreiben.");
        // The document lives only inside this block, so it is freed before any line is written.
        const auto doc = LoadDocument(fileName);
        ExportReport(*doc, target, name, formular);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unbekannter Fehler.";
    }
    if (!message.empty()) {
        err << "FEHLER " << ToUtf8(name) << ": " << message << "\n" << std::flush;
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
        if (run.Files.empty()) {
            PrintUsage(out);
            exitCode = 1;
        } else if (!run.OutputName.empty() && run.Files.size() > 1) {
            err << "-o ist nur bei einer einzelnen Eingabedatei erlaubt."
                << "\n"
                << std::flush;
            return 1;
        } else {
            int failures = 0;
            for (const auto& file : run.Files) {
                const std::u16string target = run.OutputName.empty()
                                                  ? platform::ChangeExtension(file, u".pdf")
                                                  : platform::FullPath(run.OutputName);
                if (!ConvertFile(file, target, run.Formular, out, err)) ++failures;
            }
            if (failures > 0) exitCode = 2;
        }
    } catch (const std::exception& e) {
        // A wrong call outside any conversion (an argument that is no path, a pattern's
        // missing folder) ends the run at once, without the pause.
        err << "Abbruch: " << e.what() << "\n" << std::flush;
        return 1;
    }
    if (pause) Pause(out, in);
    return exitCode;
}

} // namespace varnet
