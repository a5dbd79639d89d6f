// Calculation scripts of the fillable form.

#include "report/form_scripts.h"

#include "model/text_util.h"

#include <array>
#include <charconv>
#include <cmath>

namespace varnet {

std::u16string ScriptNumber(double value) {
    // A quantity that is not a number cannot come from a reader; 0 keeps the script valid.
    if (!std::isfinite(value)) return u"0";
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, so 400 suffice.
    std::array<char, 400> buf{};
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 6);
    if (ec != std::errc{}) return u"0";
    std::string s(buf.data(), end);
    // Six decimals guarantee a point, where the loop stops at the latest: "100.000000" becomes
    // "100." and then "100".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and arrives here as "-0".
    if (s == "-0") s = "0";
    return FromAscii(s);
}

// The quantity is fixed in the script: 1.25 times 2.5 is 3.125, shown as 3.13. Field names go in
// unescaped, so they must hold no quote or backslash.
std::u16string PositionTotalScript(std::u16string_view epField, double menge) {
    std::u16string s = u"var e=n(\"";
    s += epField;
    s += u"\");event.value=(e===null)?\"\":Math.round(e*";
    s += ScriptNumber(menge);
    s += u"*100)/100;";
    return s;
}

std::u16string ProductScript(std::u16string_view epField, std::u16string_view qtyField) {
    std::u16string s = u"var e=n(\"";
    s += epField;
    s += u"\"),m=n(\"";
    s += qtyField;
    s += u"\");event.value=(e===null||m===null)?\"\":Math.round(e*m*100)/100;";
    return s;
}

// Dividing by 100 for the percent cancels the scaling to cents: 3.5 percent of 250 is
// round(875)/100, or 8.75.
std::u16string PercentOfScript(std::u16string_view baseField, std::u16string_view percentField) {
    std::u16string s = u"var b=n(\"";
    s += baseField;
    s += u"\"),p=n(\"";
    s += percentField;
    s += u"\");event.value=(b===null||p===null)?\"\":Math.round(b*p)/100;";
    return s;
}

// The flag a separates a sum of zero from no input at all; an empty list always shows nothing.
std::u16string FieldSumScript(std::span<const std::u16string> names) {
    std::u16string s = u"var s=0,a=false,f=[";
    bool first = true;
    for (const std::u16string& name : names) {
        if (!first) s += u',';
        first = false;
        s += u'"';
        s += name;
        s += u'"';
    }
    s += u"];for(var i=0;i<f.length;i++){var v=n(f[i]);if(v!==null){s+=v;a=true;}}"
         u"event.value=a?Math.round(s*100)/100:\"\";";
    return s;
}

// The names must match those set in FormSummaryTotals, or n() returns null.
std::u16string VatScript() {
    return u"var b=n(\"Netto\"),p=n(\"USt_Satz\");"
           u"event.value=(b===null||p===null)?\"\":Math.round(b*p)/100;";
}

std::u16string GrossScript() {
    return u"var b=n(\"Netto\"),u=n(\"USt\");"
           u"event.value=(b===null)?\"\":Math.round((b+(u===null?0:u))*100)/100;";
}

} // namespace varnet
