#include "platform/posix/remove_on_interrupt.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace varnet::platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The only process-wide state here, because a signal handler can reach nothing else. It is
// written while no handler of ours is installed and only read by the handler:
// - gPendingName: the file to remove;
// - gPreviousActions: what each signal did before, restored before the signal is raised again;
// - gPending: whether the handler should remove the file;
// - gSlotTaken: which object owns the above (one at a time).
char gPendingName[PATH_MAX];
struct sigaction gPreviousActions[kSignalCount];
volatile std::sig_atomic_t gPending = 0;
std::atomic_flag gSlotTaken = ATOMIC_FLAG_INIT;

// Only async-signal-safe calls: unlink, sigaction, raise.
extern "C" void RemovePendingFile(int sig) {
    if (gPending) ::unlink(gPendingName);
    gPending = 0;
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig) ::sigaction(sig, &gPreviousActions[i], nullptr);
    // Delivered with the previous action as soon as this handler returns.
    ::raise(sig);
}

bool IsIgnored(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

} // namespace

TRemoveOnInterrupt::TRemoveOnInterrupt(const char* path) {
    if (std::strlen(path) >= sizeof gPendingName) return;
    if (gSlotTaken.test_and_set()) return;
    FRegistered = true;
    std::strcpy(gPendingName, path);
    gPending = 1;
    struct sigaction ours {};
    ours.sa_handler = &RemovePendingFile;
    sigemptyset(&ours.sa_mask);
    for (int sig : kSignals)
        sigaddset(&ours.sa_mask, sig); // one removal at a time
    for (int i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], nullptr, &gPreviousActions[i]);
        if (!IsIgnored(gPreviousActions[i])) ::sigaction(kSignals[i], &ours, nullptr);
    }
}

TRemoveOnInterrupt::~TRemoveOnInterrupt() {
    if (!FRegistered) return;
    gPending = 0;
    for (int i = 0; i < kSignalCount; ++i)
        if (!IsIgnored(gPreviousActions[i]))
            ::sigaction(kSignals[i], &gPreviousActions[i], nullptr);
    gSlotTaken.clear();
}

} // namespace varnet::platform
