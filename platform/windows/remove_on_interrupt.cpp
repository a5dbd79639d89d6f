#include "platform/windows/remove_on_interrupt.h"

#include "platform/file_io.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace varnet::platform {

namespace {

// A slot's value while the handler removes its file; the owner waits before it lets go.
const wchar_t kRemovingMark = 0;
const wchar_t* const kRemoving = &kRemovingMark;

// The only process-wide state here, because the console's handler thread can reach nothing
// else:
// - gSlots: the names of the files to remove, one slot for each registered object (nullptr:
//   free); the object owns the name and clears its slot before the name goes;
// - gRegistered (guarded by gInstallLock): how many objects hold a slot; the first adds the
//   handler, the last takes it away.
std::atomic<const wchar_t*> gSlots[kMaxConcurrentFileWrites];
std::mutex gInstallLock;
int gRegistered = 0;

BOOL WINAPI RemovePendingFiles(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        for (auto& slot : gSlots) {
            const wchar_t* name = slot.load();
            if (name == nullptr || name == kRemoving ||
                !slot.compare_exchange_strong(name, kRemoving))
                continue;
            DeleteFileW(name);
            slot.store(name);
        }
        break;
    default:
        break;
    }
    return FALSE; // the next handler, normally the one that ends the program
}

} // namespace

TRemoveOnInterrupt::TRemoveOnInterrupt(const std::wstring& path) : FPath(path) {
    for (int i = 0; i < kMaxConcurrentFileWrites && FSlot < 0; ++i) {
        const wchar_t* expected = nullptr;
        if (gSlots[i].compare_exchange_strong(expected, FPath.c_str())) FSlot = i;
    }
    if (FSlot < 0) return;
    const std::lock_guard<std::mutex> lock(gInstallLock);
    if (gRegistered++ == 0) SetConsoleCtrlHandler(&RemovePendingFiles, TRUE);
}

TRemoveOnInterrupt::~TRemoveOnInterrupt() {
    if (FSlot < 0) return;
    // The handler may be removing the file right now: the name must outlive that.
    for (;;) {
        const wchar_t* expected = FPath.c_str();
        if (gSlots[FSlot].compare_exchange_strong(expected, nullptr)) break;
        std::this_thread::yield();
    }
    const std::lock_guard<std::mutex> lock(gInstallLock);
    if (--gRegistered == 0) SetConsoleCtrlHandler(&RemovePendingFiles, FALSE);
}

} // namespace varnet::platform
