#pragma once
// Owners of Windows handles: each closes its handle on every path, with the function the
// handle's kind needs.

#include <windows.h>

namespace varnet::platform {

struct TCloseFile {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
struct TCloseSearch {
    void operator()(HANDLE h) const { FindClose(h); }
};

// INVALID_HANDLE_VALUE stands for "nothing held"; h stays public so that a caller can close
// the handle itself when the result of closing matters (a file whose last write may fail).
template <class TClose> struct TOwnedHandle {
    HANDLE h;
    explicit TOwnedHandle(HANDLE handle) : h(handle) {}
    ~TOwnedHandle() {
        if (ok()) TClose{}(h);
    }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

// A file opened with CreateFileW, and a folder search begun with FindFirstFileW.
using Handle = TOwnedHandle<TCloseFile>;
using FindHandle = TOwnedHandle<TCloseSearch>;

} // namespace varnet::platform
