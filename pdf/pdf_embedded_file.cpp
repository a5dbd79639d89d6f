#include "pdf/pdf_embedded_file.h"

#include "pdf/md5_digest.h"
#include "pdf/zlib_buffer.h"

namespace varnet {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, std::uint8_t b) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

} // namespace

std::string PdfHexText(std::u16string_view s) {
    std::string out = "<FEFF";
    for (char16_t c : s) {
        AppendHexByte(out, static_cast<std::uint8_t>(c >> 8));
        AppendHexByte(out, static_cast<std::uint8_t>(c & 0xFF));
    }
    out += '>';
    return out;
}

std::string EmbeddedFilesNames(const TPdfEmbeddedFile& file, std::int64_t filespec) {
    return " /Names << /EmbeddedFiles << /Names [" + PdfHexText(file.Name) + " " +
           std::to_string(filespec) + " 0 R] >> >>";
}

std::string EmbeddedFileSpec(const TPdfEmbeddedFile& file, std::int64_t stream) {
    const std::string ref = std::to_string(stream) + " 0 R";
    std::string s = "<< /Type /Filespec /F (" + PdfEscape(file.Name) + ") /UF " +
                    PdfHexText(file.Name) + " /EF << /F " + ref + " /UF " + ref + " >>";
    if (!file.Description.empty()) s += " /Desc " + PdfHexText(file.Description);
    s += " /AFRelationship /Source >>";
    return s;
}

std::vector<std::uint8_t> EmbeddedFileStream(const TPdfEmbeddedFile& file) {
    const std::vector<std::uint8_t> z = ZCompress(file.Data);
    std::string checksum;
    for (std::uint8_t b : Md5Digest(file.Data))
        AppendHexByte(checksum, b);
    const std::string head = "<< /Type /EmbeddedFile /Params << /Size " +
                             std::to_string(file.Data.size()) + " /CheckSum <" + checksum +
                             "> >> /Filter /FlateDecode /Length " + std::to_string(z.size()) +
                             " >>\nstream\n";
    std::vector<std::uint8_t> out(head.begin(), head.end());
    out.insert(out.end(), z.begin(), z.end());
    const std::string_view tail = "\nendstream";
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

} // namespace varnet
