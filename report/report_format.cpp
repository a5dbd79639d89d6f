/*
 * Turns the unit spellings m2 and m3 into their printed form with a raised digit.
 */
#include "report/report_format.h"

#include "model/bill_numbers.h"
#include "model/errors.h"
#include "model/text_util.h"

namespace varnet {

std::u16string NormUnit(std::u16string_view me) {
    if (SameTextAscii(me, u"m2")) return u"m\u00B2";
    if (SameTextAscii(me, u"m3")) return u"m\u00B3";
    return std::u16string(me);
}

} // namespace varnet
