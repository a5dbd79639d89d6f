#pragma once
// The short description of a loaded bill that the window shows before writing the PDF.

#include "model/gaeb_doc.h"

#include <memory>
#include <string>
#include <vector>

namespace varnet {

// Positions and areas at any depth; notes are not counted, excluded positions are.
void CountItems(const std::vector<std::unique_ptr<TGaebItem>>& list, int& positions, int& areas);
// True when no position carries a unit or total price other than zero.
bool AllPricesZero(const std::vector<std::unique_ptr<TGaebItem>>& list);
// A bid (phase 84) whose positions carry neither short nor long text, as bid files usually
// come: it prints usefully only with the texts of its tender.
bool IsBidWithoutTexts(const TGaebDoc& doc);
// "#,##0.00" with a decimal comma and a dot between thousands: 1234567.891 -> "1.234.567,89".
std::u16string FormatAmount(double value);
// Project, bill, format and counts on four lines joined by CR LF, with the net total for a
// priced bill.
std::u16string BillSummary(const TGaebDoc& doc);

} // namespace varnet
