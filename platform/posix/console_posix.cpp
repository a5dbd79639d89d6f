#include "platform/console.h"

#include "platform/text_codec.h"

#include <unistd.h>

#include <clocale>

namespace varnet::platform {

std::vector<std::u16string> CommandLineArguments(int argc, char** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8ToUtf16(argv[i]));
    return args;
}

void PrepareConsoleText() {
    // The system's own reasons in file errors follow the user's language; numbers never go
    // through the locale, so only the message category is taken from the environment.
    std::setlocale(LC_MESSAGES, "");
}

int ConsoleProcessCount() {
    // The console is the program's own when a terminal was opened for it alone: standard
    // input is that terminal and the program leads the terminal's session (no shell does).
    if (::isatty(STDIN_FILENO) && ::getsid(0) == ::getpid()) return 1;
    return 2;
}

} // namespace varnet::platform
