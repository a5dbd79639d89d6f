#include "bid/filled_form.h"

#include "model/errors.h"
#include "model/text_util.h"
#include "pdf/md5_digest.h"
#include "pdf/written_checksum.h"
#include "platform/file_io.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>

#include <memory>
#include <set>
#include <stdexcept>

namespace varnet {

namespace {

// The key our form writer stores on each field of a position.
constexpr const char* kPositionKey = "/VarnetOZ";

std::u16string TextOf(QPDFObjectHandle value) {
    if (value.isString()) return FromUtf8(value.getUTF8Value());
    if (value.isName()) return FromUtf8(value.getName().substr(1));
    // Some viewers store what a script computed as a number.
    if (value.isInteger() || value.isReal()) return FromUtf8(value.unparse());
    return u"";
}

std::u16string Quoted(std::u16string_view fileName) {
    return u"\u201E" + std::u16string(fileName) + u"\u201C";
}

// The PDF parsed from memory, so that the file is read once and while writers are kept out.
std::unique_ptr<QPDF> OpenPdf(std::u16string_view fileName, std::span<const std::uint8_t> bytes) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        pdf->processMemoryFile(ToUtf8(fileName).c_str(),
                               reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            throw Error(u"Die Datei " + Quoted(fileName) +
                        u" ist mit einem Kennwort gesch\u00FCtzt und kann nicht gelesen werden.");
        throw Error(u"Die Datei " + Quoted(fileName) + u" ist keine lesbare PDF-Datei.");
    }
    if (pdf->isEncrypted())
        throw Error(u"Die Datei " + Quoted(fileName) +
                    u" ist mit einem Kennwort gesch\u00FCtzt und kann nicht gelesen werden.");
    return pdf;
}

std::u16string NotOurs(std::u16string_view fileName) {
    return u"Die Datei " + Quoted(fileName) +
           u" ist kein ausf\u00FCllbares PDF von Varnet (kein eingebettetes Leistungsverzeichnis).";
}

std::vector<TFormValue> ReadFields(QPDF& pdf) {
    QPDFAcroFormDocumentHelper form(pdf);
    std::vector<TFormValue> fields;
    if (!form.hasAcroForm()) return fields;
    for (QPDFFormFieldObjectHelper& field : form.getFormFields()) {
        TFormValue v;
        v.Name = FromUtf8(field.getFullyQualifiedName());
        v.Value = TextOf(field.getInheritableFieldValue("/V"));
        QPDFObjectHandle oz = field.getObjectHandle().getKey(kPositionKey);
        if (oz.isString()) v.PositionOZ = FromUtf8(oz.getUTF8Value());
        fields.push_back(std::move(v));
    }
    return fields;
}

bool IsTypedField(const TFormValue& f) {
    if (Trim(f.Value).empty()) return false;
    if (f.Name == u"Bieter" || f.Name == u"Anschrift") return true;
    if (f.PositionOZ.empty()) return false;
    return f.Name.starts_with(u"EP_") || f.Name.starts_with(u"Menge_") ||
           f.Name.starts_with(u"ZS_") || f.Name.starts_with(u"Bieterangabe_");
}

// Asked before every conversion whose PDF exists already, so it walks the field tree under
// /AcroForm alone: the document helper would also gather the annotations of every page, which
// costs more than the conversion itself on a large form. Names and values are taken as the
// helper takes them: names joined with dots down the tree, a value inherited from above.
struct TTypedValueScan {
    bool HasPositionField = false;
    bool HasTypedField = false;

    bool Done() const { return HasPositionField && HasTypedField; }

