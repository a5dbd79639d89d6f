#pragma once
// Helpers of the bid tests: a scratch folder, running programs, the two form engines that
// fill and save a form, and turning a bill into its fillable form.

#include "common/shell_quote.h"
#include "model/gaeb_doc.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace varnet::test {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

// A fresh folder under the system's temp folder, removed with the object.
class TScratchDir {
  public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    fs::path Path;
};

// Runs a command through the shell; returns its exit code, its standard output (and standard
// error when merged by the command) in out.
int Run(const std::string& command, std::string* out = nullptr);
bool HaveTool(const std::string& name);
std::string ReadText(const fs::path& p);
// A form engine that fills a form and saves it.
struct TEngine {
    std::string Name;
    std::string Missing; // why it cannot run here; empty when it can
    std::string Command; // the harness call before its arguments
};
TEngine ViewerSandbox();
TEngine MuPdf();

// Types the values (a flat JSON object) into the form, lets the engine recalculate and saves
// to saved; extra goes to MuPDF as its save options. Returns every field as the engine
// holds it; status gets the harness's exit code.
Values FillAndSave(const TEngine& engine, const fs::path& form, const std::string& typed,
                   const fs::path& saved, int& status, const std::string& stored = "{}",
                   const std::string& extra = "");

// The fillable form of the bill in source, written with the source's bytes embedded.
fs::path MakeForm(const fs::path& source, const fs::path& form);

// Positions and areas of a bill in print order; areas after their children, as their sum
// fields are numbered.
void Collect(const std::vector<std::unique_ptr<TGaebItem>>& list,
             std::vector<const TGaebItem*>& areas, std::vector<const TGaebItem*>& positions);

// True where the bidder types the total of the position behind a field himself: a position
// without a quantity (and none for the bidder to give) that is no surcharge.
bool TotalIsTyped(const std::vector<const TGaebItem*>& positions, const std::u16string& oz);

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& s);

} // namespace varnet::test
