#pragma once
// The console of the command-line program: its arguments, its text output and whether any
// other process (such as a command shell) shares it.

#include <string>
#include <vector>

namespace varnet::platform {

// The program's arguments after its own name, as text.
std::vector<std::u16string> CommandLineArguments(int argc, char** argv);

// Makes standard output and standard error show UTF-8 text on this console (nothing to do
// where the terminal already takes UTF-8), and system messages speak the user's language.
void PrepareConsoleText();

// The number of processes attached to this program's console, counted up to 2. A count of
// 0 or 1 means the console is the program's own (it was opened for it, for example when files
// were dropped on it), 2 that something else, such as a shell, a pipe or a CI runner, uses it.
int ConsoleProcessCount();

// Wait for Enter at the end only in a console of its own, so that its lines can be read
// before the window closes; never from a shell or a pipe.
constexpr bool PauseAtEnd(int consoleProcessCount) {
    return consoleProcessCount <= 1;
}

} // namespace varnet::platform
