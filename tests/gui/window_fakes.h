#pragma once
// Stand-ins for the window's seams: a converter that reads and writes real files but builds
// its bill in code, scripted dialogs, and a shell that only records what it was asked.

#include "gui/converter.h"
#include "gui/window_dialogs.h"
#include "model/errors.h"
#include "model/text_util.h"
#include "platform/desktop_shell.h"
#include "platform/file_io.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnet::test {

// A bid file as they usually come: one area, two priced positions, no texts.
inline std::unique_ptr<TGaebDoc> BidWithoutTexts() {
    auto doc = std::make_unique<TGaebDoc>();
    doc->SourceFormat = u"GAEB DA XML 3.3";
    doc->DP = u"84";
    auto area = std::make_unique<TGaebItem>(gkBereich);
    for (double price : {12.5, 3.0}) {
        TGaebItem& position = area->AddChild(gkPosition);
        position.EP = price;
        position.HasEP = true;
    }
    doc->Items.push_back(std::move(area));
    return doc;
}

// An unpriced bill with one area holding two positions and a note.
inline std::unique_ptr<TGaebDoc> SmallBill() {
    auto doc = std::make_unique<TGaebDoc>();
    doc->SourceFormat = u"GAEB DA XML 3.2";
    doc->DP = u"83";
    doc->PrjBez = u"Neubau Kita";
    doc->LVName = u"01";
    doc->LVBez = u"Rohbau";
    doc->Waehrung = u"EUR";
    auto area = std::make_unique<TGaebItem>(gkBereich);
    area->AddChild(gkPosition).Menge = 3;
    area->AddChild(gkPosition).Menge = 4;
    area->AddChild(gkHinweis);
    doc->Items.push_back(std::move(area));
    return doc;
}

class TFakeConverter final : public TConverter {
  public:
    struct TExport {
        std::u16string Target;
        std::u16string Source;
        bool Formular;
    };
    std::vector<std::u16string> Loaded;
    // The status line as it was when each file was loaded.
    std::function<QString()> Status;
    std::vector<QString> StatusAtLoad;
    std::vector<TExport> Exports;
    std::function<std::unique_ptr<TGaebDoc>()> MakeDoc = SmallBill;
    std::optional<std::string> ExportError; // a writer error other than file creation
    std::optional<std::string> InUseError;  // the target held open by another program
    std::vector<std::u16string> Bids;       // the forms made into bids
    std::optional<std::string> BidError;
    bool BidHasP84 = false;  // the form's tender was a GAEB 2000 file
    std::u16string TypedPdf; // the one PDF that holds typed values
    struct TTenderPrint {
        std::u16string Bid, Tender, Target;
    };
    std::vector<TTenderPrint> TenderPrints;
    std::u16string MatchSummary = u"alle Positionen zugeordnet";
    std::optional<std::string> TenderError;

    TBidFiles MakeBid(std::u16string_view formFile) override {
        Bids.emplace_back(formFile);
        if (BidError) throw Error(FromUtf8(*BidError));
        std::u16string stem(formFile.substr(0, formFile.rfind(u'.')));
        return {stem + u".X84", BidHasP84 ? stem + u".P84" : std::u16string(), stem + u".X84.pdf",
                u"1 von 3 Positionen ohne Einheitspreis"};
    }
    bool HoldsTypedValues(std::u16string_view pdfFile) override { return pdfFile == TypedPdf; }
    std::u16string PrintWithTender(std::u16string_view bidFile, std::u16string_view tenderFile,
                                   std::u16string_view target) override {
        TenderPrints.push_back(
            {std::u16string(bidFile), std::u16string(tenderFile), std::u16string(target)});
        if (TenderError) throw Error(FromUtf8(*TenderError));
        const std::string pdf = "%PDF-1.4\n%%EOF\n";
        platform::ReplaceFile(target, std::vector<std::uint8_t>(pdf.begin(), pdf.end()));
        return MatchSummary;
    }

    std::unique_ptr<TGaebDoc> Load(std::u16string_view fileName) override {
        Loaded.emplace_back(fileName);
        if (Status) StatusAtLoad.push_back(Status());
        // The real read, so that missing and unreadable files fail as they do in the program.
        const auto bytes = platform::ReadFileDenyWriters(fileName, 64);
        if (std::string(bytes.begin(), bytes.end()).starts_with("kaputt"))
            throw Error(u"Das Dateiformat wird nicht unterstützt.");
        return MakeDoc();
    }

