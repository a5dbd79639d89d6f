// The console converter's command line: options anywhere and in any case, patterns, "-o",
// help, targets, result lines, exit codes and the pause.

#include "console/tembrix_app.h"

#include "console_test_util.h"
#include "model/text_util.h"

#include <gtest/gtest.h>

#include <sstream>

namespace varnet {
namespace {

using test::TScratchDir;
using test::fs::path;

// Compared as a whole with what the program prints, blanks and line ends included, so a change to
// the help text has to be made here too.
constexpr const char* kUsage =
    "Varnet - wandelt GAEB-Dateien in PDF um  (Brisoll)\n"
    "\n"
    "Aufruf: Tembrix <Datei|Muster> [weitere Dateien] [-o Ausgabe.pdf] [-statisch]\n"
    "\n"
    "  -statisch  PDF ohne ausfüllbare Formularfelder (reine Druckversion).\n"
    "             Standard: LVs ohne Preise (z.B. DA 83) erhalten Eingabefelder für\n"
    "             die EP; GP, Summen, USt und Brutto werden automatisch berechnet.\n"
    "\n"
    "  Unterstützt: GAEB 2000 (P81-P86) und GAEB DA XML (X81-X86).\n"
    "  Das Format wird am Dateiinhalt erkannt, die Endung ist beliebig.\n"
    "  Ohne -o wird die PDF neben der Quelldatei abgelegt (gleicher Name, .pdf).\n"
    "  Dateien können auch per Drag & Drop auf die EXE gezogen werden.\n";
// Starts with a line feed to leave an empty line after the results, and ends without one because
// the cursor waits behind it. Tests that count line feeds in the output have to allow for this.
constexpr const char* kPrompt = "\nTaste Enter zum Beenden ...";

struct TRunResult {
    int Code = -1;
    std::string Out;
    std::string Err;
    std::string InputLeft; // what the run left unread on standard input
};

// Runs in this process; consoleProcessCount 2 is a shell's console, 1 a console of its own.
TRunResult RunInProcess(const std::vector<std::string>& args, int consoleProcessCount = 2) {
    std::vector<std::u16string> wide;
    for (const auto& a : args)
        wide.push_back(FromUtf8(a));
    std::ostringstream out, err;
    // Two lines, so that a pause can be measured: nothing read leaves both, one line read leaves
    // "zweite Zeile", and reading on to the end would leave nothing.
    std::istringstream in("erste Zeile\nzweite Zeile\n");
    TRunResult r;
    r.Code = RunTembrix(wide, out, err, in, consoleProcessCount);
    r.Out = out.str();
    r.Err = err.str();
    // The text holds no null character, so this takes the whole rest of the input. If nothing is
    // left, InputLeft stays empty.
    std::getline(in, r.InputLeft, '\0');
    return r;
}

// The line a converted file gives: the source by its bare name, the target by its full path. Tests
// compare it exactly, so relative arguments must come out resolved.
std::string OkLine(const path& source, const path& target) {
    return "OK     " + source.filename().string() + "  ->  " + target.string() + "\n";
}

TEST(TembrixRun, NoArgumentsPrintsUsageAndEndsWith1) {
    const auto r = RunInProcess({});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, kUsage);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.InputLeft, "erste Zeile\nzweite Zeile\n"); // no pause in a shell's console
}

TEST(TembrixRun, OwnConsoleWaitsForOneLineAtTheEnd) {
    // A count of 0 is treated like 1: the run pauses in both cases.
    for (int count : {0, 1}) {
        const auto r = RunInProcess({}, count);
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Out, std::string(kUsage) + kPrompt);
        EXPECT_EQ(r.InputLeft, "zweite Zeile\n");
    }
}

TEST(TembrixRun, HelpAnywhereShowsUsageConvertsNothingAndDoesNotPause) {
    TScratchDir dir;
    const path bill = dir.Copy("priced.P86");
    for (const char* help : {"-h", "-H", "/?", "--help", "--HELP"}) {
        // Help stands between a good bill and a missing one. Neither may leave a trace, no PDF for
        // the first and no error for the second, so the whole command line has to be read before
        // work begins. The count of 1 would otherwise bring the pause.
        const auto r = RunInProcess({bill.string(), help, "fehlt.P86"}, 1);
        EXPECT_EQ(r.Code, 0) << help;
        EXPECT_EQ(r.Out, kUsage) << help;
        EXPECT_EQ(r.Err, "");
        EXPECT_FALSE(exists(dir.Path / "priced.pdf")) << help;
    }
}

