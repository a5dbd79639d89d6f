/*
 * Builds paragraphs from text, breaks, pictures and tables handed over in reading order.
 * TRichBuilder gathers runs in FCur and moves it to FParas when the paragraph ends, while a list
 * mark waits in FItemMark until text or a paragraph end uses it. Build closes what is open and
 * cuts empty paragraphs at both ends, judging them by ParaIsEmpty.
 */
#include "model/rich_text.h"

#include "model/text_util.h"

#include <algorithm>

namespace varnet {

TRun MakeRun(std::u16string_view s, TRunStyle style) {
    return TRun{std::u16string(s), style};
}

std::u16string ParaText(const TRichPara& p) {
    std::u16string s;
    for (const TTableRow& row : p.TableRows) {
        if (!s.empty()) s += u'\n';
        for (std::size_t i = 0; i < row.Cells.size(); ++i) {
            if (i > 0) s += u'\t';
            for (std::size_t k = 0; k < row.Cells[i].Paras.size(); ++k) {
                if (k > 0) s += u' ';
                for (const TRun& r : row.Cells[i].Paras[k])
                    s += r.Text;
            }
        }
    }
    // The space follows the mark only when runs come after it: "1." with "Beton" gives "1. Beton",
    // alone it stays "1.".
    if (!p.ListMark.empty()) s = p.Runs.empty() ? p.ListMark : p.ListMark + u" ";
    for (const auto& r : p.Runs)
        s += r.Text;
    return s;
}

bool ParaIsEmpty(const TRichPara& p) {
    if (p.ImgKind != ikNone || !p.ListMark.empty()) return false;
    if (!p.TableRows.empty()) return Trim(ParaText(p)).empty();
    for (const auto& r : p.Runs)
        if (!Trim(r.Text).empty()) return false;
    return true;
}

bool ParaHasImage(const TRichPara& p) {
    return p.ImgKind != ikNone;
}

void TRichBuilder::AddText(std::u16string_view s, TRunStyle aStyle) {
    if (s.empty()) return;
    FLastWasImage = false;
    // The list data is settled at the first run only; later runs join the paragraph as it stands.
    if (FCur.Runs.empty()) BeginPara();
    if (!FCur.Runs.empty() && FCur.Runs.back().Style == aStyle)
        FCur.Runs.back().Text += s;
    else
        FCur.Runs.push_back(MakeRun(s, aStyle));
}

void TRichBuilder::BeginPara() {
    if (FItemLevel > 0) {
        FCur.ListLevel = FItemLevel;
        FCur.ListMark = std::move(FItemMark);
        FItemMark.clear();
        // Level 0 marks the item as used, so the next paragraph takes FListLevel and no mark.
        FItemLevel = 0;
    } else if (FCur.ListMark.empty()) {
        FCur.ListLevel = FListLevel;
    }
}

void TRichBuilder::SetListLevel(std::int32_t aLevel) {
    FListLevel = std::max(0, aLevel);
}

void TRichBuilder::StartListItem(std::u16string aMark, std::int32_t aLevel) {
    FItemMark = std::move(aMark);
    // At least 1, because 0 means that no item is waiting.
    FItemLevel = std::max(1, aLevel);
}

void TRichBuilder::SetItemLevel(std::int32_t aLevel) {
    aLevel = std::max(1, aLevel);
    // The level goes to the waiting item or, once its text has begun, to the open paragraph;
    // without either the call does nothing.
    if (FItemLevel > 0)
        FItemLevel = aLevel;
    else if (!FCur.ListMark.empty())
        FCur.ListLevel = aLevel;
}

void TRichBuilder::EndPara() {
    // The picture already stands as a paragraph of its own, so the first end after it is absorbed.
    if (FLastWasImage && FCur.Runs.empty() && FItemLevel == 0) {
        FLastWasImage = false;
        return;
    }
    // An item without text keeps its mark.
    if (FCur.Runs.empty() && FItemLevel > 0) BeginPara();
    FParas.push_back(std::move(FCur));
    // A moved-from paragraph has no dependable content, so it is replaced with a fresh one.
    FCur = TRichPara{};
    FLastWasImage = false;
}

void TRichBuilder::SoftBreak() {
    // Without open text nothing happens, so repeated soft breaks add no empty paragraphs.
    if (!FCur.Runs.empty()) EndPara();
}

void TRichBuilder::AddImage(TImageKind aKind, std::vector<std::uint8_t> aData, float aW, float aH) {
    // Text before the picture is stored first to keep the order; a waiting list mark is left for
    // the text after it.
    if (!FCur.Runs.empty()) {
        FParas.push_back(std::move(FCur));
        FCur = TRichPara{};
    }
    TRichPara pic;
    pic.ImgKind = aKind;
    pic.ImgData = std::move(aData);
    pic.ImgW = aW;
    pic.ImgH = aH;
    FParas.push_back(std::move(pic));
    FLastWasImage = true;
}

void TRichBuilder::AddTable(std::vector<TTableRow> aRows, bool aGrid) {
    if (!FCur.Runs.empty()) EndPara();
    TRichPara table;
    table.TableRows = std::move(aRows);
    table.TableGrid = aGrid;
    FParas.push_back(std::move(table));
    FLastWasImage = false;
}

TRichParas TRichBuilder::Build() {
    // The second condition keeps a last list item that has a mark but no text.
    if (!FCur.Runs.empty() || FItemLevel > 0) EndPara();
    std::size_t first = 0;
    // Only the outer empty paragraphs go; those between texts stay as spacing.
    while (first < FParas.size() && ParaIsEmpty(FParas[first]))
        ++first;
    std::size_t last = FParas.size();
    while (last > first && ParaIsEmpty(FParas[last - 1]))
        --last;
    return TRichParas(FParas.begin() + static_cast<std::ptrdiff_t>(first),
                      FParas.begin() + static_cast<std::ptrdiff_t>(last));
}

} // namespace varnet
