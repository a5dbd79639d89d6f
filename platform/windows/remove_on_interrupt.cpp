#include "platform/windows/remove_on_interrupt.h"

#include <windows.h>

#include <atomic>

namespace varnet::platform {

namespace {

// The only process-wide state here, because the console's handler thread can reach nothing
// else. gPendingName is written before the handler is installed and only read by it;
// gSlotTaken tells which object owns it (one at a time).
constexpr std::size_t kMaxPath = 32768;
wchar_t gPendingName[kMaxPath];
std::atomic<bool> gPending{false};
std::atomic_flag gSlotTaken = ATOMIC_FLAG_INIT;

BOOL WINAPI RemovePendingFile(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (gPending.exchange(false)) DeleteFileW(gPendingName);
        break;
    default:
        break;
    }
    return FALSE; // the next handler, normally the one that ends the program
}

} // namespace

TRemoveOnInterrupt::TRemoveOnInterrupt(const std::wstring& path) {
    if (path.size() >= kMaxPath) return;
    if (gSlotTaken.test_and_set()) return;
    FRegistered = true;
    path.copy(gPendingName, path.size());
    gPendingName[path.size()] = L'\0';
    gPending = true;
    SetConsoleCtrlHandler(&RemovePendingFile, TRUE);
}

TRemoveOnInterrupt::~TRemoveOnInterrupt() {
    if (!FRegistered) return;
    gPending = false;
    SetConsoleCtrlHandler(&RemovePendingFile, FALSE);
    gSlotTaken.clear();
}

} // namespace varnet::platform
