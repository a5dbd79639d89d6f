#pragma once
// File name pieces as the window shows and proposes them, and the file dialog's patterns.

#include <QString>

namespace varnet {

// The folder part with its trailing separator; empty for a bare name.
QString ExtractFilePath(const QString& fileName);
// The folder part without its trailing separator (a root folder keeps its separator).
QString ExtractFileDir(const QString& fileName);
// The name without its folder.
QString ExtractFileName(const QString& fileName);
bool HasExtension(const QString& fileName);
// platform::PdfTargetFor: the extension replaced by ".pdf", or ".pdf" appended when the name
// has none or already ends in ".pdf".
QString PdfTargetFor(const QString& fileName);
// "*.p81;…;*.b86;*.xml;*.gaeb": the letters p, x, d, b with the phases 81 to 86.
QString GaebFileFilter();
// The patterns of the tenders a bid file can be printed with: X8x, P8x and D8x.
QString TenderFileFilter();

} // namespace varnet
