// The Windows console: wide-character arguments, UTF-8 output and the console's process list.
#include "platform/console.h"

#include "platform/text_codec.h"

// <windows.h> must come before the other Windows headers.
#include <windows.h>

#include <shellapi.h>

namespace varnet::platform {

std::vector<std::u16string> CommandLineArguments(int argc, char** argv) {
    std::vector<std::u16string> args;
    // argv holds the arguments in the ANSI code page, which may lose characters of file
    // names; the wide command line holds them all.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        for (int i = 1; i < count; ++i) {
            const std::wstring_view arg(wide[i]);
            args.emplace_back(arg.begin(), arg.end());
        }
        LocalFree(wide);
        return args;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        auto decoded = DecodeWithCodePage(
            std::span(reinterpret_cast<const std::uint8_t*>(arg.data()), arg.size()),
            static_cast<int>(GetACP()));
        args.push_back(decoded ? *decoded : Utf8ToUtf16(arg));
    }
    return args;
}

void PrepareConsoleText() {
    // The program writes UTF-8; a console window shows it when set to that code page.
    SetConsoleOutputCP(CP_UTF8);
}

int ConsoleProcessCount() {
    DWORD ids[2] = {};
    const DWORD count = GetConsoleProcessList(ids, 2);
    return count > 2 ? 2 : static_cast<int>(count);
}

} // namespace varnet::platform
