#pragma once
// What reading a bid takes from a PDF form, taken out with qpdf: the fields with their values
// and the one embedded file. The only code that includes qpdf's headers, which do not compile
// with clang in C++20; so it is compiled as C++17, this header keeps to that, and texts are
// UTF-8 as qpdf gives them.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace varnet {

// One field as saved: its full name (names joined with dots down the tree), its value (a
// text, a name without its slash, or a number written out as in the file) and the position
// our form writer stored on it (empty for other fields).
struct TPdfFormFieldText {
    std::string Name;
    std::string Value;
    std::string PositionOZ;
};

struct TPdfFormContent {
    std::vector<TPdfFormFieldText> Fields; // in the order of the form's field list
    std::size_t EmbeddedFileCount = 0;
    // Of the only embedded file; read only when there is one and a field names a position.
    std::string BillName;
    std::vector<std::uint8_t> BillBytes;
    std::string StoredChecksum; // the 16 bytes of MD5 the file's parameters give, or empty
    std::size_t StoredSize = 0;
};

// Why a PDF could not be read.
class TPdfReadFailure : public std::exception {
  public:
    explicit TPdfReadFailure(bool passwordProtected) : FPasswordProtected(passwordProtected) {}
    bool PasswordProtected() const { return FPasswordProtected; }
    const char* what() const noexcept override { return "PDF not readable"; }

  private:
    bool FPasswordProtected;
};

// Reads the form's fields and its embedded file from the bytes; name is only for qpdf. Throws
// TPdfReadFailure when the bytes are no readable PDF, are protected by a password, or break
// while their objects are walked.
TPdfFormContent ReadPdfForm(const std::string& name, const std::uint8_t* data, std::size_t size);

// Walks the field tree under /AcroForm alone, as ReadPdfForm names and values the fields,
// and gives each field to visit until visit answers false. Throws TPdfReadFailure as above.
void ScanPdfFormFields(const std::string& name, const std::uint8_t* data, std::size_t size,
                       const std::function<bool(const TPdfFormFieldText&)>& visit);

} // namespace varnet
