#include "platform/posix/remove_on_interrupt.h"

#include "platform/file_io.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace varnet::platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// A slot's value while the handler removes its file; the owner waits before it lets go.
const char kRemovingMark = 0;
const char* const kRemoving = &kRemovingMark;

static_assert(std::atomic<const char*>::is_always_lock_free, "the signal handler needs them so");

// The only process-wide state here, because a signal handler can reach nothing else:
// - gSlots: the names of the files to remove, one slot for each registered object (nullptr:
//   free); the object owns the name and clears its slot before the name goes;
// - gPreviousActions: what each signal did before, written only while no handler of ours is
//   installed, restored before the signal is raised again;
// - gRegistered (guarded by gInstallLock): how many objects hold a slot; the first installs
//   the handler, the last restores what was there before.
std::atomic<const char*> gSlots[kMaxConcurrentFileWrites];
struct sigaction gPreviousActions[kSignalCount];
std::mutex gInstallLock;
int gRegistered = 0;

// Only async-signal-safe calls and lock-free atomics: unlink, sigaction, raise.
extern "C" void RemovePendingFiles(int sig) {
    for (auto& slot : gSlots) {
        const char* name = slot.load();
        if (name == nullptr || name == kRemoving || !slot.compare_exchange_strong(name, kRemoving))
            continue;
        ::unlink(name);
        slot.store(name);
    }
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig) ::sigaction(sig, &gPreviousActions[i], nullptr);
    // Delivered with the previous action as soon as this handler returns.
    ::raise(sig);
}

bool IsIgnored(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

void InstallHandler() {
    struct sigaction ours {};
    ours.sa_handler = &RemovePendingFiles;
    sigemptyset(&ours.sa_mask);
    for (int sig : kSignals)
        sigaddset(&ours.sa_mask, sig); // one removal at a time
    for (int i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], nullptr, &gPreviousActions[i]);
        if (!IsIgnored(gPreviousActions[i])) ::sigaction(kSignals[i], &ours, nullptr);
    }
}

void RestoreHandlers() {
    for (int i = 0; i < kSignalCount; ++i)
        if (!IsIgnored(gPreviousActions[i]))
            ::sigaction(kSignals[i], &gPreviousActions[i], nullptr);
}

} // namespace

TRemoveOnInterrupt::TRemoveOnInterrupt(const char* path) : FPath(path) {
    for (int i = 0; i < kMaxConcurrentFileWrites && FSlot < 0; ++i) {
        const char* expected = nullptr;
        if (gSlots[i].compare_exchange_strong(expected, FPath.c_str())) FSlot = i;
    }
    if (FSlot < 0) return;
    const std::lock_guard<std::mutex> lock(gInstallLock);
    if (gRegistered++ == 0) InstallHandler();
}

TRemoveOnInterrupt::~TRemoveOnInterrupt() {
    if (FSlot < 0) return;
    // The handler may be removing the file right now: the name must outlive that.
    for (;;) {
        const char* expected = FPath.c_str();
        if (gSlots[FSlot].compare_exchange_strong(expected, nullptr)) break;
        std::this_thread::yield();
    }
    const std::lock_guard<std::mutex> lock(gInstallLock);
    if (--gRegistered == 0) RestoreHandlers();
}

} // namespace varnet::platform