    void Export(const TGaebDoc&, std::u16string_view target, std::u16string_view source,
                bool formular) override {
        Exports.push_back({std::u16string(target), std::u16string(source), formular});
        if (ExportError) throw std::runtime_error(*ExportError);
        if (InUseError) throw platform::FileInUseError(*InUseError);
        const std::string pdf = "%PDF-1.4\n%%EOF\n";
        platform::ReplaceFile(target, std::vector<std::uint8_t>(pdf.begin(), pdf.end()));
    }
};

class TFakeDialogs final : public TWindowDialogs {
  public:
    struct TOpenCall {
        QString Title, Filter, StartDir;
    };
    struct TSaveCall {
        QString Title, Filter, DefaultExt, Proposed;
    };
    // Answers in order; an empty queue cancels. OpenAnswers choose one file each,
    // OpenManyAnswers several (taken first).
    std::deque<std::optional<QString>> OpenAnswers;
    std::deque<QStringList> OpenManyAnswers;
    std::deque<std::optional<QString>> SaveAnswers;
    std::deque<bool> SaveElsewhereAnswers;
    std::vector<TOpenCall> OpenCalls;
    std::vector<TSaveCall> SaveCalls;
    std::vector<QString> Errors;
    std::vector<QString> SaveElsewhereOffers;
    std::deque<bool> ReplaceTypedAnswers; // none left: keep the file
    std::vector<QString> ReplaceTypedQuestions;
    std::deque<bool> TenderAnswers; // none left: convert without the tender
    std::vector<QString> TenderQuestions;
    // The status line as it was while each dialog was open.
    std::function<QString()> Status;
    std::vector<QString> StatusDuringDialogs;

    QStringList OpenFiles(QWidget*, const QString& title, const QString& filter,
                          const QString& startDir) override {
        OpenCalls.push_back({title, filter, startDir});
        NoteStatus();
        if (!OpenManyAnswers.empty()) {
            QStringList files = OpenManyAnswers.front();
            OpenManyAnswers.pop_front();
            return files;
        }
        const std::optional<QString> one = Next(OpenAnswers);
        return one ? QStringList{*one} : QStringList{};
    }
    bool OfferSaveElsewhere(QWidget*, const QString& text) override {
        SaveElsewhereOffers.push_back(text);
        if (SaveElsewhereAnswers.empty()) return false;
        const bool take = SaveElsewhereAnswers.front();
        SaveElsewhereAnswers.pop_front();
        return take;
    }
    bool ConfirmReplaceTyped(QWidget*, const QString& text) override {
        ReplaceTypedQuestions.push_back(text);
        if (ReplaceTypedAnswers.empty()) return false;
        const bool replace = ReplaceTypedAnswers.front();
        ReplaceTypedAnswers.pop_front();
        return replace;
    }
    bool OfferPrintWithTender(QWidget*, const QString& text) override {
        TenderQuestions.push_back(text);
        NoteStatus();
        if (TenderAnswers.empty()) return false;
        const bool take = TenderAnswers.front();
        TenderAnswers.pop_front();
        return take;
    }
    std::optional<QString> SaveFile(QWidget*, const QString& title, const QString& filter,
                                    const QString& defaultExt, const QString& proposed) override {
        SaveCalls.push_back({title, filter, defaultExt, proposed});
        NoteStatus();
        return Next(SaveAnswers);
    }
    void ShowError(QWidget*, const QString& text) override { Errors.push_back(text); }

  private:
    void NoteStatus() {
        if (Status) StatusDuringDialogs.push_back(Status());
    }
    static std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

class TFakeShell final : public platform::TDesktopShell {
  public:
    struct TCall {
        QString Path;
        bool Select;
    };
    std::vector<TCall> Calls;
    bool Finds = true; // false: as if no program for the target were installed
    bool Open(std::u16string_view target) override { return Record(target, false); }
    bool ShowInFolder(std::u16string_view fileName) override { return Record(fileName, true); }

  private:
    bool Record(std::u16string_view path, bool select) {
        Calls.push_back({QString::fromStdU16String(std::u16string(path)), select});
        return Finds;
    }
};

} // namespace varnet::test
