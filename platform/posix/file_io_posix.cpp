#include "platform/file_io.h"

#include "platform/file_targets.h"
#include "platform/posix/remove_on_interrupt.h"
#include "platform/text_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varnet::platform {

namespace {
// "Die Datei "x" kann nicht ... werden: <the system's reason>"
std::string Describe(const std::string& what, const std::string& name, int err) {
    return "Die Datei \"" + name + "\" " + what + ": " + std::strerror(err);
}

// Closes the descriptor on every path.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

FileError WriteError(const std::string& name, int err) {
    return FileError(Describe("kann nicht geschrieben werden", name, err));
}

// Passes the bytes straight on to the open temporary file.
class FileSink : public TByteSink {
  public:
    FileSink(int fd, const std::string& name) : FFd(fd), FName(name) {}
    void Write(std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(FFd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw WriteError(FName, errno);
            }
            done += static_cast<std::size_t>(n);
        }
    }

  private:
    int FFd;
    const std::string& FName; // the target's name, for messages; outlives the sink
};

// A hidden name beside the target that is no longer than the target's own name (a name at
// the file system's length limit must still work): "." and the name's start, with the six
// characters mkstemp fills in for the rest. Names shorter than seven bytes get seven.
std::string TemporaryTemplate(const std::filesystem::path& folder, const std::string& name) {
    constexpr std::size_t kRandom = 6;
    std::size_t keep = name.size() > kRandom + 1 ? name.size() - kRandom - 1 : 0;
    // Never cut a UTF-8 sequence in two.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return (folder / ("." + name.substr(0, keep) + std::string(kRandom, 'X'))).string();
}
// The umask can only be read by setting it. Done once: threads that did so at the same time
// could leave the process with a umask of 0.
mode_t ProcessUmask() {
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}
} // namespace

std::filesystem::path ToPath(std::u16string_view fileName) {
    return std::filesystem::path(Utf16ToUtf8(fileName));
}

std::u16string FromPath(const std::filesystem::path& path) {
    return Utf8ToUtf16(path.native());
}

std::vector<std::uint8_t> ReadFileDenyWriters(std::u16string_view fileName, std::size_t maxBytes) {
    const std::string name = Utf16ToUtf8(fileName);
    Fd f(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.fd < 0) throw FileError(Describe("kann nicht geöffnet werden", name, errno));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        throw FileError(Describe("kann nicht gelesen werden", name, errno));
    if (S_ISDIR(st.st_mode)) throw FileError(Describe("kann nicht gelesen werden", name, EISDIR));

    std::vector<std::uint8_t> data;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(std::min<std::size_t>(maxBytes, static_cast<std::size_t>(st.st_size)));
    std::uint8_t buf[65536];
    while (data.size() < maxBytes) {
        const std::size_t want = std::min<std::size_t>(sizeof buf, maxBytes - data.size());
        const ssize_t got = ::read(f.fd, buf, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(Describe("kann nicht gelesen werden", name, errno));
        }
        if (got == 0) break;
        data.insert(data.end(), buf, buf + got);
    }
    return data;
}

void ReplaceFile(std::u16string_view fileName, const std::vector<std::uint8_t>& bytes) {
    ReplaceFileStreamed(fileName, [&bytes](TByteSink& sink) { sink.Write(bytes); });
}

void ReplaceFileStreamed(std::u16string_view fileName,
                         const std::function<void(TByteSink&)>& writeContent) {
    const std::string name = Utf16ToUtf8(fileName);
    const std::filesystem::path target(name);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // Renaming over a device node or a pipe would replace it with a regular file.
    struct stat existing {};
    if (::stat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        throw FileCreateError(NotARegularFileMessage(name));
    const std::string tmpl = TemporaryTemplate(folder, target.filename().string());
    std::vector<char> tmpName(tmpl.begin(), tmpl.end());
    tmpName.push_back('\0');

    Fd f(::mkstemp(tmpName.data()));
    if (f.fd < 0) throw FileCreateError(Describe("kann nicht erstellt werden", name, errno));
    const TRemoveOnInterrupt removeOnInterrupt(tmpName.data());
    // Every way out but the rename removes the half-written file.
    try {
        FileSink sink(f.fd, name);
        writeContent(sink);
        if (::fsync(f.fd) != 0) throw WriteError(name, errno);
        // mkstemp creates 0600; a report is an ordinary document, readable as the umask allows.
        ::fchmod(f.fd, 0666 & ~ProcessUmask());
        const int fd = f.fd;
        f.fd = -1;
        if (::close(fd) != 0) throw WriteError(name, errno);
    } catch (...) {
        if (f.fd >= 0) ::close(f.fd);
        f.fd = -1;
        ::unlink(tmpName.data());
        throw;
    }
    if (::rename(tmpName.data(), name.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpName.data());
        throw FileCreateError(Describe("kann nicht erstellt werden", name, err));
    }
}

} // namespace varnet::platform
