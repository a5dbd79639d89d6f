/*
 * Turns RTF into paragraphs of styled runs, list items, images and tables, and collects the bidder
 * complements that bookmarks mark out. Parse walks the text once, sending braces to OpenGroup and
 * CloseGroup, backslashes to ReadControl, and readable text to AddTextRun or EmitChar. Style and
 * current destination live in FSt, which is saved and restored around groups; EmitChar goes by
 * that destination. Output goes to FB, which is either the main builder or that of the open table
 * cell. Finished rows are gathered and have to be flushed before other content enters the main
 * builder, which LeaveTable sees to.
 */
#include "readers/rtf_parser.h"

#include "model/code_page.h"
#include "model/text_util.h"
#include "readers/text_parts.h"

#include <algorithm>

namespace varnet {

namespace {

// Characters that end a run of plain text: controls, groups, and the line ends RTF ignores.
bool IsRtfSyntax(char16_t c) {
    // These are the characters Parse handles in its own switch cases. Both lists have to agree, or
    // a run would swallow a control as text.
    return c == u'\\' || c == u'{' || c == u'}' || c == u'\0' || c == u'\r' || c == u'\n';
}

// Destinations whose content is never shown; a skipped group hides everything nested in it.
constexpr std::u16string_view kSkippedDestinations[] = {
    u"fonttbl",
    u"colortbl",
    u"stylesheet",
    u"info",
    u"listtable",
    u"listoverridetable",
    u"revtbl",
    u"rsidtbl",
    u"generator",
    u"xmlnstbl",
    u"themedata",
    u"colorschememapping",
    u"latentstyles",
    u"datastore",
    u"header",
    u"footer",
    u"headerl",
    u"headerr",
    u"headerf",
    u"footerl",
    u"footerr",
    u"footerf",
    u"fldinst",
    u"objdata",
    u"nonshppict",
    u"pn",
    u"pntxta",
    u"pntxtb",
    u"footnote",
    u"annotation",
    u"atnid",
    u"atnauthor",
    u"bkmkstart",
    u"bkmkend",
    u"filetbl",
    u"mmathPr",
    u"pgdsctbl",
    u"wgrffmtfilter",
    u"fchars",
    u"lchars",
    u"shpinst",
    u"template",
    u"expandedcolortbl",
    u"userprops",
    u"docvar",
    u"private",
    u"blipuid",
    u"title",
    u"author",
    u"operator",
    u"subject",
    u"keywords",
    u"comment",
    u"doccomm",
};
// Stops the build when an entry is added or lost without the count being changed as well.
static_assert(std::size(kSkippedDestinations) == 54);

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

bool IsSkippedDestination(std::u16string_view word) {
    // Asked for nearly every control word of every text: the length sorts out most at once.
    return std::any_of(std::begin(kSkippedDestinations), std::end(kSkippedDestinations),
                       [word](std::u16string_view d) {
                           // Letter case is ignored here, while HandleControlWord compares the
                           // words it acts on exactly.
                           return d.size() == word.size() && SameTextAscii(d, word);
                       });
}

// Anything that is no hex digit counts as 0, so a caller that has to tell the difference tests
// with IsHexDigit first.
int HexDigitValue(char16_t ch) {
    if (IsDigit(ch)) return ch - u'0';
    if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
    return 0;
}

// A text need not name a code page, so the table for \'hh escapes is filled before the first one
// can occur.
TRtfParser::TRtfParser() {
    SetCodePage(1252);
}

// Fills FAnsiMap, which turns the byte of a \'hh escape into a character. A cached table is copied
// back, Windows-1252 is built directly, and the other code pages are decoded once and then cached.
void TRtfParser::SetCodePage(int codePage) {
    if (codePage == FCodePage) return;
    for (const auto& [cp, map] : FMapCache) {
        if (cp == codePage) {
            FAnsiMap = map;
            FCodePage = codePage;
            return;
        }
    }
    // Every text starts on Windows-1252, which needs no decoder.
    if (codePage == 1252) {
        for (std::size_t b = 0; b < 256; ++b)
            FAnsiMap[b] = CharFromCp1252(static_cast<std::uint8_t>(b));
        FCodePage = codePage;
        return;
    }
    std::array<std::uint8_t, 256> all{};
    for (int b = 0; b < 256; ++b)
        all[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    // A single-byte code page decodes the 256 bytes to 256 characters in one call; for a
    // multi-byte one each byte is decoded alone.
    std::u16string whole = DecodeCodePage(all, codePage);
    for (std::size_t b = 0; b < 256; ++b) {
        if (whole.size() == 256) {
            FAnsiMap[b] = whole[b];
        } else {
            std::u16string one = DecodeCodePage(std::span(all).subspan(b, 1), codePage);
            // A byte that decodes to nothing on its own takes its Windows-1252 character, so no
            // entry is left over from the previous table.
            FAnsiMap[b] = one.empty() ? CharFromCp1252(static_cast<std::uint8_t>(b)) : one[0];
        }
    }
    FCodePage = codePage;
    // The front entry is the one decoded longest ago, as a cache hit does not reorder the list.
    // The limit keeps a text that names many code pages from growing it without end.
    if (FMapCache.size() >= kMaxRtfCodePageCache) FMapCache.erase(FMapCache.begin());
    FMapCache.emplace_back(codePage, FAnsiMap);
}

TRichParas TRtfParser::Parse(std::u16string_view aRtf, TBidderComplements* complements) {
    FComplements = complements;
    FCapture = nullptr;
    FS = aRtf;
    FP = 0;
    FDepth = 0;
    FPendingSkip = 0;
    FSt = TRtfState{};
    FStack.clear();
    FUnsavedGroups = 0;
    FPictKind = ikNone;
    FPictHex.clear();
    FBookmarkName.clear();
    FBidderComplement = false;
    FLastChar = 0;
    FSpaceBeforeWord = false;
    FStarDepth = -1;
    FCellText.reset();
    FRowCells.clear();
    FCellEdges.clear();
    FRowLeft = 0;
    FRowGrid = false;
    FBorderSide = false;
    FInTablePara = false;
    FTableRows.clear();
    FTableGrid = false;
    TRichBuilder builder;
    FB = &builder;
    // FMain stays on the document's builder while FB moves to a cell and back. Both point to a
    // local object and are therefore cleared before Parse returns.
    FMain = &builder;
    while (FP < FS.size()) {
        const char16_t c = FS[FP];
        switch (c) {
        case u'\0':
        case u'\n':
        case u'\r':
            break;
        case u'\\':
            // ReadControl moves FP past everything it used, so the common step at the end of the
            // loop is left out.
            ReadControl();
            continue;
        case u'{':
            OpenGroup();
            break;
        case u'}':
            CloseGroup();
            break;
        default:
            // The shortcut holds only for visible text with no fallback characters pending;
            // otherwise EmitChar has to judge each character.
            if (FPendingSkip == 0 && FSt.Dest == dNormal && !FSt.Hidden) {
                // Plain text goes on in runs up to the next control, group or line end.
                std::size_t end = FP + 1;
                while (end < FS.size() && !IsRtfSyntax(FS[end]))
                    ++end;
                AddTextRun(FS.substr(FP, end - FP));
                FP = end;
                continue;
            }
            EmitChar(c);
        }
        ++FP;
    }
    // A text that ends inside a row still yields that row. EndRow comes first because it adds the
    // row that FlushTable then writes out.
    if (FCellText) EndRow();
    FlushTable();
    FB = nullptr;
    FMain = nullptr;
    FPictHex.clear();
    FPictHex.shrink_to_fit();
    return builder.Build();
}

// Beyond kMaxRtfGroupStates a group is only counted, which bounds the memory used for nesting.
// What such a group changes in FSt stays in effect after it closes. FDepth counts both kinds, so
// the depths noted for pictures and bookmarks keep matching.
void TRtfParser::OpenGroup() {
    if (FStack.size() < kMaxRtfGroupStates)
        FStack.push_back(FSt);
    else
        ++FUnsavedGroups;
    ++FDepth;
}

void TRtfParser::CloseGroup() {
    // The depth test lets groups nested inside a picture close without ending it. This and the
    // bookmark test need the old FSt and FDepth, so they run before the restore.
    if (FSt.Dest == dPict && FDepth == FPictDepth) FinishPicture();
    const bool markEnds = FSt.Dest == dPnText;
    if (FSt.Dest == dBookmark && FDepth == FBookmarkDepth) FinishBookmark();
    // A surplus "}" keeps the state in effect.
    if (FUnsavedGroups > 0) {
        // Uncounted states belong to the innermost groups, so these close first; popping now would
        // bring back the state of an outer group too early.
        --FUnsavedGroups;
    } else if (!FStack.empty()) {
        FSt = FStack.back();
        FStack.pop_back();
    }
    --FDepth;
    // Tested after the restore: a group nested inside the list text returns to dPnText and does
    // not end the mark.
    if (markEnds && FSt.Dest != dPnText) FinishListMark();
}

// The bullet or number of a list paragraph, without the tab that follows it.
void TRtfParser::FinishListMark() {
    const std::u16string mark(Trim(FListMark));
    FListMark.clear();
    if (mark.empty()) return;
    // This may move FB to a new cell or write out gathered rows, so it has to come before the list
    // item is started.
    LeaveTable();
    FB->SoftBreak();
    FLastChar = 0;
    FSpaceBeforeWord = false;
    FB->StartListItem(mark, FListDepth + 1);
}

// Starts on the backslash and leaves FP on the first character not used. A control word is a run
// of letters with an optional number, and one following blank is swallowed as its delimiter: "\b0
// Text" gives the word "b" with 0 and leaves FP on "T".
void TRtfParser::ReadControl() {
    ++FP;
    if (FP >= FS.size()) return; // a backslash as last character
    const char16_t c = FS[FP];
    if (IsAsciiLetter(c)) {
        const std::size_t start = FP;
        while (FP < FS.size() && IsAsciiLetter(FS[FP]))
            ++FP;
        const std::u16string_view word = FS.substr(start, FP - start);
        bool negative = false;
        // A hyphen belongs to the number only when a digit follows; in "\b-x" it is text.
        if (FP + 1 < FS.size() && FS[FP] == u'-' && IsDigit(FS[FP + 1])) {
            negative = true;
            ++FP;
        }
        bool hasParam = false;
        std::int64_t value = 0;
        while (FP < FS.size() && IsDigit(FS[FP])) {
            hasParam = true;
            // Saturate instead of overflowing: parameters are held to 32 bits.
            if (value <= kMaxRtfParam) value = value * 10 + (FS[FP] - u'0');
            // Digits are used up even after the value has stopped growing, so the tail of a long
            // number does not turn up as text.
            ++FP;
        }
        if (negative) value = -value;
        // The loop can overshoot the limit by one digit, and the sign is applied before this, so
        // both ends are held here.
        value = std::clamp(value, kMinRtfParam, kMaxRtfParam);
        if (FP < FS.size() && FS[FP] == u' ') ++FP;
        HandleControlWord(word, hasParam, static_cast<int>(value));
        return;
    }
    ++FP; // the control symbol
    switch (c) {
    case u'\r':
    case u'\n':
        // A backslash before a line end stands for \par. Of a CR LF pair the LF is left over, and
        // Parse ignores it.
        HandleControlWord(u"par", false, 0);
        break;
    case u'\'':
        if (FP + 2 <= FS.size()) {
            const char16_t h = FS[FP];
            const char16_t l = FS[FP + 1];
            FP += 2;
            // "\'e4" gives 14 * 16 + 4 = 228, which is "ä" in Windows-1252. Two characters that
            // are not both hex digits are still used up and give 63, the question mark.
            const int value =
                IsHexDigit(h) && IsHexDigit(l) ? HexDigitValue(h) * 16 + HexDigitValue(l) : 63;
            EmitChar(FAnsiMap[static_cast<std::size_t>(value)]);
        }
        break;
    case u'*':
        // The group is skipped from here on, but its depth is remembered so that a bookmark word
        // can claim it back. Inside another destination that is ruled out by -1.
        FStarDepth = FSt.Dest == dNormal ? FDepth : -1;
        FSt.Dest = dSkip;
        break;
    case u'\\':
    case u'{':
    case u'}':
        EmitChar(c);
        break;
    case u'_':
        EmitChar(u'-');
        break;
    case u'~':
        EmitChar(u'\u00A0');
        break;
    default:
        break;
    }
}

void TRtfParser::HandleControlWord(std::u16string_view word, bool hasParam, int param) {
    // \bin skips raw bytes; it never moves backwards nor past the end.
    auto skipBinary = [&] {
        if (param > 0) FP += std::min<std::size_t>(static_cast<std::size_t>(param), FS.size() - FP);
    };
    const bool bookmark = word == u"bkmkstart" || word == u"bkmkend";
    // "{\*\bkmkstart" in readable text is a bookmark as well: the star only says that
    // readers who do not know it may skip it.
    const bool starredBookmark = FSt.Dest == dSkip && bookmark && FStarDepth == FDepth;
    // The star counts only for the next control word, so it is cleared as soon as it has been
    // tested.
    FStarDepth = -1;
    // Even in a skipped group \bin has to be obeyed, because its raw bytes may contain braces that
    // would upset the group count.
    if (FSt.Dest == dSkip && !starredBookmark) {
        if (word == u"bin") skipBinary();
        return;
    }
    // These words only collect what FinishPicture needs at the end of the group. Returning here
    // keeps the rest from changing text formatting or tables.
    if (FSt.Dest == dPict) {
        if (word == u"pngblip")
            FPictKind = ikPng;
        else if (word == u"jpegblip")
            FPictKind = ikJpeg;
        else if (word == u"picwgoal")
            FPicWGoal = param;
        else if (word == u"pichgoal")
            FPicHGoal = param;
        else if (word == u"picscalex")
            FScaleX = param;
        else if (word == u"picscaley")
            FScaleY = param;
        else if (word == u"bin")
            skipBinary();
        return;
    }
    // A switch without a number turns on, as in "\b"; "\b0" turns off.
    const bool on = !hasParam || param != 0;
    if (bookmark) {
        FSt.Dest = dBookmark;
        FBookmarkDepth = FDepth;
        FBookmarkEnd = word == u"bkmkend";
        FBookmarkName.clear();
    } else if (IsSkippedDestination(word)) {
        FSt.Dest = dSkip;
    } else if (word == u"pict") {
        FSt.Dest = dPict;
        FPictDepth = FDepth;
        FPictKind = ikNone;
        FPictHex.clear();
        FPicWGoal = FPicHGoal = 0;
        // The scale is a percentage, so 100 leaves the size as given.
        FScaleX = FScaleY = 100;
    } else if (word == u"pntext" || word == u"listtext") {
        FSt.Dest = dPnText;
        FListMark.clear();
    } else if (word == u"ilvl" || word == u"pnlvl") {
        // Word numbers list levels from 0, the old paragraph numbering from 1.
        const int level = word == u"ilvl" ? param : param - 1;
        // "\ilvl0" and "\pnlvl1" both give depth 0 here and level 1 in the builder.
        FListDepth = std::clamp(level, 0, kMaxRtfListDepth - 1);
        FB->SetItemLevel(FListDepth + 1);
    } else if (word == u"pard") {
        // Inside the list text it only resets the mark's own formatting.
        if (FSt.Dest != dPnText) {
            FListDepth = 0;
            FInTablePara = false;
        }
    } else if (word == u"trowd") {
        // With a row already open this does nothing and its text stays; only the edges and border
        // marks below start afresh.
        OpenRow();
        FCellEdges.clear();
        FRowLeft = 0;
        FRowGrid = false;
        FBorderSide = false;
    } else if (word == u"intbl") {
        FInTablePara = true;
        OpenRow();
    } else if (word == u"cellx") {
        // These are right edges, not widths; EndRow takes the differences.
        if (FCellEdges.size() < kMaxRtfTableCells) FCellEdges.push_back(param);
    } else if (word == u"trleft") {
        FRowLeft = param;
    } else if (word.starts_with(u"clbrdr") || word.starts_with(u"trbrdr")) {
        FBorderSide = true;
    } else if (word.starts_with(u"brdr")) {
        // Of the border words only a kind of line draws; width, colour and paragraph
        // border sides do not.
        constexpr std::u16string_view kNoLine[] = {u"brdrnone", u"brdrw",   u"brdrcf", u"brdrt",
                                                   u"brdrb",    u"brdrl",   u"brdrr",  u"brdrbar",
                                                   u"brdrbtw",  u"brdrbox", u"brdrsp"};
        const bool none =
            std::find(std::begin(kNoLine), std::end(kNoLine), word) != std::end(kNoLine);
        // "\clbrdrt\brdrs" marks the row as ruled, while "\clbrdrt\brdrnone" does not. A line kind
        // with no cell or row side named before it is ignored.
        if (FBorderSide && !none) FRowGrid = true;
        if (word == u"brdrnone") FBorderSide = false;
    } else if (word == u"cell" && FCellText) {
        EndCell();
    } else if (word == u"row" && FCellText) {
        EndRow();
    } else if (word == u"ansicpg") {
        SetCodePage(param);
    } else if (word == u"par" || word == u"line" || word == u"sect" || word == u"page" ||
               word == u"row") {
        LeaveTable();
        // A \row with no row open also lands here and acts as a paragraph end.
        FB->EndPara();
        FLastChar = 0;
        FSpaceBeforeWord = false;
    } else if (word == u"tab" || word == u"cell" || word == u"nestcell") {
        // A \cell gets here only when no row is open; the tab keeps its text apart from what
        // follows.
        EmitChar(u'\t');
    } else if (word == u"b") {
        FSt.Style.Set(rsBold, on);
    } else if (word == u"i") {
        FSt.Style.Set(rsItalic, on);
    } else if (word == u"ul" || word == u"ulw" || word == u"uld" || word == u"uldb") {
        FSt.Style.Set(rsUnderline, on);
    } else if (word == u"ulnone") {
        FSt.Style.Exclude(rsUnderline);
    } else if (word == u"plain") {
        FSt.Style = TRunStyle{};
        // The reset also ends \v, so text after \plain is visible again.
        FSt.Hidden = false;
    } else if (word == u"v") {
        FSt.Hidden = on;
    } else if (word == u"u") {
        const long long code = param < 0 ? static_cast<long long>(param) + 65536 : param;
        EmitChar(static_cast<char16_t>(code & 0xFFFF));
        FPendingSkip = FSt.UcSkip;
    } else if (word == u"uc") {
        FSt.UcSkip = std::max(param, 0);
    } else if (word == u"bullet") {
        EmitChar(u'\u2022');
    } else if (word == u"endash") {
        EmitChar(u'\u2013');
    } else if (word == u"emdash") {
        EmitChar(u'\u2014');
    } else if (word == u"lquote") {
        EmitChar(u'\u2018');
    } else if (word == u"rquote") {
        EmitChar(u'\u2019');
    } else if (word == u"ldblquote") {
        EmitChar(u'\u201C');
    } else if (word == u"rdblquote") {
        EmitChar(u'\u201D');
    } else if (word == u"enspace" || word == u"emspace" || word == u"qmspace") {
        EmitChar(u' ');
    }
}

// Single characters, escapes and special signs all pass through here. Pending fallback characters
// are counted off before the destination is looked at, and an escape such as \'e4 counts as one.
void TRtfParser::EmitChar(char16_t ch) {
    if (FPendingSkip > 0) {
        --FPendingSkip;
        return;
    }
    switch (FSt.Dest) {
    case dNormal:
        if (!FSt.Hidden) AddText(ch);
        break;
    case dBookmark:
        if (FBookmarkName.size() < kMaxRtfBookmarkName) FBookmarkName.push_back(ch);
        break;
    case dSkip:
        break;
    case dPict:
        // Blanks and other strays are dropped, as HexDigitValue would read them as 0 and shift the
        // digit pairs.
        if (IsHexDigit(ch)) FPictHex.push_back(static_cast<char>(ch));
        break;
    case dPnText:
        // Symbol-font bullets come as the Latin letters in their places.
        if (ch == u'\u00B7' || ch == u'\u00A7' || ch == u'\u00D8' || ch == u'\u00FC')
            ch = u'\u2022';
        if (FListMark.size() < kMaxRtfListMark) FListMark.push_back(ch);
        break;
    }
}

namespace {
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}
} // namespace

// Writes one character, first adding the blank owed after a field or complement. After a field
// "12", the word "mm" gives "12 mm" but a full stop gives "12.". A blank from the text itself
// prevents a second one.
void TRtfParser::AddText(char16_t ch) {
    LeaveTable();
    if (FSpaceBeforeWord && !IsSpace(ch)) {
        // Punctuation closes what stands before it; a word is set apart from it.
        if (FLastChar != 0 && !IsSpace(FLastChar) &&
            std::u16string_view(u".,;:!?)]}").find(ch) == std::u16string_view::npos)
            FB->AddText(u" ", FSt.Style);
        FSpaceBeforeWord = false;
    }
    // Blanks do not count, so a field holding nothing else is treated as empty in FinishBookmark.
    if (!IsSpace(ch)) FFieldHasText = true;
    FB->AddText(std::u16string_view(&ch, 1), FSt.Style);
    FLastChar = ch;
    if (FCapture) FCapture->push_back(ch);
}

// Has the effect of AddText on each character, but with a single call to the builder. Both have to
// keep FFieldHasText, FLastChar and FCapture in the same way.
void TRtfParser::AddTextRun(std::u16string_view run) {
    // The gap before a word depends on the letters before it: those go one at a time.
    std::size_t i = 0;
    while (i < run.size() && FSpaceBeforeWord)
        AddText(run[i++]);
    run.remove_prefix(i);
    if (run.empty()) return;
    LeaveTable();
    if (!FFieldHasText)
        FFieldHasText = std::any_of(run.begin(), run.end(), [](char16_t c) { return !IsSpace(c); });
    FB->AddText(run, FSt.Style);
    FLastChar = run.back();
    if (FCapture) FCapture->append(run);
}

// Acts on bookmarks named FELD, TA or TB with a digit behind. For a TB complement the usual order
// is: its start begins the caption, the field's start switches capture to the body, the field's
// end records the complement, and its own end clears the mode.
void TRtfParser::FinishBookmark() {
    const std::u16string name = AsciiUpper(Trim(FBookmarkName));
    FBookmarkName.clear();
    auto numbered = [&](std::u16string_view prefix) {
        return name.size() > prefix.size() && name.starts_with(prefix) &&
               name[prefix.size()] >= u'0' && name[prefix.size()] <= u'9';
    };
    const bool field = numbered(u"FELD");
    const bool complement = numbered(u"TA") || numbered(u"TB");
    if (!field && !complement) return; // bookmarks of word processors mean nothing here
    if (complement && !FBookmarkEnd) {
        FBidderComplement = numbered(u"TB");
        if (FLastChar != 0 && !IsSpace(FLastChar)) AddText(u' ');
        // The blank has just been written or was not needed, so none is owed.
        FSpaceBeforeWord = false;
        if (FBidderComplement) {
            // The complement's number is its mark; the caption runs up to the field.
            FNoted = TBidderComplement{};
            // Index 2 is the first place after the letters, so "TB12" gives the mark "12".
            for (std::size_t i = 2; i < name.size() && name[i] >= u'0' && name[i] <= u'9'; ++i)
                FNoted.Mark += name[i];
            FCapture = &FNoted.Caption;
        }
    } else if (field && !FBookmarkEnd) {
        FFieldHasText = false;
        FSpaceBeforeWord = true;
        // Inside a TB complement this also ends the caption, since captured text now goes to the
        // body.
        FCapture = FBidderComplement ? &FNoted.PrintedBody : nullptr;
    } else if (field) {
        FCapture = nullptr;
        // Read before the blank is written, because AddText sets FFieldHasText for each character
        // that is no space.
        const bool leftEmpty = !FFieldHasText;
        if (!FFieldHasText && FBidderComplement) {
            if (FLastChar != 0 && !IsSpace(FLastChar)) AddText(u' ');
            for (char16_t c : ComplementBlank())
                AddText(c);
        }
        if (FBidderComplement && FComplements) {
            FNoted.LeftEmpty = leftEmpty;
            FNoted.Caption = std::u16string(Trim(FNoted.Caption));
            FNoted.PrintedBody = FNoted.LeftEmpty ? std::u16string(ComplementBlank())
                                                  : std::u16string(Trim(FNoted.PrintedBody));
            AddBidderComplement(*FComplements, std::move(FNoted));
            // The move has given the content away, so the member is put back into a defined state.
            FNoted = TBidderComplement{};
        }
        FSpaceBeforeWord = true;
    } else {
        FCapture = nullptr;
        FBidderComplement = false;
        FSpaceBeforeWord = true;
    }
}

// Joins two hex digits to a byte, so "89" gives 8 * 16 + 9 = 137; an odd last digit is dropped. A
// picture that is neither PNG nor JPEG leaves nothing in the text.
void TRtfParser::FinishPicture() {
    if (FPictKind != ikNone && FPictHex.size() >= 2) {
        std::vector<std::uint8_t> bytes(FPictHex.size() / 2);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(HexDigitValue(FPictHex[2 * i]) * 16 +
                                                 HexDigitValue(FPictHex[2 * i + 1]));
        }
        float w = 0;
        float h = 0;
        // Goals are in twips, 20 to a point: 2880 at a scale of 50 gives 2880 / 20 * 50 / 100 = 72
        // points. Unless both goals are given, width and height stay 0.
        if (FPicWGoal >= 1 && FPicHGoal >= 1) {
            w = static_cast<float>(FPicWGoal / 20.0 * FScaleX / 100.0);
            h = static_cast<float>(FPicHGoal / 20.0 * FScaleY / 100.0);
        }
        LeaveTable();
        FB->AddImage(FPictKind, std::move(bytes), w, h);
        FLastChar = 0;
        FSpaceBeforeWord = false;
    }
    FPictHex.clear();
    FPictKind = ikNone;
}

// Sends all following text to a new cell until EndRow. With a row open it returns at once, so
// repeated \intbl words do no harm to the text gathered so far.
void TRtfParser::OpenRow() {
    if (FCellText) return;
    FCellText = std::make_unique<TRichBuilder>();
    FB = FCellText.get();
    FLastChar = 0;
    FSpaceBeforeWord = false;
}

void TRtfParser::EndCell() {
    FRowCells.push_back(FCellText->Build());
    // The next cell is opened at once, because only \row tells that the last one has passed.
    // EndRow drops it if it stayed empty.
    FCellText = std::make_unique<TRichBuilder>();
    FB = FCellText.get();
    FLastChar = 0;
    FSpaceBeforeWord = false;
}

void TRtfParser::EndRow() {
    // Text after the last \cell still belongs to the row.
    TRichParas rest = FCellText->Build();
    if (!rest.empty()) FRowCells.push_back(std::move(rest));
    FCellText.reset();
    // The cell's builder has just been freed, so FB has to leave it before anything else is
    // written.
    FB = FMain;
    FLastChar = 0;
    FSpaceBeforeWord = false;
    // Taking the cells out first leaves FRowCells empty for the next row on each way out of this
    // method.
    std::vector<TRichParas> cells = std::move(FRowCells);
    FRowCells.clear();
    const bool picture = std::any_of(cells.begin(), cells.end(), [](const TRichParas& c) {
        return std::any_of(c.begin(), c.end(), ParaHasImage);
    });
    if (picture) {
        // A cell of ours holds no picture: the row goes on as text, cells set apart by tabs.
        FlushTable();
        for (TRichParas& cell : cells) {
            for (std::size_t i = 0; i < cell.size(); ++i) {
                TRichPara& p = cell[i];
                if (ParaHasImage(p)) {
                    FMain->AddImage(p.ImgKind, std::move(p.ImgData), p.ImgW, p.ImgH);
                    continue;
                }
                // The first paragraph of a cell goes on in the current line; later ones start a
                // new line.
                if (i > 0) FMain->EndPara();
                for (const TRun& r : p.Runs)
                    FMain->AddText(r.Text, r.Style);
            }
            FMain->AddText(u"\t", {});
        }
        FMain->EndPara();
        return;
    }
    TTableRow row;
    int left = FRowLeft;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        TTableCell cell;
        for (TRichPara& p : cells[i]) {
            // A table cell keeps only runs, so the bullet or number would be lost unless it became
            // one.
            if (!p.ListMark.empty()) p.Runs.insert(p.Runs.begin(), MakeRun(p.ListMark + u" ", {}));
            cell.Paras.push_back(std::move(p.Runs));
        }
        if (i < FCellEdges.size()) {
            // Edges are absolute positions: with the left edge at 0 and cell edges at 1440 and
            // 4320, the widths are 1440 / 20 = 72 and 2880 / 20 = 144 points. The wider type keeps
            // the subtraction from overflowing.
            const long long twips = static_cast<long long>(FCellEdges[i]) - left;
            if (twips > 0 && twips <= kMaxRtfCellTwips)
                cell.Width = static_cast<float>(twips / 20.0);
            // Moves on even when the width was refused, so the next cell is measured from its own
            // left edge.
            left = FCellEdges[i];
        }
        row.Cells.push_back(std::move(cell));
    }
    if (row.Cells.empty()) return;
    FTableRows.push_back(std::move(row));
    // One ruled row is enough to mark the whole table as ruled.
    FTableGrid = FTableGrid || FRowGrid;
}

// Text in a table paragraph after a row's end opens the next row; text outside ends the
// rows gathered so far.
void TRtfParser::LeaveTable() {
    // Inside an open cell the text belongs to that cell, and the gathered rows have to wait for
    // it.
    if (FCellText) return;
    if (FInTablePara)
        OpenRow();
    else
        FlushTable();
}

void TRtfParser::FlushTable() {
    if (FTableRows.empty()) return;
    FMain->AddTable(std::move(FTableRows), FTableGrid);
    // A moved-from vector has no guaranteed content, and the test for gathered rows relies on it
    // being empty.
    FTableRows.clear();
    FTableGrid = false;
}

TRichParas RtfToParas(std::u16string_view rtf, TBidderComplements* complements) {
    // Each call has its own parser, so neither the code page nor the list depth of one text
    // carries over to the next.
    TRtfParser parser;
    return parser.Parse(rtf, complements);
}

} // namespace varnet
