// The records of a GAEB 90 file into a TGaeb90Bill, one record at a time. Every record is
// optional and the order of the records that follow a position varies between writers, so
// prices (23) and references find their position by OZ, texts go to the latest text owner.

#include "model/text_util.h"
#include "readers/gaeb90_bill.h"

#include <map>
#include <unordered_map>

namespace varnet {

namespace {

// Deeper area nesting is read flat: no real mask has more than four levels.
constexpr std::size_t kMaxAreaDepth = 16;
// Digits beyond this cannot be an amount of a bill and would overflow.
constexpr std::size_t kMaxNumberDigits = 15;

// Leading blanks stay, because OZ fields are cut by column and long text keeps its indentation.
// Control characters at the end go too, since everything up to the blank counts as space.
std::u16string RightTrimmed(std::u16string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] <= u' ')
        --n;
    return std::u16string(s.substr(0, n));
}

std::u16string Trimmed(std::u16string_view s) {
    return std::u16string(Trim(s));
}

bool IsX(char16_t c) {
    return c == u'X' || c == u'x';
}

// Holds the state between records: which lot, container, position and text the next record belongs
// to. The raw pointers refer to entries owned by the bill through unique_ptr, so they survive
// growth of the lists and must not be deleted here. Each handler has to reset the pointers its
// record makes stale, or later texts and references land on the wrong entry.
class TGaeb90Parser {
  public:
    explicit TGaeb90Parser(TGaeb90Bill& bill) : FBill(bill) {}
    void Read(const std::vector<TGaeb90Record>& records);

  private:
    // Problems are collected in the bill and never stop the parser; the caller decides how to go
    // on after reporting one.
    void Problem(const TGaeb90Record& r, std::u16string_view what) {
        FBill.Problems.push_back({r.Line, Gaeb90LineMessage(r.Line, what)});
    }
    void ReadHeader(const TGaeb90Record& r);
    void WarnMissingMask(const TGaeb90Record& r);
    void ReadArea(const TGaeb90Record& r);
    void CloseArea(const TGaeb90Record& r);
    void ReadAreaTotal(const TGaeb90Record& r);
    void ReadLot(const TGaeb90Record& r);
    void ReadPosition(const TGaeb90Record& r);
    void ReadPrices(const TGaeb90Record& r);
    void ReadSubDescription(const TGaeb90Record& r);
    void ReadReference(const TGaeb90Record& r);
    void ReadText(const TGaeb90Record& r, bool shortText);
    void ReadEnd(const TGaeb90Record& r);
    std::optional<std::int64_t> Number(const TGaeb90Record& r, std::size_t first, std::size_t last,
                                       int scale, std::u16string_view what);

    // A null area stands for the top level of the bill, so callers need no special case outside
    // lots and areas.
    TGaeb90Entries& ListOf(TGaeb90Area* area) { return area ? area->Children : FBill.Entries; }
    // The reference is taken before the move and stays valid, because only the owning pointer
    // moves, not the entry. ParentArea and the counters are left to the caller.
    template <class T> T& Add(TGaeb90Area* container, std::unique_ptr<T> entry) {
        T& ref = *entry;
        ListOf(container).push_back(std::move(entry));
        return ref;
    }
    TGaeb90Area* FindArea(const std::u16string& key) {
        const auto it = FAreas.find(key);
        return it == FAreas.end() ? nullptr : it->second;
    }
    TGaeb90Area* AreaFor(const TGaeb90Oz& oz, std::size_t depth, const TGaeb90Record& r);
    TGaeb90Position* PositionFor(const TGaeb90Record& r, bool createFromPrices);

    TGaeb90Bill& FBill;
    TGaeb90Area* FLot = nullptr;       // the open lot, if any
    TGaeb90Area* FContainer = nullptr; // where remarks and descriptions go
    // Null whenever the latest entry is not a position, so that records 24 and 28 are reported
    // instead of changing an earlier position.
    TGaeb90Position* FPosition = nullptr;
    // May point into a block or sub-description that is an element of a list. Whatever appends to
    // such a list must set this anew at once, as the append can move the elements.
    TGaeb90Text* FTarget = nullptr;   // where 25 and 26 go
    TGaeb90Area* FLastArea = nullptr; // the latest record 11, for its titles (12)
    TGaeb90Performance* FPerformance = nullptr;
    std::map<std::u16string, TGaeb90Area*> FAreas; // by area key, inside the open lot
    // By PositionKey(), including positions made from prices alone; for a repeated key the latest
    // one.
    std::unordered_map<std::u16string, TGaeb90Position*> FPositions;
    bool FInPreamble = false;
    bool FMaskWarned = false;
};

} // namespace

