#include "gui/file_names.h"

#include "platform/folder_list.h"

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace varnet {

namespace {
// Index just past the last folder separator of the platform, 0 for a bare name.
qsizetype NameStart(const QString& fileName) {
    return static_cast<qsizetype>(platform::NameStart(fileName.toStdU16String()));
}

// Index of the extension's dot, or -1.
qsizetype ExtensionDot(const QString& fileName) {
    const qsizetype start = NameStart(fileName);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= start ? dot : -1;
}
} // namespace

QString ExtractFilePath(const QString& fileName) {
    return fileName.left(NameStart(fileName));
}

QString ExtractFileDir(const QString& fileName) {
    qsizetype end = NameStart(fileName);
    // Drop the separator, but keep that of a root folder ("/bill.x83" lies in "/").
    if (end > 1) --end;
    return fileName.left(end);
}

QString ExtractFileName(const QString& fileName) {
    return fileName.mid(NameStart(fileName));
}

bool HasExtension(const QString& fileName) {
    return ExtensionDot(fileName) >= 0;
}

QString PdfTargetFor(const QString& fileName) {
    // The same rule as the console program's.
    return QString::fromStdU16String(platform::PdfTargetFor(fileName.toStdU16String()));
}

namespace {
QString PhasePatterns(std::initializer_list<char16_t> letters) {
    QString patterns;
    for (const char16_t letter : letters) {
        for (int phase = 81; phase <= 86; ++phase) {
            if (!patterns.isEmpty()) patterns += u';';
            patterns += u"*."_s + QString(QChar(letter)) + QString::number(phase);
        }
    }
    return patterns;
}
} // namespace

QString TenderFileFilter() {
    return PhasePatterns({u'x', u'p', u'd'});
}

QString GaebFileFilter() {
    return PhasePatterns({u'p', u'x', u'd', u'b'}) + u";*.xml;*.gaeb"_s;
}

} // namespace varnet
