/*
 * Turns UTF-16 messages into the narrow text std::runtime_error holds.
 */
#include "model/errors.h"

#include "model/text_util.h"

namespace varnet {

Error::Error(std::u16string_view message) : std::runtime_error(ToUtf8(message)) {}

} // namespace varnet
