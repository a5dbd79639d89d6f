#pragma once
// The XML parser's knowledge of Windows code pages (windows-1250 to windows-1258, cp850, ...).

namespace varnet::platform {

// Makes XML files that declare a Windows code page readable. Where the XML parser decodes them
// itself (through iconv) this does nothing; on Windows it registers decoders built on the
// system's code pages. Call before parsing; calling it again does nothing.
void RegisterXmlCodePages();

} // namespace varnet::platform
