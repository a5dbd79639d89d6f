#pragma once
// The system's own wording for a Windows error code, as UTF-8 for messages.

#include <string>

namespace varnet::platform {

// The system message for the error code, without its line break; the code itself when the
// system has no text for it.
std::string SystemMessage(unsigned long errorCode);

// "Die Datei "name" <what>: <system message>"
std::string DescribeFileError(const std::string& what, const std::string& name,
                              unsigned long errorCode);

} // namespace varnet::platform
