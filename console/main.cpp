// Tembrix: the console converter.

#include "console/tembrix_app.h"
#include "platform/console.h"

#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Small blocks go straight back to the heap when freed. A conversion frees millions of
    // them (the existing PDF it checks before replacing it, then the bill), and glibc would
    // otherwise merge them all in one long pass at the next large allocation.
    mallopt(M_MXFAST, 0);
#endif
    // Whether the console is our own is decided before any argument is read.
    const int consoleProcessCount = varnet::platform::ConsoleProcessCount();
    varnet::platform::PrepareConsoleText();
    return varnet::RunTembrix(varnet::platform::CommandLineArguments(argc, argv), std::cout,
                              std::cerr, std::cin, consoleProcessCount);
}
