#pragma once
// Text, number and phase-name routines shared by the readers, the report and the front ends.

#include "model/rich_text.h"

#include <string>
#include <string_view>

namespace varnet {

// All paragraphs on one line: trimmed, joined by single spaces, tabs made spaces.
std::u16string ParasToPlainText(const TRichParas& paras);
// Appends Block to Dest, separated by one empty paragraph when Dest already holds text.
void AppendParaBlock(TRichParas& dest, const TRichParas& block);
// German numbers: "1.234,56" reads 1234.56; without a comma the point is the decimal mark.
bool TryParseCommaNumber(std::u16string_view s, double& value);
// Numbers with a decimal point only.
bool TryParsePointNumber(std::u16string_view s, double& value);
std::u16string PhaseName(std::u16string_view dp);

} // namespace varnet
