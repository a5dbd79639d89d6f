/*
 * Reads a bill's amounts under two rules: text that is no number is noted and passed over, while a
 * number too large or impossible to hold ends the reading with an Error. ReadBillAmount applies
 * this to one field and leaves its notes at the position, where ReadingNotes later gathers them.
 * CheckBillTotals belongs after all prices and quantities are in place, because amounts within the
 * limit can still multiply or add up beyond it.
 */
#include "model/bill_numbers.h"

#include "model/errors.h"
#include "model/model_text.h"
#include "model/text_util.h"

#include <charconv>
#include <cmath>
#include <string>

namespace varnet {

namespace {

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Spellings of infinity and "not a number", and numbers whose exponent leaves the range of
// a double: text that means a number the reader cannot hold.
bool SpellsUnholdableNumber(std::u16string_view text) {
    std::u16string t;
    // Inner spaces are dropped as well, so "1 e 400" is judged as "1E400".
    for (char16_t c : Trim(text))
        if (c != u' ') t.push_back(AsciiUpper(c));
    std::u16string_view s = t;
    if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) s.remove_prefix(1);
    if (s == u"NAN" || s == u"INF" || s == u"INFINITY" || s.starts_with(u"NAN(")) return true;
    // Digits with an exponent that did not parse: out of range.
    const std::size_t e = s.find(u'E');
    // "1,5E400" passes: digits before the E and only digits after it. "12 EUR" fails, as "UR" is
    // no exponent, and so is treated as ordinary text.
    if (e == std::u16string_view::npos || e == 0) return false;
    bool digits = false;
    for (char16_t c : s.substr(0, e)) {
        if (IsAsciiDigit(c))
            digits = true;
        else if (c != u'.' && c != u',')
            return false;
    }
    std::u16string_view exponent = s.substr(e + 1);
    if (!exponent.empty() && (exponent[0] == u'+' || exponent[0] == u'-'))
        exponent.remove_prefix(1);
    if (!digits || exponent.empty()) return false;
    for (char16_t c : exponent)
        if (!IsAsciiDigit(c)) return false;
    return true;
}

std::u16string Label(const TGaebItem& item) {
    std::u16string label = item.Kind == gkBereich ? u"Bereich" : u"Position";
    if (!item.OZ.empty()) label.append(u" ").append(item.OZ);
    return label;
}

// A computed value for a message: with cents while they are exact, else rounded to the
// significant digits a double holds.
std::u16string ValueText(double value) {
    // Large enough for both forms: the fixed one is used only below 1e13, and 1.5e15 comes out as
    // "1,500000e+15".
    char buf[64];
    const auto res =
        IsExactlyPrintable(value, 2)
            ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2)
            : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
    std::u16string out;
    // to_chars writes no terminating zero; res.ptr marks the end.
    for (const char* p = buf; p != res.ptr; ++p)
        out.push_back(*p == '.' ? u',' : static_cast<char16_t>(*p));
    return out;
}

[[noreturn]] void ThrowTooLarge(const std::u16string& where, std::u16string_view field,
                                const std::u16string& value) {
    throw Error(where + u": " + std::u16string(field) + u" " + value +
                u" hat mehr als 12 Stellen vor dem Komma; so gro\u00DFe Betr\u00E4ge kann "
                u"kein GAEB-Feld enthalten.");
}

void CheckTotals(const TGaebItem& item) {
    if (item.Kind == gkPosition) {
        double total = 0;
        // Written as "not below" instead of "at or above", so that a total that is not a number is
        // caught too. The other limit checks here do the same.
        if (item.PosTotal(total) && !(std::fabs(total) < kBillAmountLimit))
            ThrowTooLarge(Label(item), u"Gesamtbetrag", ValueText(total));
        return;
    }
    // Children come before the area's own sum, so the message names the innermost place that
    // breaks the limit.
    for (const auto& child : item.Children)
        CheckTotals(*child);
    if (item.Kind == gkBereich) {
        const double sum = item.Total();
        if (!(std::fabs(sum) < kBillAmountLimit))
            ThrowTooLarge(Label(item), u"Summe", ValueText(sum));
    }
}

} // namespace

