#pragma once
// The console converter: reads its arguments, converts each collected file to a PDF and
// prints one result line per file. Streams carry UTF-8 text.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// Writes the usage text to out.
void PrintUsage(std::ostream& out);

// Loads one file and writes its report to target, starting at most helperThreads threads
// beside the calling one; prints its "OK" line to out or its "FEHLER" line to err. Returns true
// on success.
bool ConvertFile(std::u16string_view fileName, std::u16string_view target, bool formular,
                 unsigned helperThreads, std::ostream& out, std::ostream& err);

// The whole run over the arguments (without the program name); returns the exit code:
// 0 all converted, help or version shown, 1 nothing to convert or a wrong call, 2 a file failed.
// consoleProcessCount is the platform's count taken at start (platform::ConsoleProcessCount);
// it decides whether the run waits for a line from in before it ends.
int RunTembrix(const std::vector<std::u16string>& args, std::ostream& out, std::ostream& err,
               std::istream& in, int consoleProcessCount);

} // namespace varnet
