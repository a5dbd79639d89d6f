#pragma once
// Removes a half-written file when the console is closed or Ctrl+C / Ctrl+Break ends the
// program, so that no hidden temporary file is left behind.

#include <string>

namespace varnet::platform {

// While an object lives, those console events first mark the named file for deletion (it
// goes when the program's last handle to it closes, so it must be opened with
// FILE_SHARE_DELETE), then end the program as before. Objects of several threads that write
// at the same time are all served, up to kMaxConcurrentFileWrites at once; beyond that an
// object registers nothing.
class TRemoveOnInterrupt {
  public:
    explicit TRemoveOnInterrupt(const std::wstring& path);
    ~TRemoveOnInterrupt();
    TRemoveOnInterrupt(const TRemoveOnInterrupt&) = delete;
    TRemoveOnInterrupt& operator=(const TRemoveOnInterrupt&) = delete;

  private:
    std::wstring FPath; // the console's handler thread reads it through the object's slot
    int FSlot = -1;     // -1: not registered
};

} // namespace varnet::platform
