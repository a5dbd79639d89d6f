#pragma once
// What a GAEB 90 file says, before it becomes a bill of quantities. It keeps everything the
// reader understood, also the raw columns the bill model does not carry (standard-text
// numbers, complement flags, vendor lines), and lives on as the document's source tree, so
// that every item can point at what it was built from.

#include "model/gaeb_doc.h"
#include "readers/gaeb90_oz.h"
#include "readers/gaeb90_records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnet {

// One long-text line (record 26): the text of columns 6-74 without trailing blanks, and the
// text complement marker of columns 3-5 ("31A": label 31, "A" owner, "B" bidder).
struct TGaeb90TextLine {
    std::u16string Text;
    std::u16string Marker;
};

// Short text lines (25) and long text lines (26, 27) of one text owner.
struct TGaeb90Text {
    std::vector<std::u16string> ShortLines;
    std::vector<TGaeb90TextLine> LongLines;
};

enum class TGaeb90EntryKind : std::uint8_t { ekArea, ekPosition, ekRemark, ekPerformance };
using enum TGaeb90EntryKind;

class TGaeb90Entry : public TSourceNode {
  public:
    TGaeb90Entry(TGaeb90EntryKind aKind, int aLine) : Kind(aKind), Line(aLine) {}
    const TGaeb90EntryKind Kind;
    const int Line; // the record that opened it
};

using TGaeb90Entries = std::vector<std::unique_ptr<TGaeb90Entry>>;

// An area (records 11, 12, 31, 32), or a lot (10, 33) standing above the areas.
class TGaeb90Area : public TGaeb90Entry {
  public:
    explicit TGaeb90Area(int aLine) : TGaeb90Entry(ekArea, aLine) {}
    bool IsLot = false;
    std::u16string OZField; // columns 3-11 as written (the lot number for a lot)
    TGaeb90Oz OZ;
    std::vector<std::u16string> TitleLines;
    std::u16string LevelLabel; // "Bereich", "Abschnitt" (record 11 from column 17)
    bool Implicit = false;     // made up for positions whose area record is missing
    std::optional<std::int64_t> StoredTotalCents; // record 32
    TGaeb90Area* ParentArea = nullptr;
    TGaeb90Entries Children;
};

class TGaeb90Remark : public TGaeb90Entry {
  public:
    explicit TGaeb90Remark(int aLine) : TGaeb90Entry(ekRemark, aLine) {}
    TGaeb90Text Text;
};

// Sub-description of a lead description (record 24) or one block of a performance
// description (record 42): complement flags, standard-text number and texts.
struct TGaeb90DescriptionBlock {
    int Line = 0;
    std::u16string Number; // sub-description number ("01"); empty for blocks
    bool OwnerComplements = false;
    bool BidderComplements = false;
    std::u16string StandardTextNumber;
    TGaeb90Text Text;
};

// Performance description (Ausführungsbeschreibung, records 41 and 42).
class TGaeb90Performance : public TGaeb90Entry {
  public:
    explicit TGaeb90Performance(int aLine) : TGaeb90Entry(ekPerformance, aLine) {}
    std::u16string Number; // "0001"
    std::u16string Label;
    std::vector<TGaeb90DescriptionBlock> Blocks;
};

class TGaeb90Position : public TGaeb90Entry {
  public:
    explicit TGaeb90Position(int aLine) : TGaeb90Entry(ekPosition, aLine) {}
    std::u16string OZField; // columns 3-11 as written
    TGaeb90Oz OZ;
    bool FromPriceRecordOnly = false; // no record 21, made from a 23 (bid files)
    // Raw kind columns of record 21: 12 base/alternative, 13 provisional, 14 lead
    // description, 15-17 group, 18 serial, 21 reference kind, 22 bidder gives the quantity.
    char16_t KindAlternative = u' ';
    char16_t KindProvisional = u' ';
    char16_t KindLead = u' ';
    std::u16string AlternativeGroup;
    std::u16string AlternativeSerial;
    char16_t ReferenceKind = u' ';
    bool QuantityByBidder = false;
    bool OwnerComplements = false;
    bool BidderComplements = false;
    std::u16string StandardTextNumber;
    std::optional<std::int64_t> QuantityThousandths;
    std::u16string Unit;
    std::optional<std::int64_t> UnitPriceThousandths; // record 23; tenths of a cent kept
    std::optional<std::int64_t> TotalCents;           // record 23
    std::u16string PriceComponentsRaw;                // record 22, body as written
    std::u16string ReferencedOZField;                 // record 28 columns 58-66
    std::u16string ReferencedPerformance;             // record 28 columns 67-70
    std::vector<std::u16string> VendorLines;          // records 70-79
    TGaeb90Text Text;
    std::vector<TGaeb90DescriptionBlock> SubDescriptions;
};

class TGaeb90Bill : public TSourceNode {
  public:
    std::u16string Phase;           // record 00 columns 11-12
    std::u16string AuthorityNumber; // record 00 columns 29-36
    std::u16string MaskText;        // record 00 columns 63-71
    TGaeb90OzMask Mask;
    bool HasHeader = false;                  // a record 00 was read
    std::u16string LVLabel;                  // 01
    std::u16string LVDate;                   // 01, as written (DD.MM.YY)
    std::u16string Designation;              // 02
    std::u16string Client;                   // 03
    std::u16string FurtherText;              // 04
    std::u16string PriceComponentsRaw;       // 06
    std::u16string CurrencyCode;             // 08
    std::u16string CurrencyName;             // 08
    std::vector<std::u16string> Preamble;    // T1 lines
    std::vector<std::u16string> VendorLines; // 70-79 outside positions
    TGaeb90Entries Entries;                  // top level in file order
    // The type of the last record read, T-block and 7x lines aside ("33" for a file whose
    // writer ends it with its last lot instead of record 99).
    std::u16string LastRecordType;
    // Record 99.
    bool HasEndRecord = false;
    std::optional<std::int64_t> NetCents;
    std::optional<std::int64_t> VatRateHundredths;
    std::optional<std::int64_t> GrossCents;
    std::optional<std::int64_t> DeclaredPositionCount;
    int PositionCount = 0; // records 21 read
    int AreaCount = 0;     // records 10 and 11 read, areas made up for positions counted too
    TGaeb90CharSet CharSet = csCp850;
    std::vector<TGaeb90Problem> Problems;
};

// Reads the records into a bill in one pass; never raises for content.
std::unique_ptr<TGaeb90Bill> ParseGaeb90Records(std::vector<TGaeb90Record> records);

// Implied-decimal number fields: digits only, zero-padded; a "-" just before the field or as
// its first or last non-blank character makes it negative. Blank means no value.
enum class TGaeb90NumberState : std::uint8_t { nsBlank, nsValue, nsInvalid };
using enum TGaeb90NumberState;
TGaeb90NumberState ReadGaeb90Number(std::u16string_view field, char16_t signColumn,
                                    std::int64_t& value);

} // namespace varnet
