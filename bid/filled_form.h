#pragma once
// A fillable form made by Varnet, read back from whatever viewer saved it: the bill it carries
// and the values in its fields. Reading goes through qpdf, which resolves incremental
// updates, object streams and cross-reference streams.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// One field of the form as saved.
struct TFormValue {
    std::u16string Name;
    std::u16string Value;      // as stored: a text, or a number written out as in the file
    std::u16string PositionOZ; // the position behind the field; empty for others
};

struct TFilledForm {
    std::u16string BillName; // the embedded bill's file name
    std::vector<std::uint8_t> BillBytes;
    std::vector<TFormValue> Fields; // in the order of the form's field list
};

// Reads the form. Throws varnet::Error with a German message naming the file when it is not a
// PDF, is protected by a password, is no form made by Varnet, or when its embedded bill does
// not match its checksum.
TFilledForm ReadFilledForm(std::u16string_view fileName);
// The same for the file's bytes already read; fileName names it in messages.
TFilledForm ReadFilledForm(std::u16string_view fileName, std::span<const std::uint8_t> bytes);

// True when the file is a form made by Varnet with at least one typed value (a price, a
// quantity, a percent or the bidder). Any file that cannot be read so answers false.
bool HoldsTypedValues(std::u16string_view fileName);

} // namespace varnet