TEST(TembrixRun, OutputNameWithTwoFilesConvertsNothing) {
    TScratchDir dir;
    dir.Copy("priced.P86", "a.P86");
    dir.Copy("priced.P86", "b.p86");
    const auto r =
        RunInProcess({"-o", (dir.Path / "x.pdf").string(), (dir.Path / "*.P86").string()}, 1);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "-o ist nur bei einer einzelnen Eingabedatei erlaubt.\n");
    EXPECT_EQ(r.Out, ""); // and no pause
    EXPECT_FALSE(exists(dir.Path / "x.pdf"));
    EXPECT_FALSE(exists(dir.Path / "a.pdf"));
}

TEST(TembrixRun, OutputNameWithPatternOfOneFileIsResolvedAgainstTheCurrentFolder) {
    TScratchDir dir;
    // Two bills lie in the folder, but "*.x8?" fits just the X83, which keeps "-o" allowed.
    const path bill = dir.Copy("unpriced.X83", "bills/unpriced.X83");
    dir.Copy("priced.P86", "bills/priced.P86");
    create_directories(dir.Path / "out");
    // The option word in capitals, before the pattern; "-o" takes the next argument whatever
    // it looks like, even an option word.
    const auto r =
        test::RunTembrixBinary({"-O", "../out/-statisch", "../bills/*.x8?"}, dir.Path / "out");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, OkLine(bill, dir.Path / "out" / "-statisch"));
    EXPECT_TRUE(exists(dir.Path / "out" / "-statisch"));
    EXPECT_FALSE(exists(dir.Path / "bills" / "unpriced.pdf"));
}

TEST(TembrixRun, OutputNameAsLastArgumentIsEmpty) {
    TScratchDir dir;
    const path bill = dir.Copy("priced.P86");
    // The closing "-o" has no argument left and counts as an empty name. It replaces the earlier
    // x.pdf, and an empty name means the usual place beside the source.
    const auto r = RunInProcess({"-o", (dir.Path / "x.pdf").string(), bill.string(), "-o"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, OkLine(bill, dir.Path / "priced.pdf"));
    EXPECT_FALSE(exists(dir.Path / "x.pdf"));
}

TEST(TembrixRun, MissingFileFailsAloneAndTheNextIsConverted) {
    TScratchDir dir;
    const path bill = dir.Copy("priced.P86");
    // The missing file comes first, so the good bill is converted after a failure, not before it.
    const auto r = RunInProcess({(dir.Path / "fehlt.P86").string(), bill.string()}, 1);
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, OkLine(bill, dir.Path / "priced.pdf") + kPrompt);
    // rfind with position 0 can match at the start alone, so this asks whether the text begins
    // with the prefix.
    EXPECT_EQ(r.Err.rfind("FEHLER fehlt.P86: ", 0), 0u) << r.Err;
    EXPECT_NE(r.Err.find("kann nicht geöffnet werden"), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1);
    EXPECT_TRUE(exists(dir.Path / "priced.pdf"));
}

TEST(TembrixRun, RefusedFormatsGiveTheirMessages) {
    TScratchDir dir;
    // The extension claims a GAEB 2000 bill, but the content decides, so the file is refused as
    // unknown.
    const path text = dir.Write("notiz.P83", "Hallo\n");
    const path old = dir.Write("alt.D83", "00Gaeb 90 Festformat\n");
    const auto r = RunInProcess({text.string(), old.string()});
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, "");
    // Both lines are compared in full: one refused file does not keep the next from being
    // examined, and the errors follow the order of the arguments.
    EXPECT_EQ(r.Err,
              "FEHLER notiz.P83: Unbekanntes Dateiformat - keine GAEB-2000- oder GAEB-XML-Datei.\n"
              "FEHLER alt.D83: GAEB 90 (D8x, Festformat) wird derzeit nicht unterstützt.\n");
    EXPECT_FALSE(exists(dir.Path / "notiz.pdf"));
}

// Looks for the form dictionary's name in the raw bytes of the PDF, without parsing it.
bool HasFormFields(const path& pdf) {
    return test::ReadText(pdf).find("/AcroForm") != std::string::npos;
}

TEST(TembrixRun, StaticSwitchAppliesWhereverItStands) {
    TScratchDir dir;
    const path bill = dir.Copy("unpriced.X83");
    const path pdf = dir.Path / "unpriced.pdf";
    // The option before and after the bill, in capitals, with "/" and under its second name
    // "--static".
    const std::vector<std::vector<std::string>> calls = {
        {"-statisch", bill.string()},
        {bill.string(), "-STATISCH"},
        {bill.string(), "/Statisch"},
        {"--static", bill.string()},
    };
    for (const auto& call : calls) {
        // Without this the PDF of the round before would satisfy the check for existence even if
        // nothing had been written.
        remove(pdf);
        const auto r = RunInProcess(call);
        EXPECT_EQ(r.Code, 0) << r.Err;
        EXPECT_TRUE(exists(pdf));
        EXPECT_FALSE(HasFormFields(pdf)) << call.front() << " " << call.back();
    }
    // The counter-check: the same bill without the option must give fields, otherwise the loop
    // above would pass for a program that never writes any.
    remove(pdf);
    EXPECT_EQ(RunInProcess({bill.string()}).Code, 0);
    EXPECT_TRUE(HasFormFields(pdf)) << "an unpriced bill is a form by default";
}

