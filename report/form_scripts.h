#pragma once
// The calculation scripts and number formats stored in the fillable form's fields. They run
// inside the PDF viewer, so they are written character for character the same on every
// machine: numbers with a decimal point, whatever the locale.

#include <span>
#include <string>
#include <string_view>

namespace varnet {

// What every calculation script relies on, defined once per document as its document script:
// n(x), the numeric value of field x, or null when the field is missing, empty or not a
// number. A text with a comma is read the German way (dots dropped, the first comma as
// decimal point).
inline constexpr std::u16string_view kFieldValueFunc =
    u"var d=this;function n(x){var f=d.getField(x);if(f==null)return null;var v=f.value;"
    u"if(v===\"\"||v===null)return null;if(typeof v!=\"number\"){v=String(v);"
    u"if(v.indexOf(\",\")>=0)v=v.replace(/\\./g,\"\").replace(\",\",\".\");v=parseFloat(v);"
    u"if(isNaN(v))return null;}return v;}";

// The viewer's own number formatting: two decimals, dot thousands and comma decimals.
inline constexpr std::u16string_view kAmountFormat = u"AFNumber_Format(2, 2, 0, 0, \"\", false);";
inline constexpr std::u16string_view kAmountKeystroke =
    u"AFNumber_Keystroke(2, 2, 0, 0, \"\", false);";
// The VAT rate shows no decimals but accepts one.
inline constexpr std::u16string_view kRateFormat = u"AFNumber_Format(0, 2, 0, 0, \"\", false);";
inline constexpr std::u16string_view kRateKeystroke =
    u"AFNumber_Keystroke(1, 2, 0, 0, \"\", false);";

// Quantities the bidder types show three decimals.
inline constexpr std::u16string_view kQtyFormat = u"AFNumber_Format(3, 2, 0, 0, \"\", false);";
inline constexpr std::u16string_view kQtyKeystroke =
    u"AFNumber_Keystroke(3, 2, 0, 0, \"\", false);";

// A number as "0.######": a point, no grouping, at most six decimals, no trailing zeros.
std::u16string ScriptNumber(double value);

// Total of a position: its unit price times its quantity, rounded to cents; empty while the
// unit price is empty.
std::u16string PositionTotalScript(std::u16string_view epField, double menge);

// Unit price times the quantity the bidder typed, rounded to cents; empty while either is.
std::u16string ProductScript(std::u16string_view epField, std::u16string_view qtyField);

// The percent typed in percentField of the amount in baseField, rounded to cents; empty while
// either is empty.
std::u16string PercentOfScript(std::u16string_view baseField, std::u16string_view percentField);

// Sum over the named fields, rounded to cents; empty until one of them has a value.
std::u16string FieldSumScript(std::span<const std::u16string> names);

// VAT from "Netto" and the rate in "USt_Satz"; empty while either is empty.
std::u16string VatScript();

// "Netto" plus "USt" (an empty VAT counts as 0); empty while "Netto" is empty.
std::u16string GrossScript();

} // namespace varnet
