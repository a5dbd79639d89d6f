// libxml2 on Linux decodes every code page through glibc's iconv itself.
#include "platform/xml_code_pages.h"

namespace varnet::platform {

void RegisterXmlCodePages() {}

} // namespace varnet::platform