    void Walk(QPDFObjectHandle node, const std::string& parentName, QPDFObjectHandle value,
              std::set<QPDFObjGen>& seen) {
        if (!node.isDictionary() || Done()) return;
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second) return; // a loop
        std::string name = parentName;
        QPDFObjectHandle title = node.getKey("/T");
        if (title.isString()) {
            if (!name.empty()) name += '.';
            name += title.getUTF8Value();
        }
        if (node.hasKey("/V")) value = node.getKey("/V");
        // Kids without a name are the field's widgets, not fields of their own.
        QPDFObjectHandle kids = node.getKey("/Kids");
        bool fieldKids = false;
        if (kids.isArray())
            for (int i = 0; i < kids.getArrayNItems() && !fieldKids; ++i)
                fieldKids = kids.getArrayItem(i).isDictionary() &&
                            kids.getArrayItem(i).getKey("/T").isString();
        if (fieldKids) {
            for (int i = 0; i < kids.getArrayNItems(); ++i)
                Walk(kids.getArrayItem(i), name, value, seen);
            return;
        }
        TFormValue field;
        field.Name = FromUtf8(name);
        field.Value = TextOf(value);
        QPDFObjectHandle oz = node.getKey(kPositionKey);
        if (oz.isString()) field.PositionOZ = FromUtf8(oz.getUTF8Value());
        HasPositionField = HasPositionField || !field.PositionOZ.empty();
        HasTypedField = HasTypedField || IsTypedField(field);
    }
};

bool HasPositionFields(const std::vector<TFormValue>& fields) {
    for (const TFormValue& f : fields)
        if (!f.PositionOZ.empty()) return true;
    return false;
}

} // namespace

TFilledForm ReadFilledForm(std::u16string_view fileName) {
    return ReadFilledForm(fileName, platform::ReadFileDenyWriters(fileName));
}

TFilledForm ReadFilledForm(std::u16string_view fileName, std::span<const std::uint8_t> bytes) {
    const std::u16string name = platform::FromPath(platform::ToPath(fileName).filename());
    std::unique_ptr<QPDF> pdf = OpenPdf(name, bytes);
    TFilledForm result;
    try {
        result.Fields = ReadFields(*pdf);
        QPDFEmbeddedFileDocumentHelper files(*pdf);
        auto all = files.getEmbeddedFiles();
        if (all.size() != 1 || !HasPositionFields(result.Fields)) throw Error(NotOurs(name));
        QPDFFileSpecObjectHelper& entry = *all.begin()->second;
        result.BillName = FromUtf8(entry.getFilename());
        QPDFEFStreamObjectHelper stream(entry.getEmbeddedFileStream());
        std::shared_ptr<Buffer> data = stream.getObjectHandle().getStreamData(qpdf_dl_all);
        const auto* begin = data->getBuffer();
        result.BillBytes.assign(begin, begin + data->getSize());

        // The checksum our writer stored; a bill exchanged or edited afterwards breaks it.
        const auto digest = Md5Digest(result.BillBytes);
        const std::string computed(digest.begin(), digest.end());
        if (stream.getChecksum() != computed ||
            stream.getSize() != static_cast<std::size_t>(result.BillBytes.size()))
            throw Error(u"Das in " + Quoted(name) +
                        u" eingebettete Leistungsverzeichnis wurde ver\u00E4ndert "
                        u"(Pr\u00FCfsumme stimmt nicht).");
    } catch (const Error&) {
        throw;
    } catch (const std::exception&) {
        // Damage qpdf finds only while walking the objects.
        throw Error(u"Die Datei " + Quoted(name) + u" ist keine lesbare PDF-Datei.");
    }
    if (result.BillName.empty()) throw Error(NotOurs(name));
    return result;
}

bool HoldsTypedValues(std::u16string_view fileName) {
    try {
        const std::vector<std::uint8_t> bytes = platform::ReadFileDenyWriters(fileName);
        // A form as we wrote it is known at once; walking the fields of a large one with qpdf
        // takes seconds and gigabytes.
        if (IsUnchangedSinceWritten(bytes)) return false;
        std::unique_ptr<QPDF> pdf = OpenPdf(fileName, bytes);
        TTypedValueScan scan;
        QPDFObjectHandle form = pdf->getRoot().getKey("/AcroForm");
        if (!form.isDictionary()) return false;
        QPDFObjectHandle fields = form.getKey("/Fields");
        if (!fields.isArray()) return false;
        std::set<QPDFObjGen> seen;
        for (int i = 0; i < fields.getArrayNItems() && !scan.Done(); ++i)
            scan.Walk(fields.getArrayItem(i), "", QPDFObjectHandle::newNull(), seen);
        return scan.HasPositionField && scan.HasTypedField;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace varnet
