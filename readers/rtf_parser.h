#pragma once
// The subset of RTF that bills of quantities use, turned into rich paragraphs: groups,
// character formatting, breaks, special characters, code-page bytes, Unicode characters
// with their fallbacks, list bullet text and PNG/JPEG pictures. Everything else is skipped.

#include "model/bidder_complements.h"
#include "model/rich_text.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// Control-word parameters are held to 32 bits; longer digit runs saturate.
constexpr std::int64_t kMaxRtfParam = 2147483647;
constexpr std::int64_t kMinRtfParam = -2147483648LL;
// Group states saved beyond this depth are not kept: deeper groups share the state of the
// deepest saved one, so a file of endless "{" cannot exhaust memory.
constexpr std::size_t kMaxRtfGroupStates = 10000;
// Code-page maps kept per parser, so alternating \ansicpg words are not decoded again.
constexpr std::size_t kMaxRtfCodePageCache = 8;

enum class TDest : std::uint8_t { dNormal, dSkip, dPict, dPnText, dBookmark };
using enum TDest;

struct TRtfState {
    TRunStyle Style;
    TDest Dest = dNormal;
    bool Hidden = false;
    int UcSkip = 1;
};

class TRtfParser {
  public:
    TRtfParser();
    // complements, when given, receives the bidder complements ("TB<n>") of the text.
    TRichParas Parse(std::u16string_view aRtf, TBidderComplements* complements = nullptr);

  private:
    void SetCodePage(int codePage);
    void EmitChar(char16_t ch);
    void ReadControl();
    void HandleControlWord(std::u16string_view word, bool hasParam, int param);
    void FinishPicture();
    void FinishBookmark();
    void FinishListMark();
    void AddText(char16_t ch);
    // The same as AddText for each letter of run, in one piece where it can.
    void AddTextRun(std::u16string_view run);
    void OpenGroup();
    void CloseGroup();
    // Tables: a row's cells are read into a builder of their own; rows gather until text
    // outside the table follows, then go into the text as one table paragraph.
    void OpenRow();
    void EndCell();
    void EndRow();
    void LeaveTable();
    void FlushTable();

    std::u16string_view FS;
    std::size_t FP = 0; // 0-based position of the next character
    TRtfState FSt;
    std::vector<TRtfState> FStack;
    std::size_t FUnsavedGroups = 0; // groups opened beyond kMaxRtfGroupStates
    long long FDepth = 0;
    TRichBuilder* FB = nullptr; // lives only during Parse
    std::array<char16_t, 256> FAnsiMap{};
    int FCodePage = -1;
    std::vector<std::pair<int, std::array<char16_t, 256>>> FMapCache;
    long long FPendingSkip = 0;
    long long FPictDepth = 0;
    TImageKind FPictKind = ikNone;
    std::string FPictHex;
    int FPicWGoal = 0;
    int FPicHGoal = 0;
    int FScaleX = 100;
    int FScaleY = 100;
    // Text complements are marked by bookmarks: "TA<n>" (owner) or "TB<n>" (bidder) around
    // caption, body and tail, "Feld<n>" around the body.
    std::u16string FBookmarkName;
    long long FBookmarkDepth = 0;
    bool FBookmarkEnd = false;
    long long FStarDepth = -1; // group of a "\*" seen in readable text, until the next word
    bool FBidderComplement = false;
    bool FFieldHasText = false;
    TBidderComplements* FComplements = nullptr; // lives only during Parse
    TBidderComplement FNoted;                   // the open bidder complement
    std::u16string* FCapture = nullptr;         // caption or body of FNoted, while it is read
    char16_t FLastChar = 0;                  // last character of the open paragraph; 0 while empty
    bool FSpaceBeforeWord = false;           // a complement part ended: the next word is set apart
    std::u16string FListMark;                // text of the \listtext or \pntext group being read
    int FListDepth = 0;                      // list level of the paragraph, from 0
    TRichBuilder* FMain = nullptr;           // the text's own builder; FB points into the open cell
    std::unique_ptr<TRichBuilder> FCellText; // the open cell, while a row is open
    std::vector<TRichParas> FRowCells;       // the finished cells of the open row
    std::vector<int> FCellEdges;             // right edges of the row's cells, twips
    int FRowLeft = 0;                        // left edge of the row, twips
    bool FRowGrid = false;
    bool FBorderSide = false; // a cell or row border side waits for its kind
    bool FInTablePara = false;
    std::vector<TTableRow> FTableRows;
    bool FTableGrid = false;
};

// A list mark longer than this is cut; deeper list levels are shown at the deepest.
constexpr std::size_t kMaxRtfListMark = 16;
constexpr int kMaxRtfListDepth = 9;

// Longest bookmark name looked at; longer names are no complement marks.
constexpr std::size_t kMaxRtfBookmarkName = 64;

// Cells beyond this many edges in one row definition get no width; wider cells than
// this (a yard in twips) are faults of the writing program.
constexpr std::size_t kMaxRtfTableCells = 256;
constexpr long long kMaxRtfCellTwips = 51840;

TRichParas RtfToParas(std::u16string_view rtf, TBidderComplements* complements = nullptr);
bool IsSkippedDestination(std::u16string_view word);
// 0 to 15 for a hex digit, 0 for anything else.
int HexDigitValue(char16_t ch);

} // namespace varnet
