#pragma once
// Removes a half-written file when the program is ended by Ctrl+C (SIGINT), SIGTERM or a
// closed terminal (SIGHUP), so that no hidden temporary file is left behind.

#include <csignal>
#include <string>

namespace varnet::platform {

// While an object lives, those signals first remove the named file, then take the effect
// they had before (normally ending the program). A signal set to be ignored stays ignored.
// Objects of several threads that write at the same time are all served, up to
// kMaxConcurrentFileWrites at once; beyond that an object registers nothing.
class TRemoveOnInterrupt {
  public:
    explicit TRemoveOnInterrupt(const char* path);
    ~TRemoveOnInterrupt();
    TRemoveOnInterrupt(const TRemoveOnInterrupt&) = delete;
    TRemoveOnInterrupt& operator=(const TRemoveOnInterrupt&) = delete;

  private:
    std::string FPath; // the signal handler reads it through the object's slot
    int FSlot = -1;    // -1: not registered
};

} // namespace varnet::platform