TEST(TembrixRun, FileNamedTwiceOrMatchedTwiceIsConvertedTwice) {
    TScratchDir dir;
    const path bill = dir.Copy("priced.P86");
    const std::string line = OkLine(bill, dir.Path / "priced.pdf");
    auto r = RunInProcess({bill.string(), bill.string()});
    EXPECT_EQ(r.Code, 0) << r.Err;
    // Two equal lines, as the second conversion replaces the PDF of the first. A file named twice
    // is no twin, so its target keeps the short name.
    EXPECT_EQ(r.Out, line + line);
    remove(dir.Path / "priced.pdf"); // else "PRICED.*" would match the report too
    r = RunInProcess({(dir.Path / "*.P86").string(), (dir.Path / "PRICED.*").string()});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, line + line);
}

TEST(TembrixRun, PatternInAnotherFolderTakesOnlyItsMatchingFiles) {
    TScratchDir dir;
    const path bill = dir.Copy("priced.P86", "bills/priced.P86");
    dir.Copy("priced.P86", "bills/sub/tiefer.P86"); // subfolders are not searched
    dir.Write("bills/liesmich.txt", "kein LV");
    // A folder whose name fits the pattern. It has to be passed over without a word, which the
    // empty error output below confirms.
    create_directories(dir.Path / "bills" / "ordner.P86");
    create_directories(dir.Path / "work");
    // Run from a neighbouring folder, so the PDF must land beside its source in "bills" and not in
    // the working folder "work".
    const auto r = test::RunTembrixBinary({"../bills/*.p8?"}, dir.Path / "work");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, OkLine(bill, dir.Path / "bills" / "priced.pdf"));
    EXPECT_EQ(r.Err, "");
    EXPECT_FALSE(exists(dir.Path / "bills" / "sub" / "tiefer.pdf"));
}

TEST(TembrixRun, PatternMatchingNothingSaysSoBeforeTheUsage) {
    TScratchDir dir;
    const path bill = dir.Copy("priced.P86");
    // The pattern is the sole input, so nothing is left to convert. The run then ends like a call
    // without arguments, with the usage and 1, after naming the pattern on the error stream.
    auto r = test::RunTembrixBinary({"*.x83", "-statisch"}, dir.Path);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "Keine Datei passt zu \"*.x83\".\n");
    EXPECT_EQ(r.Out, kUsage);
    // Beside a file that is converted, the empty pattern is only mentioned.
    r = test::RunTembrixBinary({"*.x8?", "priced.P86", "*.d83"}, dir.Path);
    // An empty pattern alone does not count as a failed file, so the code stays 0. The messages
    // keep the order of the patterns.
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Err, "Keine Datei passt zu \"*.x8?\".\nKeine Datei passt zu \"*.d83\".\n");
    EXPECT_EQ(r.Out, OkLine(bill, dir.Path / "priced.pdf"));
}

TEST(TembrixRun, TwinsOfOneBillKeepTheirExtensionsInEitherOrder) {
    TScratchDir dir;
    // The X83 asks for prices (a form), the P86 has them: each PDF shows which source it is.
    const path x83 = dir.Copy("unpriced.X83", "LV_Los01.X83");
    const path p86 = dir.Copy("priced.P86", "LV_Los01.P86");
    const path x83Pdf = dir.Path / "LV_Los01.X83.pdf";
    const path p86Pdf = dir.Path / "LV_Los01.P86.pdf";
    const std::vector<std::vector<std::string>> calls = {
        {x83.string(), p86.string()},
        {p86.string(), x83.string()},
        {(dir.Path / "LV_Los01.*").string()}, // in the order the folder lists them
    };
    for (const auto& call : calls) {
        // Needed above all before the third call: "LV_Los01.*" would also match the PDFs of the
        // calls before and take them as input.
        remove(x83Pdf);
        remove(p86Pdf);
        const auto r = RunInProcess(call);
        EXPECT_EQ(r.Code, 0) << r.Err;
        if (call.size() == 2) {
            // For twins the target is the whole source name with ".pdf" added, so LV_Los01.X83
            // becomes LV_Los01.X83.pdf.
            EXPECT_EQ(r.Out, OkLine(call[0], call[0] + ".pdf") + OkLine(call[1], call[1] + ".pdf"));
        } else {
            EXPECT_NE(r.Out.find(OkLine(x83, x83Pdf)), std::string::npos) << r.Out;
            EXPECT_NE(r.Out.find(OkLine(p86, p86Pdf)), std::string::npos) << r.Out;
            // The folder may list the bills in either order, so both lines are searched for and
            // the count rules out a third.
            EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 2);
        }
        EXPECT_TRUE(HasFormFields(x83Pdf));
        EXPECT_FALSE(HasFormFields(p86Pdf));
        EXPECT_FALSE(exists(dir.Path / "LV_Los01.pdf"));
    }
}

