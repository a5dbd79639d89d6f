// Tembrix: the console converter.

#include "console/tembrix_app.h"
#include "platform/console.h"
#include "platform/heap_setup.h"

#include <iostream>

int main(int argc, char** argv) {
    varnet::platform::PrepareHeap(argv);
    // Whether the console is our own is decided before any argument is read.
    const int consoleProcessCount = varnet::platform::ConsoleProcessCount();
    varnet::platform::PrepareConsoleText();
    return varnet::RunTembrix(varnet::platform::CommandLineArguments(argc, argv), std::cout,
                              std::cerr, std::cin, consoleProcessCount);
}
