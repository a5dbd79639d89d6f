/*
 * Turns one attachment into PDF syntax. The constructor hashes and compresses the data once; the
 * functions then format those stored results around object numbers the caller has reserved, and
 * the caller writes the compressed bytes itself.
 */
#include "pdf/pdf_embedded_file.h"

#include "pdf/md5_digest.h"
#include "pdf/zlib_buffer.h"

namespace varnet {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, std::uint8_t b) {
    // Both digits are written even below 16, so 0x0A gives "0A" and later digits keep their
    // pairing.
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

} // namespace

std::string PdfHexText(std::u16string_view s) {
    std::string out = "<FEFF";
    for (char16_t c : s) {
        // High byte first, as FEFF announces; surrogates pass through unit by unit, so U+1F600
        // becomes D83DDE00.
        AppendHexByte(out, static_cast<std::uint8_t>(c >> 8));
        AppendHexByte(out, static_cast<std::uint8_t>(c & 0xFF));
    }
    out += '>';
    return out;
}

std::string EmbeddedFilesNames(const TPdfEmbeddedFile& file, std::int64_t filespec) {
    return " /EmbeddedFiles << /Names [" + PdfHexText(file.Name) + " " + std::to_string(filespec) +
           " 0 R] >>";
}

std::string EmbeddedFileSpec(const TPdfEmbeddedFile& file, std::int64_t stream) {
    const std::string ref = std::to_string(stream) + " 0 R";
    // PdfEscape reduces /F to Windows-1252, so /UF carries the full name; both /EF keys share one
    // stream.
    std::string s = "<< /Type /Filespec /F (" + PdfEscape(file.Name) + ") /UF " +
                    PdfHexText(file.Name) + " /EF << /F " + ref + " /UF " + ref + " >>";
    if (!file.Description.empty()) s += " /Desc " + PdfHexText(file.Description);
    s += " /AFRelationship /Source >>";
    return s;
}

TPdfEmbeddedFile::TPdfEmbeddedFile(std::u16string name, std::u16string description,
                                   std::span<const std::uint8_t> data)
    : Name(std::move(name)), Description(std::move(description)), Size(data.size()),
      CheckSum(Md5Digest(data)), Compressed(ZCompress(data)) {}

std::string EmbeddedFileStreamHead(const TPdfEmbeddedFile& file) {
    std::string checksum;
    for (std::uint8_t b : file.CheckSum)
        AppendHexByte(checksum, b);
    // /Size and /CheckSum describe the data before compression, /Length the compressed bytes that
    // follow.
    return "<< /Type /EmbeddedFile /Params << /Size " + std::to_string(file.Size) + " /CheckSum <" +
           checksum + "> >> /Filter /FlateDecode /Length " +
           std::to_string(file.Compressed.size()) + " >>\nstream\n";
}

} // namespace varnet
