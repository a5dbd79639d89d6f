#pragma once
// One report run: the content passes that walk the bill in print order (cover, preliminary
// remarks, the item tree, the summary) over the layout engine and the form fields.

#include "model/gaeb_doc.h"
#include "pdf/pdf_document.h"
#include "report/form_fields.h"
#include "report/layout_engine.h"
#include "report/report_facts.h"
#include "report/report_lines.h"

#include <future>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace varnet {

class TReport {
  public:
    TReport(const TGaebDoc& aDoc, std::u16string_view aSource, bool aFormular);
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    // Layout, then the PDF saved to the file.
    void Execute(std::u16string_view fileName);
    // The threads the report may start beside its own (the machine's cores less one unless
    // set); with 0 everything is done on the calling thread. Set before EmbedSource.
    void SetHelperThreads(unsigned count);
    // A fillable form carries the bill it was made from; a static report stays without it.
    // A large bill is compressed beside the drawing of the pages when a helper thread is
    // granted; DrawAll adds it at its end.
    void EmbedSource(std::vector<std::uint8_t> bytes);
    // Every page drawn into the PDF, nothing saved.
    void DrawAll();
    // Bills longer than this get a table of contents.
    static constexpr std::int32_t kContentsFromPages = 10;
    // A layout that starts the bill on a page of its own takes at most this many pages more
    // than one that starts it below the cover.
    static constexpr std::int32_t kSurelyLongMargin = 10;
    // From this many items a bill is laid out for its contents first. The result is the same
    // either way; a wrong guess costs a second layout, which for a short bill is little and
    // for a long one much.
    static constexpr std::size_t kLikelyLongItems = 250;

    const TReportFacts& Facts() const { return FFacts; }
    // The footer date as "dd.mm.yyyy"; empty (the default) means today's local date.
    void SetFooterDate(std::u16string_view date) { FFacts.FooterDate = date; }
    TLayoutEngine& Layout() { return FLayout; }
    const TPdfDocument& Pdf() const { return FLayout.Pdf(); }
    const TFormFields& Form() const { return FForm; }

    static std::u16string FmtMoney(double value);
    static std::u16string FmtQty(double value);

    // The content passes, in print order.
    // Cover to summary. With `ownPages` the bill starts on a page of its own, after
    // `contentsPages` empty pages for the contents; without, below the cover.
    void DrawPages(std::int32_t contentsPages, bool ownPages);
    void DrawCover();
    void AddCoverRow(std::u16string_view label, std::u16string_view value, TLines& rows);
    void DrawRemarks();
    void DrawItems(const TItemList& list, int depth);
    void DrawArea(const TGaebItem& item, int depth);
    void DrawPosition(const TGaebItem& item);
    void DrawNote(const TGaebItem& item);
    void DrawSummary();
    void AddSummaryRows(const TItemList& list, int depth, TLines& lines);

    // Texts beside an item's own description (report_texts.cpp).
    // "wie Position ..." and the performance description followed, after the long text.
    void AddReferenceLines(const TGaebItem& item, TLines& lines, std::u16string& pendingOZ);
    void AddSubDescriptions(const TGaebItem& item, TLines& lines, std::u16string& pendingOZ);
    // A note's bold title: a performance description shows its number before its label.
    static std::u16string NoteTitle(const TGaebItem& item);
    // Cover rows of the award data and of the bidder or contractor.
    void AddAwardRows(TLines& rows);
    // Money on the lines (report_money.cpp): the amounts and marks of a position's quantity
    // line, the lines below an area's sum, the priced summary and the list of differences.
    void FillPositionMoney(const TGaebItem& item, TLL& qty);
    void AddAreaSumLines(const TGaebItem& area, TLL sum, TLines& lines);
    void AddPricedTotals(TLines& lines);
    void DrawAmountChecks();
    // The list of what the file holds and the print does not show as written, at most this
    // many of them.
    void DrawReadingNotes();
    static constexpr std::size_t kMostReadingNotesShown = 200;
    // A section at the end of the bill: its heading, with an outline entry, and the sentence
    // that introduces it; the caller adds its rows and emits the lines.
    TLines BeginEndSection(std::u16string_view title, std::u16string_view intro);
    // The stored figure of what differs from the computed one, or nullptr.
    const TAmountCheck* FindCheck(std::u16string_view where, std::u16string_view what) const;
    static std::u16string FmtUnitPrice(double value);
    static std::u16string FmtPercent(double value);
    // The table of contents (report_contents.cpp): the pages its rows take, and the rows
    // drawn onto the pages reserved for them.
    std::int32_t ContentsPageCount() const;
    void DrawContents();
    // The pages drawn with or without a table of contents (with it when they are many).
    void DrawWithContents();
    // The table of contents on `pages` pages put in after the cover of a bill laid out to go
    // on after them.
    void InsertContents(std::int32_t pages);
    static constexpr std::u16string_view kContentsTitle = u"Inhaltsverzeichnis";

  private:
    const TGaebDoc& Doc() const { return *FFacts.Doc; }
    const TItemList& SiblingsOf(const TGaebItem& item) const;

    TReportFacts FFacts;
    TLayoutEngine FLayout; // borrows FFacts
    TFormFields FForm;
    std::vector<TAmountCheck> FChecks; // stored totals that differ, in document order
    // FChecks by figure, so that each line finds its own in one look-up on long bills; the
    // views borrow FChecks' texts, which never change after construction.
    std::map<std::pair<std::u16string_view, std::u16string_view>, const TAmountCheck*> FCheckIndex;
    // The bill the form carries while it is being compressed on a thread of its own.
    std::future<TPdfEmbeddedFile> FSourceBeingCompressed;
    // The first page of the table of contents and its own page mark; -1 without one.
    std::int32_t FContentsPage = -1;
    std::int32_t FContentsMark = -1;
    // Where the cover ends: its page count and the marks made on it.
    std::int32_t FCoverPages = 0;
    std::size_t FCoverMarks = 0;
};

} // namespace varnet
