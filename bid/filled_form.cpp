/*
 * Reads a saved form back into its embedded bill and field values, and tells whether a PDF holds
 * typed values. ReadFilledForm collects the fields and accepts the file only with exactly one
 * embedded file, at least one position field and a bill whose checksum and size match.
 * HoldsTypedValues asks a smaller question: it skips a file unchanged since it was written, scans
 * fields only as far as needed and turns standard exceptions into false.
 */
#include "bid/filled_form.h"

#include "bid/pdf_form_file.h"
#include "model/errors.h"
#include "model/text_util.h"
#include "pdf/md5_digest.h"
#include "pdf/written_checksum.h"
#include "platform/file_io.h"

namespace varnet {

namespace {

std::u16string Quoted(std::u16string_view fileName) {
    return u"\u201E" + std::u16string(fileName) + u"\u201C";
}

Error Unreadable(std::u16string_view fileName, const TPdfReadFailure& failure) {
    if (failure.PasswordProtected())
        return Error(u"Die Datei " + Quoted(fileName) +
                     u" ist mit einem Kennwort gesch\u00FCtzt und kann nicht gelesen werden.");
    return Error(u"Die Datei " + Quoted(fileName) + u" ist keine lesbare PDF-Datei.");
}

std::u16string NotOurs(std::u16string_view fileName) {
    return u"Die Datei " + Quoted(fileName) +
           u" ist kein ausf\u00FCllbares PDF von Varnet (kein eingebettetes Leistungsverzeichnis).";
}

TFormValue ValueOf(const TPdfFormFieldText& field) {
    return TFormValue{FromUtf8(field.Name), FromUtf8(field.Value), FromUtf8(field.PositionOZ)};
}

// Blanks alone count as nothing typed; apart from the two bidder fields, a field needs a position
// and one of the four prefixes.
bool IsTypedField(const TFormValue& f) {
    if (Trim(f.Value).empty()) return false;
    if (f.Name == u"Bieter" || f.Name == u"Anschrift") return true;
    if (f.PositionOZ.empty()) return false;
    return f.Name.starts_with(u"EP_") || f.Name.starts_with(u"Menge_") ||
           f.Name.starts_with(u"ZS_") || f.Name.starts_with(u"Bieterangabe_");
}

} // namespace

TFilledForm ReadFilledForm(std::u16string_view fileName) {
    return ReadFilledForm(fileName, platform::ReadFileDenyWriters(fileName));
}

TFilledForm ReadFilledForm(std::u16string_view fileName, std::span<const std::uint8_t> bytes) {
    // Messages name the file without its folder.
    const std::u16string name = platform::FromPath(platform::ToPath(fileName).filename());
    TPdfFormContent content;
    try {
        content = ReadPdfForm(ToUtf8(name), bytes.data(), bytes.size());
    } catch (const TPdfReadFailure& failure) {
        throw Unreadable(name, failure);
    }
    TFilledForm result;
    result.Fields.reserve(content.Fields.size());
    bool positionFields = false;
    for (const TPdfFormFieldText& field : content.Fields) {
        result.Fields.push_back(ValueOf(field));
        positionFields = positionFields || !result.Fields.back().PositionOZ.empty();
    }
    if (content.EmbeddedFileCount != 1 || !positionFields) throw Error(NotOurs(name));
    result.BillName = FromUtf8(content.BillName);
    // The bytes are moved, not copied, so the checks below must use result.BillBytes;
    // content.BillBytes is spent.
    result.BillBytes = std::move(content.BillBytes);
    // The checksum our writer stored; a bill exchanged or edited afterwards breaks it.
    const auto digest = Md5Digest(result.BillBytes);
    // The digest copied byte by byte into a string, so that it can be compared with
    // StoredChecksum.
    const std::string computed(digest.begin(), digest.end());
    if (content.StoredChecksum != computed || content.StoredSize != result.BillBytes.size())
        throw Error(u"Das in " + Quoted(name) +
                    u" eingebettete Leistungsverzeichnis wurde ver\u00E4ndert "
                    u"(Pr\u00FCfsumme stimmt nicht).");
    if (result.BillName.empty()) throw Error(NotOurs(name));
    return result;
}

bool HoldsTypedValues(std::u16string_view fileName) {
    try {
        const std::vector<std::uint8_t> bytes = platform::ReadFileDenyWriters(fileName);
        // A form as we wrote it is known at once; walking the fields of a large one with qpdf
        // takes seconds and gigabytes.
        if (IsUnchangedSinceWritten(bytes)) return false;
        // Asked before every conversion whose PDF exists already, so only until both are seen.
        bool positionField = false;
        bool typedField = false;
        // Returning false ends the scan; that happens once both flags are set, in whichever fields
        // they turned up.
        ScanPdfFormFields(ToUtf8(fileName), bytes.data(), bytes.size(),
                          [&](const TPdfFormFieldText& text) {
                              const TFormValue field = ValueOf(text);
                              positionField = positionField || !field.PositionOZ.empty();
                              typedField = typedField || IsTypedField(field);
                              return !(positionField && typedField);
                          });
        // A filled bidder field alone does not suffice: some field must also belong to a position,
        // the same mark ReadFilledForm asks of a form.
        return positionField && typedField;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace varnet
