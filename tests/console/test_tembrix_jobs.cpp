// Several files at once (-j): the option in its written forms, wrong counts, and a batch whose
// lines, exit code and PDFs are those of one file after the other.

#include "console/tembrix_app.h"

#include "console_test_util.h"
#include "model/text_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace varnet {
namespace {

using test::TScratchDir;
using test::fs::path;

// Code starts at -1, a value none of the tests expects, so a result that was never filled in
// cannot pass for a real exit code.
struct TRunResult {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Calls the converter inside the test process with a console process count of 1, which stands for
// a console of its own. A call that gets as far as converting therefore ends with the prompt for
// Enter, while a refused command line must end without it.
TRunResult RunInProcess(const std::vector<std::string>& args) {
    std::vector<std::u16string> wide;
    for (const auto& a : args)
        wide.push_back(FromUtf8(a));
    std::ostringstream out, err;
    // Empty on purpose of the pause: waiting for Enter meets the end of the input and returns at
    // once.
    std::istringstream in;
    TRunResult r;
    r.Code = RunTembrix(wide, out, err, in, 1);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

TEST(TembrixJobs, ThreadCountInEveryWrittenForm) {
    TScratchDir dir;
    const path bill = dir.Copy("priced.P86");
    const std::string ok = "OK     priced.P86  ->  " + (dir.Path / "priced.pdf").string() + "\n";
    // The count may be a word of its own or be joined to the option, the letter may be a capital
    // and "/" may replace "-". 64 is the upper limit, and leading zeros are accepted, so "007"
    // counts as 7.
    const std::vector<std::vector<std::string>> calls = {{"-j", "1"}, {"-j2"},      {"-J", "3"},
                                                         {"/j", "2"}, {"-j", "64"}, {"-j", "007"}};
    // Taken by value, since the bill is appended to the call.
    for (auto call : calls) {
        call.push_back(bill.string());
        const auto r = RunInProcess(call);
        EXPECT_EQ(r.Code, 0) << call[0] << r.Err;
        EXPECT_EQ(r.Out, ok + "\nTaste Enter zum Beenden ...") << call[0];
    }
}

TEST(TembrixJobs, WrongThreadCountConvertsNothing) {
    TScratchDir dir;
    // A good bill stands in most of the calls below, so a missing PDF shows that the wrong count
    // stopped the run before its first file.
    const path bill = dir.Copy("priced.P86");
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    // The message has two endings: a plain full stop if no word follows "-j", otherwise the
    // offending word in quotes. For the joined form just the rest is quoted, "3x" for "-j3x". The
    // number with twenty digits exceeds 64 bits and must be refused, not wrap round into the range
    // of 1 to 64.
    const std::string expected = "-j erwartet eine Anzahl von 1 bis 64";
    const Case cases[] = {
        {{bill.string(), "-j"}, expected + ".\n"},
        {{"-j", "0", bill.string()}, expected + ", nicht \"0\".\n"},
        {{"-j0", bill.string()}, expected + ", nicht \"0\".\n"},
        {{"-j", "65", bill.string()}, expected + ", nicht \"65\".\n"},
        {{"-j", "vier", bill.string()}, expected + ", nicht \"vier\".\n"},
        {{"-j", "-1", bill.string()}, expected + ", nicht \"-1\".\n"},
        {{"-j", "2.5", bill.string()}, expected + ", nicht \"2.5\".\n"},
        {{"-j3x", bill.string()}, expected + ", nicht \"3x\".\n"},
        {{"-j", "99999999999999999999", bill.string()},
         expected + ", nicht \"99999999999999999999\".\n"},
        // The first word that ends the reading wins, as with help and version.
        {{"-j", "0", "-h"}, expected + ", nicht \"0\".\n"},
    };
    for (const Case& c : cases) {
        const auto r = RunInProcess(c.Args);
        // A wrong command line ends with 1. The 2 seen in the mixed batch is kept for runs in
        // which a file failed.
        EXPECT_EQ(r.Code, 1) << c.Message;
        EXPECT_EQ(r.Err, c.Message);
        EXPECT_EQ(r.Out, ""); // no pause either
        EXPECT_FALSE(exists(dir.Path / "priced.pdf")) << c.Message;
    }
}

// Good bills of every format, the same bill twice, twins that share a target, bills that are
// refused or cut short, a missing file and an unusable name, in one call.
struct TMixedBatch {
    TMixedBatch() {
        dir.Copy("../gaeb90/turnhalle_los.d83", "turnhalle.d83");
        // Both bills would end up at LV_Los01.pdf. As twins they keep their extensions in the
        // target name, hence LV_Los01.X83.pdf and LV_Los01.P86.pdf below.
        dir.Copy("unpriced.X83", "LV_Los01.X83");
        dir.Copy("priced.P86", "LV_Los01.P86");
        dir.Write("notiz.P83", "Hallo\n");
        dir.Copy("../p2000/full_bill.p83", "voll.p83");
        const std::string xml = test::ReadText(test::FixtureDir() / "unpriced.X83");
        // Half of the XML text, so the file is recognisable at its start but breaks off in the
        // middle.
        dir.Write("abgebrochen.X83", xml.substr(0, xml.size() / 2));
        dir.Copy("../gaeb90/kita_auftrag.d86", "kita.d86");
        dir.Copy("../xml/bill_small.x83", "klein.x83");
        dir.Copy("priced.P86", "zweimal.P86");
        // The order matters, as the result lines are expected in it. "LV_Los01.*" stands for two
        // files, the empty word is the unusable name, and "*.d8?" picks turnhalle.d83 and kita.d86
        // a second time.
        args = {"turnhalle.d83", "LV_Los01.*", "notiz.P83",   "voll.p83", "abgebrochen.X83",
                "fehlt.X83",     "kita.d86",   "zweimal.P86", "",         "klein.x83",
                "zweimal.P86",   "*.d8?"};
        // The PDFs a complete run leaves behind. The refused, the cut, the missing and the unnamed
        // input have none, and a bill converted twice appears once because both runs share a
        // target.
        pdfs = {"turnhalle.pdf", "LV_Los01.X83.pdf", "LV_Los01.P86.pdf", "voll.pdf",
                "kita.pdf",      "klein.pdf",        "zweimal.pdf"};
    }
    // Has to run before each conversion of the batch: a leftover LV_Los01.X83.pdf would itself
    // match the pattern "LV_Los01.*" and become an extra input. Names that are not there are no
    // error.
    void RemovePdfs() const {
        for (const auto& pdf : pdfs)
            remove(dir.Path / pdf);
    }
    TScratchDir dir;
    std::vector<std::string> args;
    std::vector<std::string> pdfs;
};

TEST(TembrixJobs, MixedBatchPrintsWhatOneThreadPrints) {
    TMixedBatch batch;
    auto sequential = batch.args;
    sequential.insert(sequential.begin(), "-j1");
    const auto one = test::RunTembrixBinary(sequential, batch.dir.Path);
    // Some inputs fail and others are converted, which makes 2 the exit code of the whole batch.
    EXPECT_EQ(one.ExitCode, 2);
    std::map<std::string, std::uintmax_t> sizes;
    for (const auto& pdf : batch.pdfs) {
        ASSERT_TRUE(exists(batch.dir.Path / pdf)) << pdf;
        sizes[pdf] = file_size(batch.dir.Path / pdf);
    }
    // Merged as a terminal shows both streams: the lines of each file in its turn.
    batch.RemovePdfs();
    const auto oneMerged = test::RunTembrixBinary(sequential, batch.dir.Path, true);
    // 0 stands for a call without "-j", so the program's own default is compared with one thread
    // as well.
    for (int threads : {2, 4, 0}) {
        SCOPED_TRACE(threads);
        std::vector<std::string> args = batch.args;
        if (threads > 0) args.insert(args.begin(), {"-j", std::to_string(threads)});
        // The order in which threads finish can differ from run to run, so one matching run proves
        // little. Three rounds give a wrong order more chances to show.
        for (int round = 0; round < 3; ++round) {
            batch.RemovePdfs();
            const auto many = test::RunTembrixBinary(args, batch.dir.Path);
            EXPECT_EQ(many.ExitCode, one.ExitCode);
            EXPECT_EQ(many.Out, one.Out);
            EXPECT_EQ(many.Err, one.Err);
            // The PDFs are compared by size, not byte by byte.
            for (const auto& pdf : batch.pdfs)
                EXPECT_EQ(file_size(batch.dir.Path / pdf), sizes[pdf]) << pdf;
            batch.RemovePdfs();
            // Separate captures cannot show an error line that comes too early or too late among
            // the OK lines. The merged output can.
            EXPECT_EQ(test::RunTembrixBinary(args, batch.dir.Path, true).Out, oneMerged.Out);
        }
    }
    // Every kind of line is there, so that the comparison means something.
    for (const char* part :
         {"OK     turnhalle.d83", "OK     LV_Los01.P86", "OK     LV_Los01.X83", "FEHLER notiz.P83",
          "OK     voll.p83", "FEHLER abgebrochen.X83", "FEHLER fehlt.X83", "OK     kita.d86",
          "FEHLER : ", "OK     klein.x83", "OK     zweimal.P86"})
        EXPECT_NE(oneMerged.Out.find(part), std::string::npos) << part << "\n" << oneMerged.Out;
    // No temporary file is left beside the PDFs.
    for (const auto& entry : test::fs::directory_iterator(batch.dir.Path))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST(TembrixJobs, AllFilesFineEndsWith0AtAnyThreadCount) {
    TScratchDir dir;
    std::vector<std::string> args;
    for (int i = 0; i < 6; ++i) {
        // The number makes each stem unique, lv0.P86, lv1.X83 and so on, so no two bills share a
        // target. With six files "-j64" also covers more threads than work.
        const std::string name = "lv" + std::to_string(i) + (i % 2 ? ".X83" : ".P86");
        dir.Copy(i % 2 ? "unpriced.X83" : "priced.P86", name);
        args.push_back(name);
    }
    for (const char* threads : {"-j1", "-j3", "-j64"}) {
        auto call = args;
        call.push_back(threads);
        const auto r = test::RunTembrixBinary(call, dir.Path);
        EXPECT_EQ(r.ExitCode, 0) << threads << r.Err;
        // Six line feeds mean one result line per file and no pause, since the prompt begins with
        // a line feed of its own and would make it seven.
        EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 6) << threads;
        EXPECT_EQ(r.Err, "") << threads;
    }
}

} // namespace
} // namespace varnet
