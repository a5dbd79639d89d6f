// Files through the Win32 API: share modes decide who else may use a file while we read it.
#include "platform/file_io.h"

#include "platform/file_targets.h"
#include "platform/text_codec.h"
#include "platform/windows/owned_handle.h"
#include "platform/windows/remove_on_interrupt.h"
#include "platform/windows/system_path.h"
#include "platform/windows/windows_error.h"

#include <windows.h>
// <windows.h> names ReplaceFileW "ReplaceFile"; ours is the one declared in file_io.h.
#undef ReplaceFile

#include <algorithm>
#include <cstdio>
#include <string>

namespace varnet::platform {

namespace {
// Writes all bytes; false with GetLastError set when the system refuses.
bool WriteAll(HANDLE h, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return true;
}

FileError WriteError(const std::string& name, DWORD code) {
    return FileError(DescribeFileError("kann nicht geschrieben werden", name, code));
}

// Passes the bytes straight on to the open temporary file.
class FileSink : public TByteSink {
  public:
    FileSink(HANDLE h, const std::string& name) : FHandle(h), FName(name) {}
    void Write(std::span<const std::uint8_t> bytes) override {
        if (!WriteAll(FHandle, bytes)) throw WriteError(FName, GetLastError());
    }

  private:
    HANDLE FHandle;
    const std::string& FName; // the target's name, for messages; outlives the sink
};

// A hidden name beside the target that is no longer than the target's own name (a name at
// the length limit must still work): "." and the name's start, then eight hex digits.
// Names shorter than nine characters get nine.
std::wstring TemporaryName(const std::wstring& name, unsigned long long number) {
    constexpr std::size_t kDigits = 8;
    std::size_t keep = name.size() > kDigits + 1 ? name.size() - kDigits - 1 : 0;
    // Never cut a surrogate pair in two.
    if (keep > 0 && name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
    wchar_t digits[kDigits + 1];
    std::swprintf(digits, kDigits + 1, L"%08llx", number & 0xFFFFFFFFull);
    return L"." + name.substr(0, keep) + digits;
}
} // namespace

std::filesystem::path ToPath(std::u16string_view fileName) {
    return std::filesystem::path(Wide(fileName));
}

std::u16string FromPath(const std::filesystem::path& path) {
    const std::wstring& w = path.native();
    return std::u16string(w.begin(), w.end());
}

std::vector<std::uint8_t> ReadFileDenyWriters(std::u16string_view fileName, std::size_t maxBytes) {
    const std::string name = Utf16ToUtf8(fileName);
    // FILE_SHARE_READ only: another program may read the file meanwhile, but none may write it,
    // and a program that holds it open for writing makes this open fail.
    Handle f(CreateFileW(LongPathForm(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                         nullptr));
    if (!f.ok())
        throw FileError(DescribeFileError("kann nicht geöffnet werden", name, GetLastError()));

    std::vector<std::uint8_t> data;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(f.h, &size) && size.QuadPart > 0)
        data.reserve(std::min<std::size_t>(maxBytes, static_cast<std::size_t>(size.QuadPart)));
    std::uint8_t buf[65536];
    while (data.size() < maxBytes) {
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(sizeof buf, maxBytes - data.size()));
        DWORD got = 0;
        if (!ReadFile(f.h, buf, want, &got, nullptr))
            throw FileError(DescribeFileError("kann nicht gelesen werden", name, GetLastError()));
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
    // The long form, so that neither the target nor the temporary file beside it meets the
    // system's 260-character limit.
    const std::filesystem::path target(LongPathForm(fileName));
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = L".";
    // A device name would be written through the long form as a file no ordinary program can
    // remove; a folder or a device already there would be replaced.
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (IsWindowsDeviceName(fileName) ||
        (existing != INVALID_FILE_ATTRIBUTES &&
         (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0))
        throw FileCreateError(NotARegularFileMessage(name));

    // A new file beside the target, with a name no other writer uses.
    std::wstring tmpName;
    Handle f(INVALID_HANDLE_VALUE);
    DWORD err = ERROR_FILE_EXISTS;
    const unsigned long long seed =
        GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
    for (unsigned attempt = 0; attempt < 100 && !f.ok(); ++attempt) {
        tmpName = (folder / TemporaryName(target.filename().wstring(),
                                          (seed ^ (seed >> 32)) + attempt * 7919u))
                      .wstring();
        // Shared for deletion only, so that a console event can remove it while it is written.
        f.h = CreateFileW(tmpName.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!f.ok()) {
            err = GetLastError();
            if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
        }
    }
    if (!f.ok()) throw FileCreateError(DescribeFileError("kann nicht erstellt werden", name, err));
    const TRemoveOnInterrupt removeOnInterrupt(tmpName);

    // Every way out but the move removes the half-written file.
    try {
        FileSink sink(f.h, name);
        writeContent(sink);
        if (!FlushFileBuffers(f.h)) throw WriteError(name, GetLastError());
        const HANDLE h = f.h;
        f.h = INVALID_HANDLE_VALUE;
        if (!CloseHandle(h)) throw WriteError(name, GetLastError());
    } catch (...) {
        if (f.ok()) CloseHandle(f.h);
        f.h = INVALID_HANDLE_VALUE;
        DeleteFileW(tmpName.c_str());
        throw;
    }

    // A target held open by another program (a PDF viewer) refuses the replacement; the old
    // file then stays as it was.
    if (!MoveFileExW(tmpName.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        err = GetLastError();
        DeleteFileW(tmpName.c_str());
        // The temporary file was created, so the folder takes files: a refusal here comes
        // from the target itself, typically held open by a PDF viewer.
        if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION ||
            err == ERROR_ACCESS_DENIED)
            throw FileInUseError(DescribeFileError("kann nicht erstellt werden", name, err));
        throw FileCreateError(DescribeFileError("kann nicht erstellt werden", name, err));
    }
}

} // namespace varnet::platform
