// libxml2 for Windows is built without iconv, so it knows no Windows code page by itself.
// Each single-byte code page gets a decoder to UTF-8 built from the system's MultiByteToWideChar.
#include "platform/xml_code_pages.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <windows.h>

#include <array>
#include <mutex>

namespace varnet::platform {

namespace {
using TByteTable = std::array<char16_t, 256>;

TByteTable BuildTable(UINT codePage) {
    TByteTable table{};
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide = 0;
        table[b] = MultiByteToWideChar(codePage, 0, &byte, 1, &wide, 1) == 1
                       ? static_cast<char16_t>(wide)
                       : char16_t(0xFFFD);
    }
    return table;
}

// libxml2's decoder signature has no context, so each code page gets its own function.
// Returns the bytes written; stops early when the output buffer is full.
template <int CodePage>
int DecodeToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    static const TByteTable table = BuildTable(CodePage);
    if (!out || !outlen || !inlen) return -1;
    if (!in) {
        *outlen = 0;
        *inlen = 0;
        return 0;
    }
    const int inMax = *inlen;
    const int outMax = *outlen;
    int i = 0;
    int o = 0;
    for (; i < inMax; ++i) {
        const char16_t c = table[in[i]];
        const int need = c < 0x80 ? 1 : (c < 0x800 ? 2 : 3);
        if (o + need > outMax) break;
        if (need == 1) {
            out[o++] = static_cast<unsigned char>(c);
        } else if (need == 2) {
            out[o++] = static_cast<unsigned char>(0xC0 | (c >> 6));
            out[o++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            out[o++] = static_cast<unsigned char>(0xE0 | (c >> 12));
            out[o++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            out[o++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    *inlen = i;
    *outlen = o;
    return o;
}

struct TXmlCodePage {
    UINT CodePage;
    const char* Name;
    std::array<const char*, 3> Aliases;
    xmlCharEncodingInputFunc Decode;
};

// Single-byte code pages only: a decoder sees arbitrary chunks of the input.
const TXmlCodePage kXmlCodePages[] = {
    {1250, "windows-1250", {"cp1250", "x-cp1250", nullptr}, &DecodeToUtf8<1250>},
    {1251, "windows-1251", {"cp1251", "x-cp1251", nullptr}, &DecodeToUtf8<1251>},
    {1252, "windows-1252", {"cp1252", "x-cp1252", "ansi"}, &DecodeToUtf8<1252>},
    {1253, "windows-1253", {"cp1253", nullptr, nullptr}, &DecodeToUtf8<1253>},
    {1254, "windows-1254", {"cp1254", nullptr, nullptr}, &DecodeToUtf8<1254>},
    {1255, "windows-1255", {"cp1255", nullptr, nullptr}, &DecodeToUtf8<1255>},
    {1256, "windows-1256", {"cp1256", nullptr, nullptr}, &DecodeToUtf8<1256>},
    {1257, "windows-1257", {"cp1257", nullptr, nullptr}, &DecodeToUtf8<1257>},
    {1258, "windows-1258", {"cp1258", nullptr, nullptr}, &DecodeToUtf8<1258>},
    {850, "ibm850", {"cp850", "850", "dos-850"}, &DecodeToUtf8<850>},
    {437, "ibm437", {"cp437", "437", "dos-437"}, &DecodeToUtf8<437>},
    {852, "ibm852", {"cp852", "852", "dos-852"}, &DecodeToUtf8<852>},
    {858, "ibm00858", {"cp858", "858", nullptr}, &DecodeToUtf8<858>},
};

void RegisterAll() {
    xmlInitParser();
    for (const auto& cp : kXmlCodePages) {
        if (!IsValidCodePage(cp.CodePage)) continue;
        // The handler registers itself in libxml2's table, which keeps it for the process.
        if (!xmlNewCharEncodingHandler(cp.Name, cp.Decode, nullptr)) continue;
        for (const char* alias : cp.Aliases)
            if (alias) xmlAddEncodingAlias(cp.Name, alias);
    }
}
} // namespace

void RegisterXmlCodePages() {
    static std::once_flag once;
    std::call_once(once, RegisterAll);
}

} // namespace varnet::platform
