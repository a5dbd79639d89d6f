#include "readers/gaeb90_reader.h"

#include "model/errors.h"
#include "model/text_util.h"
#include "platform/file_io.h"

#include <algorithm>

namespace varnet {

namespace {

// "D83" or "d83" at the end of the name gives the phase when record 00 does not.
std::u16string PhaseFromName(std::u16string_view name) {
    if (name.size() < 4) return {};
    const auto ext = name.substr(name.size() - 4);
    if (ext[0] != u'.' || AsciiUpper(ext[1]) != u'D' || ext[2] != u'8') return {};
    if (ext[3] < u'1' || ext[3] > u'6') return {};
    return std::u16string(ext.substr(1 + 1));
}

} // namespace

std::unique_ptr<TGaebDoc> ReadGaeb90Bytes(std::span<const std::uint8_t> bytes,
                                          std::u16string_view fileName) {
    TGaeb90Lines lines = SplitGaeb90Records(bytes);
    std::unique_ptr<TGaeb90Bill> bill = ParseGaeb90Records(std::move(lines.Records));
    bill->CharSet = lines.CharSet;
    bill->Problems.insert(bill->Problems.begin(), lines.Problems.begin(), lines.Problems.end());

    // Only a file with nothing of a bill in it is refused; a PDF without a single position
    // or area would look like a successful conversion.
    bool hasContent = false;
    for (const auto& entry : bill->Entries)
        if (entry->Kind == ekArea || entry->Kind == ekPosition) hasContent = true;
    if (!hasContent) {
        std::u16string msg;
        if (!bill->Problems.empty()) msg = bill->Problems.front().Text + u". ";
        msg += u"Die GAEB-90-Datei enthält keine lesbare Position und keinen LV-Bereich.";
        throw Error(msg);
    }
    // Writers end a file with record 99, or, one that writes none, with the end of its last lot
    // (33). A file that stops before was cut short: printed, it would lack positions and
    // totals without a word.
    if (!bill->HasEndRecord && bill->LastRecordType != u"33")
        throw Error(u"Die Datei ist unvollständig (Satzart 99 fehlt am Ende).");
    if (bill->Phase.empty()) bill->Phase = PhaseFromName(fileName);
    std::unique_ptr<TGaebDoc> doc = BuildGaeb90Document(*bill);
    // What was passed over goes into the print, in the order of the file's lines.
    std::stable_sort(
        bill->Problems.begin(), bill->Problems.end(),
        [](const TGaeb90Problem& a, const TGaeb90Problem& b) { return a.Line < b.Line; });
    for (const TGaeb90Problem& problem : bill->Problems)
        doc->SkippedInFile.push_back(problem.Text + u".");
    doc->SourceTree = std::move(bill);
    return doc;
}

std::unique_ptr<TGaebDoc> LoadGaeb90File(std::u16string_view fileName) {
    const std::vector<std::uint8_t> bytes = platform::ReadFileDenyWriters(fileName);
    return ReadGaeb90Bytes(bytes, fileName);
}

} // namespace varnet