void NoteUnreadAmount(std::vector<std::u16string>& unread, std::u16string_view field,
                      std::u16string_view text) {
    std::u16string shown(Trim(text));
    // A blank field is a missing amount, not an unreadable one, and leaves no note.
    if (shown.empty()) return;
    // The note is there to find the place in the file, not to print what is no number at length.
    constexpr std::size_t kShownChars = 40;
    if (shown.size() > kShownChars) {
        shown.resize(kShownChars);
        // A character outside the 16-bit range is not cut in two.
        if (shown.back() >= 0xD800 && shown.back() <= 0xDBFF) shown.pop_back();
        shown += u"\u2026";
    }
    unread.push_back(std::u16string(field) + u" \u201E" + shown + u"\u201C");
}

std::u16string UnreadAmountNote(std::u16string_view amount) {
    return std::u16string(amount) + u" ist keine Zahl und wird \u00FCbergangen.";
}

void NoteUnreadBillAmounts(TGaebDoc& doc, const std::vector<std::u16string>& unread) {
    for (const std::u16string& amount : unread)
        doc.SkippedInFile.push_back(u"Leistungsverzeichnis: " + UnreadAmountNote(amount));
}

// There are three outcomes: true with a value within the limit, false with a note at the position
// unless the text is blank, or an Error. The caller has to go on without the amount when the
// result is false.
bool ReadBillAmount(std::u16string_view text, TDecimalMark mark, std::u16string_view field,
                    TGaebItem& position, double& value) {
    const bool read =
        mark == dmComma ? TryParseCommaNumber(text, value) : TryParsePointNumber(text, value);
    const std::u16string written = u"\"" + std::u16string(Trim(text)) + u"\"";
    if (!read) {
        // Asked before the note is made; otherwise an amount such as "1E400" would pass as mere
        // text and be missing from the totals with only a note.
        if (SpellsUnholdableNumber(text))
            throw Error(Label(position) + u": " + std::u16string(field) + u" " + written +
                        u" ist keine darstellbare Zahl.");
        NoteUnreadAmount(position.UnreadAmounts, field, text);
        return false;
    }
    if (!(std::fabs(value) < kBillAmountLimit)) ThrowTooLarge(Label(position), field, written);
    return true;
}

namespace {

void AddUnreadAmounts(const std::vector<std::unique_ptr<TGaebItem>>& list,
                      std::vector<std::u16string>& notes) {
    for (const auto& item : list) {
        for (const std::u16string& amount : item->UnreadAmounts)
            notes.push_back(Label(*item) + u": " + UnreadAmountNote(amount));
        AddUnreadAmounts(item->Children, notes);
    }
}

} // namespace

std::vector<std::u16string> ReadingNotes(const TGaebDoc& doc) {
    // Notes on the file as a whole come first, then those of the items in bill order, each item
    // before its children.
    std::vector<std::u16string> notes = doc.SkippedInFile;
    AddUnreadAmounts(doc.Items, notes);
    return notes;
}

void CheckBillTotals(const TGaebDoc& doc) {
    double sum = 0;
    for (const auto& item : doc.Items) {
        // Each item is checked before the grand total, so a single excessive position is named
        // itself and not hidden behind the sum of the bill.
        CheckTotals(*item);
        sum += item->Total();
    }
    if (!(std::fabs(sum) < kBillAmountLimit))
        ThrowTooLarge(u"Leistungsverzeichnis", u"Gesamtsumme", ValueText(sum));
}

bool IsExactlyPrintable(double value, int decimals) {
    if (!std::isfinite(value)) return false;
    // A double carries about 15 significant decimal digits, and the decimals use up part of them:
    // with two decimals 1234.5 counts as 123450 and passes, while 1e13 reaches 1e15 and does not.
    return std::fabs(value) * std::pow(10.0, decimals) < 1e15;
}

} // namespace varnet
