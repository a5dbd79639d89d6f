#include "bid/pdf_form_file.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>

#include <memory>
#include <set>

namespace varnet {

namespace {

// The key our form writer stores on each field of a position.
constexpr const char* kPositionKey = "/VarnetOZ";

std::string TextOf(QPDFObjectHandle value) {
    if (value.isString()) return value.getUTF8Value();
    if (value.isName()) return value.getName().substr(1);
    // Some viewers store what a script computed as a number.
    if (value.isInteger() || value.isReal()) return value.unparse();
    return "";
}

std::string PositionOf(QPDFObjectHandle field) {
    QPDFObjectHandle oz = field.getKey(kPositionKey);
    return oz.isString() ? oz.getUTF8Value() : std::string();
}

// The PDF parsed from memory, so that the file is read once and while writers are kept out.
std::unique_ptr<QPDF> OpenPdf(const std::string& name, const std::uint8_t* data, std::size_t size) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        pdf->processMemoryFile(name.c_str(), reinterpret_cast<const char*>(data), size);
    } catch (const QPDFExc& e) {
        throw TPdfReadFailure(e.getErrorCode() == qpdf_e_password);
    }
    if (pdf->isEncrypted()) throw TPdfReadFailure(true);
    return pdf;
}

std::vector<TPdfFormFieldText> ReadFields(QPDF& pdf) {
    QPDFAcroFormDocumentHelper form(pdf);
    std::vector<TPdfFormFieldText> fields;
    if (!form.hasAcroForm()) return fields;
    for (QPDFFormFieldObjectHelper& field : form.getFormFields()) {
        TPdfFormFieldText f;
        f.Name = field.getFullyQualifiedName();
        f.Value = TextOf(field.getInheritableFieldValue("/V"));
        f.PositionOZ = PositionOf(field.getObjectHandle());
        fields.push_back(std::move(f));
    }
    return fields;
}

bool HasPositionFields(const std::vector<TPdfFormFieldText>& fields) {
    for (const TPdfFormFieldText& f : fields)
        if (!f.PositionOZ.empty()) return true;
    return false;
}

// Names and values are taken as the document helper takes them: names joined with dots down
// the tree, a value inherited from above. The helper itself would also gather the annotations
// of every page, which costs more than a conversion on a large form.
class TFieldWalk {
  public:
    explicit TFieldWalk(const std::function<bool(const TPdfFormFieldText&)>& visit)
        : FVisit(visit) {}
    bool Stopped() const { return FStopped; }

    void Walk(QPDFObjectHandle node, const std::string& parentName, QPDFObjectHandle value) {
        if (!node.isDictionary() || FStopped) return;
        if (node.isIndirect() && !FSeen.insert(node.getObjGen()).second) return; // a loop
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
                Walk(kids.getArrayItem(i), name, value);
            return;
        }
        TPdfFormFieldText field;
        field.Name = name;
        field.Value = TextOf(value);
        field.PositionOZ = PositionOf(node);
        FStopped = !FVisit(field);
    }

  private:
    const std::function<bool(const TPdfFormFieldText&)>& FVisit;
    std::set<QPDFObjGen> FSeen;
    bool FStopped = false;
};

} // namespace

TPdfFormContent ReadPdfForm(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<QPDF> pdf = OpenPdf(name, data, size);
    TPdfFormContent result;
    try {
        result.Fields = ReadFields(*pdf);
        QPDFEmbeddedFileDocumentHelper files(*pdf);
        auto all = files.getEmbeddedFiles();
        result.EmbeddedFileCount = all.size();
        if (all.size() != 1 || !HasPositionFields(result.Fields)) return result;
        QPDFFileSpecObjectHelper& entry = *all.begin()->second;
        result.BillName = entry.getFilename();
        QPDFEFStreamObjectHelper stream(entry.getEmbeddedFileStream());
        std::shared_ptr<Buffer> bytes = stream.getObjectHandle().getStreamData(qpdf_dl_all);
        const auto* begin = bytes->getBuffer();
        result.BillBytes.assign(begin, begin + bytes->getSize());
        result.StoredChecksum = stream.getChecksum();
        result.StoredSize = stream.getSize();
    } catch (const std::exception&) {
        // Damage qpdf finds only while walking the objects.
        throw TPdfReadFailure(false);
    }
    return result;
}

void ScanPdfFormFields(const std::string& name, const std::uint8_t* data, std::size_t size,
                       const std::function<bool(const TPdfFormFieldText&)>& visit) {
    std::unique_ptr<QPDF> pdf = OpenPdf(name, data, size);
    try {
        QPDFObjectHandle form = pdf->getRoot().getKey("/AcroForm");
        if (!form.isDictionary()) return;
        QPDFObjectHandle fields = form.getKey("/Fields");
        if (!fields.isArray()) return;
        TFieldWalk walk(visit);
        for (int i = 0; i < fields.getArrayNItems() && !walk.Stopped(); ++i)
            walk.Walk(fields.getArrayItem(i), "", QPDFObjectHandle::newNull());
    } catch (const std::exception&) {
        throw TPdfReadFailure(false);
    }
}

} // namespace varnet