TEST(TembrixRun, UnusablePathFailsAloneAndTheOthersAreConverted) {
    TScratchDir dir;
    const path bill = dir.Copy("priced.P86");
    struct Case {
        std::string argument;
        std::string errorStart;
    };
    // The error line names the input by its last part: nothing for the empty name, the blanks as
    // they stand, and "*.P86" without its folder for the pattern. The name of 5000 letters is
    // there for its length alone.
    const Case cases[] = {
        {"", "FEHLER : Der Dateiname \"\" ist ungültig."},
        {"   ", "FEHLER    : Der Dateiname \"   \" ist ungültig."},
        {std::string(5000, 'x'), "FEHLER " + std::string(5000, 'x') + ": Der Dateiname"},
        // A pattern whose folder is missing.
        {(dir.Path / "fehlt" / "*.P86").string(), "FEHLER *.P86: Der Ordner "},
    };
    for (const auto& c : cases) {
        // The bad argument once before and once after the good bill, so neither position can spoil
        // the other file.
        for (const auto& call : {std::vector<std::string>{c.argument, bill.string()},
                                 std::vector<std::string>{bill.string(), c.argument}}) {
            remove(dir.Path / "priced.pdf");
            const auto r = RunInProcess(call, 1);
            EXPECT_EQ(r.Code, 2) << c.errorStart;
            EXPECT_EQ(r.Out, OkLine(bill, dir.Path / "priced.pdf") + kPrompt);
            EXPECT_EQ(r.Err.rfind(c.errorStart, 0), 0u) << r.Err;
            EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
            EXPECT_TRUE(exists(dir.Path / "priced.pdf"));
        }
    }
    // An output name that is no path fails its file.
    const auto r = RunInProcess({bill.string(), "-o", " "}, 1);
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, kPrompt);
    EXPECT_EQ(r.Err, "FEHLER priced.P86: Der Dateiname \" \" ist ungültig.\n");
}

TEST(TembrixRun, TargetReplacesTheExtensionOrAppendsOne) {
    TScratchDir dir;
    struct Case {
        const char* source;
        const char* target;
    };
    // Just the last extension is replaced, so LV.2024.p86 keeps its "2024". A dot at the start
    // begins no extension, and a source that already ends in .pdf gets a second one.
    for (const Case c : {Case{"LV", "LV.pdf"}, Case{"LV.2024.p86", "LV.2024.pdf"},
                         Case{"Gebäude Süd.P86", "Gebäude Süd.pdf"}, Case{".LV", ".LV.pdf"},
                         Case{"rechnung.pdf", "rechnung.pdf.pdf"}}) { // never the source itself
        const path bill = dir.Copy("priced.P86", c.source);
        const std::string original = test::ReadText(bill);
        const auto r = RunInProcess({bill.string()});
        EXPECT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(r.Out, OkLine(bill, dir.Path / c.target));
        EXPECT_TRUE(exists(dir.Path / c.target)) << c.target;
        // The source is read again and compared with its content before the run, which would catch
        // a conversion that wrote over it.
        EXPECT_EQ(test::ReadText(bill), original) << c.source;
    }
}

TEST(TembrixRun, OutputNameNeverReplacesItsOwnSource) {
    TScratchDir dir;
    const path bill = dir.Copy("priced.P86");
    const std::string original = test::ReadText(bill);
    // The second spelling leads to the same file through ".", so comparing the two names as plain
    // text would not notice that source and target are one.
    for (const std::string& output : {bill.string(), (dir.Path / "." / "priced.P86").string()}) {
        const auto r = RunInProcess({bill.string(), "-o", output});
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Err,
                  "FEHLER priced.P86: Die PDF-Datei würde die Quelldatei selbst überschreiben.\n");
    }
    // A refusal alone is not enough: the bill must still hold its old content, so the check has to
    // come before the target is opened for writing.
    EXPECT_EQ(test::ReadText(bill), original);
}

TEST(TembrixRun, ProgramFromAPipeNeverPauses) {
    // Standard input is not a terminal here, so the real program must end on its own.
    TScratchDir dir;
    const auto r = test::RunTembrixBinary({}, dir.Path);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, kUsage);
}

} // namespace
} // namespace varnet
