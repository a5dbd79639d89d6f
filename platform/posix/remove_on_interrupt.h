#pragma once
// Removes a half-written file when the program is ended by Ctrl+C (SIGINT), SIGTERM or a
// closed terminal (SIGHUP), so that no hidden temporary file is left behind.

#include <csignal>

namespace varnet::platform {

// While an object lives, those signals first remove the named file, then take the effect
// they had before (normally ending the program). A signal set to be ignored stays ignored.
// One file at a time: while one is registered, a second object (another thread writing)
// registers nothing and its file is not removed on a signal.
class TRemoveOnInterrupt {
  public:
    explicit TRemoveOnInterrupt(const char* path);
    ~TRemoveOnInterrupt();
    TRemoveOnInterrupt(const TRemoveOnInterrupt&) = delete;
    TRemoveOnInterrupt& operator=(const TRemoveOnInterrupt&) = delete;

  private:
    bool FRegistered = false;
};

} // namespace varnet::platform
