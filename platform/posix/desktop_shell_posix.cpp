#include "platform/desktop_shell.h"

#include "platform/file_io.h"
#include "platform/text_codec.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace varnet::platform {

namespace {
constexpr const char* ShowItemsTimeoutMs = "3000";

// A program on the search path; the desktop tools of freedesktop.org are optional packages.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs(path);
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Runs the program with these arguments (no shell in between, so a name is never taken for
// a command) and waits for it. Its standard output is returned in output when asked for;
// -1 when it could not be started, else its exit code.
int Run(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (output && pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        close(pipeFds[1]);
        if (spawned == 0) {
            char buf[512];
            ssize_t n = 0;
            while ((n = read(pipeFds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
                if (n > 0) output->append(buf, static_cast<std::size_t>(n));
        }
        close(pipeFds[0]);
    }
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TrimLine(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The desktop's default program for the target, asked of xdg-mime. True when there is one,
// and when xdg-mime is not there to ask (xdg-open then decides on its own).
bool HasDefaultProgram(const std::string& target, bool isLink) {
    if (!OnPath("xdg-mime")) return true;
    std::string type;
    if (isLink) {
        std::string scheme = target.substr(0, target.find(':'));
        for (char& c : scheme)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        type = "x-scheme-handler/" + scheme;
    } else {
        if (Run({"xdg-mime", "query", "filetype", target}, &type) != 0) return true;
        type = TrimLine(type);
        if (type.empty()) return true;
    }
    std::string program;
    if (Run({"xdg-mime", "query", "default", type}, &program) != 0) return true;
    return !TrimLine(program).empty();
}

std::string AbsoluteUtf8(std::u16string_view fileName) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(ToPath(fileName), ec);
    if (ec) path = ToPath(fileName);
    return path.lexically_normal().string();
}

// A file URL; everything but unreserved characters and "/" percent-encoded, also the comma,
// which dbus-send would take as a separator of array elements.
std::string FileUrl(const std::string& absolutePath) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : absolutePath) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

class TPosixDesktopShell final : public TDesktopShell {
  public:
    bool Open(std::u16string_view target) override {
        const bool isLink = IsShellLink(target);
        const std::string arg = isLink ? Utf16ToUtf8(target) : AbsoluteUtf8(target);
        if (!OnPath("xdg-open") || !HasDefaultProgram(arg, isLink)) return false;
        // xdg-open may wait for the program it starts; a shell in the background lets it.
        // The target is the shell's argument $1, never part of its command text.
        return Run({"/bin/sh", "-c", "xdg-open \"$1\" >/dev/null 2>&1 &", "sh", arg}) == 0;
    }

    bool ShowInFolder(std::u16string_view fileName) override {
        const std::string path = AbsoluteUtf8(fileName);
        // The freedesktop file manager interface; most file managers answer it.
        if (OnPath("dbus-send") &&
            Run({"dbus-send", "--session", "--print-reply",
                 std::string("--reply-timeout=") + ShowItemsTimeoutMs,
                 "--dest=org.freedesktop.FileManager1", "--type=method_call",
                 "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                 "array:string:" + FileUrl(path), "string:"}) == 0)
            return true;
        return Open(FromPath(std::filesystem::path(path).parent_path()));
    }
};
} // namespace

std::unique_ptr<TDesktopShell> MakeDesktopShell() {
    return std::make_unique<TPosixDesktopShell>();
}

} // namespace varnet::platform
