#pragma once
// Checks of a written PDF file's skeleton: cross-reference offsets, startxref, trailer size
// and a form's checksum.

#include "pdf/written_checksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace varnet::test {

// Every cross-reference entry is 20 bytes and points at its object's header line, and
// startxref points at "xref". Returns the /Size of the trailer.
inline int CheckXref(const std::string& pdf) {
    const std::size_t sx = pdf.rfind("startxref\n");
    EXPECT_NE(sx, std::string::npos);
    if (sx == std::string::npos) return -1;
    const std::size_t xref = std::stoull(pdf.substr(sx + 10));
    EXPECT_EQ(pdf.compare(xref, 5, "xref\n"), 0) << "startxref must point at xref";
    std::size_t pos = xref + 5;
    EXPECT_EQ(pdf.compare(pos, 2, "0 "), 0);
    const int count = std::stoi(pdf.substr(pos + 2));
    pos = pdf.find('\n', pos) + 1;
    EXPECT_EQ(pdf.substr(pos, 20), "0000000000 65535 f\r\n");
    for (int n = 1; n < count; ++n) {
        const std::string entry = pdf.substr(pos + 20 * static_cast<std::size_t>(n), 20);
        EXPECT_EQ(entry.substr(10), " 00000 n\r\n") << "entry " << n;
        const std::size_t off = std::stoull(entry.substr(0, 10));
        const std::string header = std::to_string(n) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(off, header.size(), header), 0) << "object " << n;
        EXPECT_TRUE(off == 0 || pdf[off - 1] == '\n') << "object " << n;
    }
    const std::size_t trailer = pos + 20 * static_cast<std::size_t>(count);
    // A form's trailer carries the checksum of all bytes before it.
    const bool form = pdf.find("/AcroForm") != std::string::npos;
    const std::string checksum =
        form ? WrittenChecksumEntry(ContinueWrittenChecksum(
                   0, {reinterpret_cast<const std::uint8_t*>(pdf.data()), trailer}))
             : "";
    const std::string expectedTrailer = "trailer\n<< /Size " + std::to_string(count) +
                                        " /Root 1 0 R /Info 7 0 R " + checksum + ">>\nstartxref\n" +
                                        std::to_string(xref) + "\n%%EOF\n";
    EXPECT_EQ(pdf.substr(trailer), expectedTrailer);
    return count;
}

// The text of object n, from its header line to "endobj".
inline std::string ObjectText(const std::string& pdf, int n) {
    const std::string header = "\n" + std::to_string(n) + " 0 obj\n";
    const std::size_t start = pdf.find(header);
    if (start == std::string::npos) return {};
    const std::size_t end = pdf.find("endobj\n", start);
    return pdf.substr(start + header.size(), end - start - header.size());
}

} // namespace varnet::test
