#pragma once
// Stand-ins for the window's seams: a converter that reads and writes real files but builds
// its bill in code, scripted dialogs, and a shell that only records what it was asked.

#include "gui/converter.h"
#include "gui/desktop_shell.h"
#include "gui/window_dialogs.h"
#include "model/errors.h"
#include "platform/file_io.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnet::test {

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
    std::vector<TExport> Exports;
    std::function<std::unique_ptr<TGaebDoc>()> MakeDoc = SmallBill;
    std::optional<std::string> ExportError; // a writer error other than file creation

    std::unique_ptr<TGaebDoc> Load(std::u16string_view fileName) override {
        Loaded.emplace_back(fileName);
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
    // Answers in order; an empty queue cancels.
    std::deque<std::optional<QString>> OpenAnswers;
    std::deque<std::optional<QString>> SaveAnswers;
    std::vector<TOpenCall> OpenCalls;
    std::vector<TSaveCall> SaveCalls;
    std::vector<QString> Errors;

    std::optional<QString> OpenFile(QWidget*, const QString& title, const QString& filter,
                                    const QString& startDir) override {
        OpenCalls.push_back({title, filter, startDir});
        return Next(OpenAnswers);
    }
    std::optional<QString> SaveFile(QWidget*, const QString& title, const QString& filter,
                                    const QString& defaultExt, const QString& proposed) override {
        SaveCalls.push_back({title, filter, defaultExt, proposed});
        return Next(SaveAnswers);
    }
    void ShowError(QWidget*, const QString& text) override { Errors.push_back(text); }

  private:
    static std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

class TFakeShell final : public TDesktopShell {
  public:
    struct TCall {
        QString Path;
        bool Select;
    };
    std::vector<TCall> Calls;
    void Open(const QString& path, bool select) override { Calls.push_back({path, select}); }
};

} // namespace varnet::test