// Reads an integer without decimal point; the caller knows the implied decimals. The minus may
// stand in the sign column, before the digits or after them: "125-" gives -125, and two signs do
// not cancel out. A lone "-", blanks between digits or more than kMaxNumberDigits digits, leading
// zeros included, are invalid. After nsInvalid the value may hold part of the number and must not
// be used.
TGaeb90NumberState ReadGaeb90Number(std::u16string_view field, char16_t signColumn,
                                    std::int64_t& value) {
    value = 0;
    std::u16string_view t = Trim(field);
    if (t.empty()) return nsBlank;
    bool negative = signColumn == u'-';
    if (t.front() == u'-') {
        negative = true;
        t = Trim(t.substr(1));
    } else if (t.back() == u'-') {
        negative = true;
        t = Trim(t.substr(0, t.size() - 1));
    }
    if (t.empty() || t.size() > kMaxNumberDigits) return nsInvalid;
    for (char16_t c : t) {
        if (c < u'0' || c > u'9') return nsInvalid;
        value = value * 10 + (c - u'0');
    }
    if (negative) value = -value;
    return nsValue;
}

namespace {

// Columns are 1-based and inclusive, and the column just before the field is taken as its sign
// column. Blank and invalid fields both give nullopt, but only the invalid one is reported.
// Scaling cannot overflow with the factors used here: 15 digits times 10 stay far below the 64-bit
// limit.
std::optional<std::int64_t> TGaeb90Parser::Number(const TGaeb90Record& r, std::size_t first,
                                                  std::size_t last, int scale,
                                                  std::u16string_view what) {
    std::int64_t v = 0;
    switch (ReadGaeb90Number(r.Cols(first, last), r.Col(first - 1), v)) {
    case nsBlank:
        return std::nullopt;
    case nsInvalid:
        Problem(r, std::u16string(what) + u" ist keine Zahl: \u201E" +
                       Trimmed(r.Cols(first, last)) + u"\u201C");
        return std::nullopt;
    case nsValue:
        break;
    }
    return v * scale;
}

// Dispatches on the two-character record type. Preamble (T) and vendor records (70 to 79) are
// handled first and leave the open position and text target alone, so they may stand in the middle
// of a position without cutting off its texts.
void TGaeb90Parser::Read(const std::vector<TGaeb90Record>& records) {
    for (const TGaeb90Record& r : records) {
        const std::u16string type = r.Type();
        // Reported once for the first record after 99, then reading stops, whatever type that
        // record has.
        if (FBill.HasEndRecord) {
            Problem(r, u"Sätze nach Satzart 99 werden nicht gelesen");
            return;
        }
        if (type.size() == 2 && type[0] == u'T') {
            if (type[1] == u'0') {
                FInPreamble = true;
            } else if (type[1] == u'9') {
                FInPreamble = false;
            } else if (type[1] == u'1') {
                FBill.Preamble.push_back(RightTrimmed(r.Cols(3, 72)));
            } else {
                Problem(r, u"unbekannte Satzart \u201E" + std::u16string(r.Cols(1, 2)) +
                               u"\u201C wird übergangen");
            }
            continue;
        }
        if (type >= u"70" && type <= u"79") {
            const std::u16string line = RightTrimmed(r.Cols(3, 74));
            // Vendor lines inside a preamble belong to the bill, even if a position is still open
            // from before it.
            if (FPosition && !FInPreamble)
                FPosition->VendorLines.push_back(line);
            else
                FBill.VendorLines.push_back(line);
            continue;
        }
        // A numbered record ends a preamble whose T9 is missing.
        FInPreamble = false;
        // Set only here, so preamble and vendor records never count as the last record type.
        FBill.LastRecordType = type;
        if (type == u"00")
            ReadHeader(r);
        else if (type == u"01") {
            FBill.LVLabel = Trimmed(r.Cols(3, 42));
            FBill.LVDate = Trimmed(r.Cols(43, 50));
        } else if (type == u"02")
            FBill.Designation = Trimmed(r.Cols(3, 74));
        else if (type == u"03")
            FBill.Client = Trimmed(r.Cols(3, 74));
        else if (type == u"04")
            FBill.FurtherText = Trimmed(r.Cols(3, 74));
        else if (type == u"06")
            FBill.PriceComponentsRaw = RightTrimmed(r.Cols(3, 74));
        else if (type == u"08") {
            FBill.CurrencyCode = Trimmed(r.Cols(3, 8));
            FBill.CurrencyName = Trimmed(r.Cols(9, 74));
        } else if (type == u"10" || type == u"33")
            ReadLot(r);
        else if (type == u"11")
            ReadArea(r);
        else if (type == u"12") {
            // Titles longer than one record continue on further 12 records.
            if (FLastArea)
                FLastArea->TitleLines.push_back(Trimmed(r.Cols(3, 74)));
            else
                Problem(r, u"Satzart 12 ohne LV-Bereich");
        } else if (type == u"20") {
            // A remark closes the open position: a reference or sub-description after it would
            // otherwise go to the position before the remark. Its own texts arrive with the
            // following 25 and 26 records.
            auto& remark = Add(FContainer, std::make_unique<TGaeb90Remark>(r.Line));
            FTarget = &remark.Text;
            FPosition = nullptr;
        } else if (type == u"21")
            ReadPosition(r);
        else if (type == u"22") {
            // Looks the position up without creating one; an unknown OZ is reported and the price
            // components are dropped.
            if (TGaeb90Position* p = PositionFor(r, false))
                p->PriceComponentsRaw = RightTrimmed(r.Cols(12, 74));
        } else if (type == u"23")
            ReadPrices(r);
        else if (type == u"24")
            ReadSubDescription(r);
        else if (type == u"25")
            ReadText(r, true);
        else if (type == u"26" || type == u"27")
            ReadText(r, false);
        else if (type == u"28")
            ReadReference(r);
        else if (type == u"31")
            CloseArea(r);
        else if (type == u"32")
            ReadAreaTotal(r);
        else if (type == u"41") {
            // The target is cleared, not set, because a description keeps its texts in blocks. The
            // next 42 opens a block, or ReadText() does so if text follows directly.
            auto& perf = Add(FContainer, std::make_unique<TGaeb90Performance>(r.Line));
            perf.Number = Trimmed(r.Cols(3, 6));
            perf.Label = Trimmed(r.Cols(7, 74));
            FPerformance = &perf;
            FPosition = nullptr;
            FTarget = nullptr;
        } else if (type == u"42") {
            if (!FPerformance) {
                Problem(r, u"Satzart 42 ohne Ausführungsbeschreibung (Satzart 41)");
                // A nameless description is made up so that the block and the texts after it are
                // kept.
                FPerformance = &Add(FContainer, std::make_unique<TGaeb90Performance>(r.Line));
            }
            auto& block = FPerformance->Blocks.emplace_back();
            block.Line = r.Line;
            block.OwnerComplements = IsX(r.Col(3));
            block.BidderComplements = IsX(r.Col(4));
            block.StandardTextNumber = Trimmed(r.Cols(6, 21));
            FTarget = &block.Text;
        } else if (type == u"99")
            ReadEnd(r);
        else
            Problem(r, u"unbekannte Satzart \u201E" + std::u16string(r.Cols(1, 2)) +
                           u"\u201C wird übergangen");
    }
}

void TGaeb90Parser::ReadHeader(const TGaeb90Record& r) {
    if (FBill.HasHeader) Problem(r, u"zweiter Satz 00 wird übergangen");
    // The first header wins. Changing the mask midway would cut later OZ fields differently, and
    // their keys would no longer match the areas and positions already stored.
    if (FBill.HasHeader) return;
    FBill.HasHeader = true;
    FBill.Phase = Trimmed(r.Cols(11, 12));
    FBill.AuthorityNumber = Trimmed(r.Cols(29, 36));
    FBill.MaskText = RightTrimmed(r.Cols(63, 71));
    // The mask is parsed from the raw columns, since the run offsets must line up with columns 3
    // to 11 of the OZ records. Records read before the header are split at blanks.
    FBill.Mask = ParseGaeb90OzMask(r.Cols(63, 71));
    if (FBill.Mask.UnknownLetters)
        Problem(r, u"unbekannte Zeichen in der OZ-Maske \u201E" + FBill.MaskText + u"\u201C");
}

// Told once, at the first record that needs the mask.
void TGaeb90Parser::WarnMissingMask(const TGaeb90Record& r) {
    // An OZ can still be read without a mask, so this is a warning only, and one for the whole
    // file is enough.
    if (!FBill.Mask.Empty() || FMaskWarned) return;
    FMaskWarned = true;
    Problem(r, FBill.HasHeader ? u"keine OZ-Maske in Satzart 00, die OZ werden an Leerzeichen "
                                 u"getrennt"
                               : u"Satzart 00 fehlt, die OZ werden an Leerzeichen getrennt");
}

// Handles both 10, which opens a lot, and 33, which closes it. Either way all open entries are
// dropped first, so nothing after the record attaches to the previous lot.
void TGaeb90Parser::ReadLot(const TGaeb90Record& r) {
    FTarget = nullptr;
    FPosition = nullptr;
    FPerformance = nullptr;
    FAreas.clear(); // the areas of each lot count their OZ anew
    FLastArea = nullptr;
    if (r.Type() == u"33") {
        FLot = nullptr;
        FContainer = nullptr;
        return;
    }
    auto lot = std::make_unique<TGaeb90Area>(r.Line);
    lot->IsLot = true;
    // The lot's number is kept as its only level for display. The lot is not entered in FAreas, so
    // it cannot be mistaken for an area with the same number.
    lot->OZField = Trimmed(r.Cols(3, 4));
    lot->OZ.Levels.push_back(lot->OZField);
    const auto title = Trimmed(r.Cols(5, 74));
    if (!title.empty()) lot->TitleLines.push_back(title);
    // Lots always hang at the top level; a new 10 without a 33 before it replaces the open lot
    // instead of nesting in it.
    FLot = &Add(static_cast<TGaeb90Area*>(nullptr), std::move(lot));
    FContainer = FLot;
    ++FBill.AreaCount;
}

// The area a position or an area of the given depth hangs in; areas that were never opened
// are made up, so that nothing of the position is lost.
TGaeb90Area* TGaeb90Parser::AreaFor(const TGaeb90Oz& oz, std::size_t depth,
                                    const TGaeb90Record& r) {
    // Walks down from the open lot, or from the top level, one level at a time. For position
    // 01.02.0010 with no area read yet it makes "01", then "01.02" inside it, and returns the
    // latter. Depth 0 returns the lot itself, or null outside lots. The depth must not exceed the
    // number of levels in the OZ.
    TGaeb90Area* parent = FLot;
    for (std::size_t d = 1; d <= depth && d <= kMaxAreaDepth; ++d) {
        const std::u16string key = oz.AreaKey(d);
        TGaeb90Area* area = FindArea(key);
        if (!area) {
            auto made = std::make_unique<TGaeb90Area>(r.Line);
            made->Implicit = true;
            made->OZ.Levels.assign(oz.Levels.begin(),
                                   oz.Levels.begin() + static_cast<std::ptrdiff_t>(d));
            // Padded with blank levels to the length a split OZ has, so made-up and read areas
            // have the same shape.
            made->OZ.Levels.resize(oz.Levels.size());
            made->ParentArea = parent;
            Problem(r, u"LV-Bereich " + made->OZ.Display() + u" fehlt, er wird angelegt");
            area = &Add(parent, std::move(made));
            // Registered at once, so the next position in this area finds it and the problem is
            // reported only once.
            FAreas[key] = area;
            ++FBill.AreaCount;
        }
        parent = area;
    }
    return parent;
}

// The parent comes from the OZ and not from the area opened last, so a missing 31 does not nest
// areas wrongly. Area 02 after 01.03 goes to the top level or into the open lot.
void TGaeb90Parser::ReadArea(const TGaeb90Record& r) {
    FTarget = nullptr;
    FPosition = nullptr;
    FPerformance = nullptr;
    if (!Trim(r.Cols(3, 11)).empty()) WarnMissingMask(r);
    auto area = std::make_unique<TGaeb90Area>(r.Line);
    area->OZField = std::u16string(r.Cols(3, 11));
    area->OZ = SplitGaeb90Oz(FBill.Mask, area->OZField, true);
    area->LevelLabel = Trimmed(r.Cols(17, 74));
    ++FBill.AreaCount;
    const std::size_t depth = std::min(area->OZ.Depth(), kMaxAreaDepth);
    TGaeb90Area* parent = nullptr;
    if (depth == 0) {
        Problem(r, u"Satzart 11 ohne OZ");
        // With no OZ there is nothing to look up, so the area goes into the current container. It
        // gets no key either, and only a 31 with a blank OZ can close it.
        parent = FContainer;
    } else {
        parent = AreaFor(area->OZ, depth - 1, r);
    }
    area->ParentArea = parent;
    TGaeb90Area& added = Add(parent, std::move(area));
    // If the key exists already, the new area takes it over: later positions and totals go there,
    // while the earlier area stays in the tree with its children.
    if (depth > 0) FAreas[added.OZ.AreaKey(depth)] = &added;
    FContainer = &added;
    FLastArea = &added;
}

void TGaeb90Parser::CloseArea(const TGaeb90Record& r) {
    FTarget = nullptr;
    FPosition = nullptr;
    FPerformance = nullptr;
    const TGaeb90Oz oz = SplitGaeb90Oz(FBill.Mask, r.Cols(3, 11), true);
    // A 31 with a blank OZ closes the current container; one with an OZ closes that area, even if
    // areas inside it are still open.
    TGaeb90Area* area = oz.Depth() > 0 ? FindArea(oz.AreaKey(oz.Depth())) : FContainer;
    // A lot is left open, as only 33 or a new lot ends it. A blank 31 with nothing to close is
    // passed over silently.
    if (!area || area->IsLot) {
        if (oz.Depth() > 0)
            Problem(r, u"Satzart 31 schließt den unbekannten LV-Bereich " + oz.Display());
        return;
    }
    // Back to the enclosing area or lot, or to the top level if null. The closed area stays in
    // FAreas, so a 32 after the 31 still finds it.
    FContainer = area->ParentArea;
}

// Only stores the total, in cents; the container and the open position stay as they are. A blank
// OZ is not taken as the current area but reported.
void TGaeb90Parser::ReadAreaTotal(const TGaeb90Record& r) {
    const TGaeb90Oz oz = SplitGaeb90Oz(FBill.Mask, r.Cols(3, 11), true);
    TGaeb90Area* area = oz.Depth() > 0 ? FindArea(oz.AreaKey(oz.Depth())) : nullptr;
    if (!area) {
        Problem(r, u"Satzart 32 zu unbekanntem LV-Bereich \u201E" + Trimmed(r.Cols(3, 11)) +
                       u"\u201C");
        return;
    }
    area->StoredTotalCents = Number(r, 13, 24, 1, u"Bereichssumme");
}

void TGaeb90Parser::ReadPosition(const TGaeb90Record& r) {
    FPerformance = nullptr;
    auto pos = std::make_unique<TGaeb90Position>(r.Line);
    pos->OZField = std::u16string(r.Cols(3, 11));
    pos->OZ = SplitGaeb90Oz(FBill.Mask, pos->OZField, false);
    const auto upper = [](char16_t c) { return AsciiUpper(c); };
    pos->KindAlternative = upper(r.Col(12));
    pos->KindProvisional = upper(r.Col(13));
    pos->KindLead = upper(r.Col(14));
    pos->AlternativeGroup = Trimmed(r.Cols(15, 17));
    pos->AlternativeSerial = Trimmed(r.Cols(18, 18));
    pos->ReferenceKind = upper(r.Col(21));
    pos->QuantityByBidder = IsX(r.Col(22));
    // The last three digits are decimals: "00000012500" is 12500 thousandths, a quantity of 12.5.
    pos->QuantityThousandths = Number(r, 24, 34, 1, u"Menge");
    pos->Unit = Trimmed(r.Cols(35, 38));
    pos->OwnerComplements = IsX(r.Col(42));
    pos->BidderComplements = IsX(r.Col(43));
    pos->StandardTextNumber = Trimmed(r.Cols(45, 60));
    // Counted before the OZ is checked, so that a position record without OZ is still part of the
    // count compared with record 99.
    ++FBill.PositionCount;

    if (pos->OZ.Blank()) {
        // Without an OZ a position cannot be priced or referred to; its texts still show as
        // a remark.
        Problem(r, u"Satzart 21 ohne OZ");
        FPosition = nullptr;
        FTarget = nullptr;
        return;
    }
    WarnMissingMask(r);
    TGaeb90Area* parent = AreaFor(pos->OZ, std::min(pos->OZ.Depth(), kMaxAreaDepth), r);
    // The slot is null for a new key. For a repeated OZ both positions stay in the bill, and
    // prices that name the OZ go to the later one.
    auto& slot = FPositions[pos->OZ.PositionKey()];
    if (slot) Problem(r, u"OZ " + pos->OZ.Display() + u" kommt zweimal vor");
    // Must be taken before the move below empties the pointer; the position itself keeps its
    // address.
    slot = pos.get();
    FPosition = &Add(parent, std::move(pos));
    // Remarks and descriptions after the position belong beside it, in the same area.
    FContainer = parent;
    FTarget = &FPosition->Text;
}

// The position an OZ-carrying satellite record (22, 23, 28) belongs to: by its OZ, or the
// current position when the record's OZ is blank.
TGaeb90Position* TGaeb90Parser::PositionFor(const TGaeb90Record& r, bool createFromPrices) {
    const std::u16string_view field = r.Cols(3, 11);
    const TGaeb90Oz oz = SplitGaeb90Oz(FBill.Mask, field, false);
    if (oz.Blank()) {
        if (!FPosition) Problem(r, u"Satzart " + r.Type() + u" ohne OZ");
        return FPosition;
    }
    const auto it = FPositions.find(oz.PositionKey());
    if (it != FPositions.end()) return it->second;
    if (!createFromPrices) {
        Problem(r, u"Satzart " + r.Type() + u" zu unbekannter OZ " + oz.Display());
        return nullptr;
    }
    // Bid files may carry prices only: the position is made from the 23 alone.
    auto pos = std::make_unique<TGaeb90Position>(r.Line);
    pos->OZField = std::u16string(field);
    pos->OZ = oz;
    pos->FromPriceRecordOnly = true;
    TGaeb90Area* parent = AreaFor(oz, std::min(oz.Depth(), kMaxAreaDepth), r);
    TGaeb90Position& added = Add(parent, std::move(pos));
    FPositions[oz.PositionKey()] = &added;
    // A position made here becomes the open one, as if it had come with a 21, so texts and
    // sub-descriptions after the price have an owner.
    FPosition = &added;
    FContainer = parent;
    FTarget = &added.Text;
    return &added;
}

void TGaeb90Parser::ReadPrices(const TGaeb90Record& r) {
    TGaeb90Position* p = PositionFor(r, true);
    if (!p) return;
    // Column 23 holds a third decimal of the unit price in some writers' files.
    const char16_t tenth = r.Col(23);
    // Both branches give thousandths. "0000001250" in columns 13 to 22 is read as cents and times
    // 10 gives 12500, so 12.50; with a "5" in column 23 the eleven digits give 12505, so 12.505.
    if (tenth >= u'0' && tenth <= u'9')
        p->UnitPriceThousandths = Number(r, 13, 23, 1, u"Einheitspreis");
    else
        p->UnitPriceThousandths = Number(r, 13, 22, 10, u"Einheitspreis");
    p->TotalCents = Number(r, 25, 36, 1, u"Gesamtbetrag");
}

void TGaeb90Parser::ReadSubDescription(const TGaeb90Record& r) {
    if (!FPosition) {
        Problem(r, u"Satzart 24 ohne Position");
        // Cleared so that the texts of the lost sub-description do not run into those of an
        // earlier entry.
        FTarget = nullptr;
        return;
    }
    auto& sub = FPosition->SubDescriptions.emplace_back();
    sub.Line = r.Line;
    sub.Number = Trimmed(r.Cols(3, 4));
    sub.OwnerComplements = IsX(r.Col(21));
    sub.BidderComplements = IsX(r.Col(22));
    sub.StandardTextNumber = Trimmed(r.Cols(24, 39));
    // From here on texts belong to the sub-description; the position's own text gets no more lines
    // from 25 and 26.
    FTarget = &sub.Text;
}

void TGaeb90Parser::ReadReference(const TGaeb90Record& r) {
    if (!FPosition) {
        Problem(r, u"Satzart 28 ohne Position");
        return;
    }
    // Trimmed at the right only: FillReferences() cuts this field by the mask later, so its
    // columns must stay in place. The position referred to need not have been read yet.
    FPosition->ReferencedOZField = RightTrimmed(r.Cols(58, 66));
    FPosition->ReferencedPerformance = Trimmed(r.Cols(67, 70));
}

void TGaeb90Parser::ReadText(const TGaeb90Record& r, bool shortText) {
    // Text directly after a 41 opens a block of its own. This must come before the check below,
    // which would turn it into a remark.
    if (!FTarget && FPerformance) {
        auto& block = FPerformance->Blocks.emplace_back();
        block.Line = r.Line;
        FTarget = &block.Text;
    }
    if (!FTarget) {
        // Text with no owner stays visible as a remark where it stands.
        Problem(r, u"Text (Satzart " + r.Type() + u") ohne Position oder Hinweis");
        auto& remark = Add(FContainer, std::make_unique<TGaeb90Remark>(r.Line));
        // Becomes the target, so the following lines join this remark instead of each making
        // another one with its own problem.
        FTarget = &remark.Text;
        FPosition = nullptr;
    }
    if (shortText) {
        FTarget->ShortLines.push_back(Trimmed(r.Cols(3, 74)));
        return;
    }
    TGaeb90TextLine line;
    // Leading blanks are kept as the writer's layout, and an empty record still adds an empty
    // line. Columns 3 to 5 may hold a marker, which is stored apart from the text in upper case.
    line.Text = RightTrimmed(r.Cols(6, 74));
    const std::u16string marker = Trimmed(r.Cols(3, 5));
    if (!marker.empty()) line.Marker = AsciiUpper(marker);
    FTarget->LongLines.push_back(std::move(line));
}

void TGaeb90Parser::ReadEnd(const TGaeb90Record& r) {
    // Makes Read() stop at the next record.
    FBill.HasEndRecord = true;
    FBill.NetCents = Number(r, 3, 14, 1, u"Gesamtsumme netto");
    // In hundredths of a percent: "1900" is 19.00 percent. The builder treats zero as not stated.
    FBill.VatRateHundredths = Number(r, 22, 25, 1, u"Umsatzsteuersatz");
    FBill.GrossCents = Number(r, 26, 37, 1, u"Gesamtsumme brutto");
    FBill.DeclaredPositionCount = Number(r, 70, 74, 1, u"Anzahl der Positionen");
    // A blank or unreadable count skips the comparison. A mismatch is only reported; the bill
    // stays as read.
    if (FBill.DeclaredPositionCount && *FBill.DeclaredPositionCount != FBill.PositionCount)
        Problem(r, u"Satzart 99 nennt " + FromAscii(std::to_string(*FBill.DeclaredPositionCount)) +
                       u" Positionen, gelesen wurden " +
                       FromAscii(std::to_string(FBill.PositionCount)));
}

} // namespace

// Gives a bill for any input, with whatever could be read and the problems found; an empty list
// gives an empty bill. The parser's pointers into the bill end with this function, while the
// entries stay with the bill returned.
std::unique_ptr<TGaeb90Bill> ParseGaeb90Records(std::vector<TGaeb90Record> records) {
    auto bill = std::make_unique<TGaeb90Bill>();
    TGaeb90Parser parser(*bill);
    parser.Read(records);
    return bill;
}

} // namespace varnet
