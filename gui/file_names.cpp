#include "gui/file_names.h"

#include "platform/folder_list.h"

using namespace Qt::Literals::StringLiterals;

namespace varnet {

namespace {
bool IsSeparator(QChar c) {
#ifdef _WIN32
    return c == u'/' || c == u'\\' || c == u':';
#else
    return c == u'/';
#endif
}

// Index just past the last separator, 0 for a bare name.
qsizetype NameStart(const QString& fileName) {
    for (qsizetype i = fileName.size(); i > 0; --i)
        if (IsSeparator(fileName[i - 1])) return i;
    return 0;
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
    // Keep the separator of a root folder ("/bill.x83" lies in "/").
    if (end > 1 && IsSeparator(fileName[end - 1])) --end;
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

QString GaebFileFilter() {
    QString patterns;
    for (const char16_t letter : {u'p', u'x', u'd', u'b'}) {
        for (int phase = 81; phase <= 86; ++phase) {
            if (!patterns.isEmpty()) patterns += u';';
            patterns += u"*."_s + QString(QChar(letter)) + QString::number(phase);
        }
    }
    return patterns + u";*.xml;*.gaeb"_s;
}

} // namespace varnet
