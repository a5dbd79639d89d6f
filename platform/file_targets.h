#pragma once
// Names a report must not be written to.
//
// Windows opens a device, not a file, for names like "NUL", "COM1" or "con.pdf" in any folder:
// writing a report there would either go nowhere or, through the long path form, leave a file
// no ordinary program can remove. The rule is portable so that it is tested everywhere.

#include <string>
#include <string_view>

namespace varnet::platform {

// True when the last component of fileName (after "/", "\\" or a drive colon) is a reserved
// device name: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0–COM9 and LPT0–LPT9 (also with the
// superscript digits ¹²³), in any case, with or without an extension and trailing spaces.
bool IsWindowsDeviceName(std::u16string_view fileName);

// The message for a target that exists but is no ordinary file (a device, a pipe, a folder),
// which a replacement would destroy; name is the target as given, in UTF-8.
std::string NotARegularFileMessage(const std::string& name);

} // namespace varnet::platform
