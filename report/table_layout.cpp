// Tables in long texts: column widths from the markup (scaled to the text column) or from the
// content, cell text wrapped inside its cell, each row one line for the paginator, so that a
// row never breaks across pages and a long table goes on with whole rows.

#include "report/layout_engine.h"

#include <algorithm>
#include <numeric>

namespace varnet {

namespace {

// Room between a cell's edges and its text.
constexpr float kCellPadX = 3;
constexpr float kCellPadY = 2;
// No column is made narrower than this when the markup gives no widths.
constexpr float kMinColumn = 24;

// The widest line a cell's paragraph makes unwrapped, and its widest word.
struct TNatural {
    float Line = 0;
    float Word = 0;
};

TNatural Natural(const TTableCell& cell, float size) {
    TNatural n;
    for (const std::vector<TRun>& para : cell.Paras) {
        float line = 0;
        for (const TRun& run : para) {
            const TPdfFont font = FontOf(run.Style);
            line += TPdfDocument::TextWidth(run.Text, font, size);
            std::size_t i = 0;
            while (i < run.Text.size()) {
                std::size_t j = run.Text.find_first_of(u" \t", i);
                if (j == std::u16string::npos) j = run.Text.size();
                n.Word = std::max(
                    n.Word, TPdfDocument::TextWidth(std::u16string_view(run.Text).substr(i, j - i),
                                                    font, size));
                i = j + 1;
            }
        }
        n.Line = std::max(n.Line, line);
    }
    n.Line += 2 * kCellPadX;
    n.Word += 2 * kCellPadX;
    return n;
}

// Widths of the table's columns from what their cells hold: as wide as the content where the
// text column has the room, else the room shared in proportion to what each column wants
// beyond its widest word.
std::vector<float> ContentColumns(const std::vector<TTableRow>& rows, float w, float size) {
    std::size_t count = 0;
    for (const TTableRow& row : rows) {
        std::size_t n = 0;
        for (const TTableCell& cell : row.Cells)
            n += static_cast<std::size_t>(cell.Span);
        count = std::max(count, n);
    }
    std::vector<float> natural(count, kMinColumn), least(count, kMinColumn);
    for (const TTableRow& row : rows) {
        std::size_t col = 0;
        for (const TTableCell& cell : row.Cells) {
            if (cell.Span == 1) {
                const TNatural n = Natural(cell, size);
                natural[col] = std::max(natural[col], n.Line);
                least[col] = std::max(least[col], n.Word);
            }
            col += static_cast<std::size_t>(cell.Span);
        }
    }
    const float total = std::accumulate(natural.begin(), natural.end(), 0.0f);
    if (total <= w || count == 0) return natural;
    std::vector<float> widths(count);
    float base = 0, want = 0;
    for (std::size_t k = 0; k < count; ++k) {
        widths[k] = std::min(least[k], w / static_cast<float>(count));
        base += widths[k];
        want += natural[k] - widths[k];
    }
    for (std::size_t k = 0; k < count; ++k)
        if (want > 0) widths[k] += (w - base) * (natural[k] - widths[k]) / want;
    return widths;
}

// The widths of one row's cells: given widths scaled by `scale`; cells without one share
// what the row leaves, by the content columns they stand in.
std::vector<float> RowWidths(const TTableRow& row, const std::vector<float>& columns, float scale,
                             float w) {
    float given = 0, wanted = 0;
    std::size_t col = 0;
    std::vector<float> content(row.Cells.size(), 0);
    for (std::size_t i = 0; i < row.Cells.size(); ++i) {
        const TTableCell& cell = row.Cells[i];
        for (std::int32_t k = 0; k < cell.Span && col < columns.size(); ++k, ++col)
            content[i] += columns[col];
        if (cell.Width > 0)
            given += cell.Width * scale;
        else
            wanted += content[i];
    }
    // Cells without a width keep at least a narrow column each.
    const float open = std::max(w - given, 0.0f);
    float shrink = 1;
    std::size_t unknown = 0;
    for (const TTableCell& cell : row.Cells)
        unknown += cell.Width > 0 ? 0 : 1;
    if (given > 0 && open < kMinColumn * static_cast<float>(unknown))
        shrink = std::max(w - kMinColumn * static_cast<float>(unknown), 0.0f) / given;
    const float room = w - given * shrink;
    std::vector<float> widths(row.Cells.size());
    for (std::size_t i = 0; i < row.Cells.size(); ++i) {
        const TTableCell& cell = row.Cells[i];
        if (cell.Width > 0)
            widths[i] = cell.Width * scale * shrink;
        else if (wanted <= room)
            widths[i] = content[i];
        else
            widths[i] = wanted > 0 ? room * content[i] / wanted : 0;
    }
    return widths;
}

} // namespace

void TLayoutEngine::LayoutTable(const TRichPara& p, float x, float w, float size, TLines& lines,
                                std::u16string& pendingOZ) {
    const std::vector<TTableRow>& rows = p.TableRows;
    // Given widths are scaled down together when the widest row does not fit the column.
    float widest = 0;
    for (const TTableRow& row : rows) {
        float sum = 0;
        for (const TTableCell& cell : row.Cells)
            sum += cell.Width;
        widest = std::max(widest, sum);
    }
    const float scale = widest > w ? w / widest : 1;
    const std::vector<float> columns = ContentColumns(rows, w, size);
    const float lineH = size * 1.28f;
    for (const TTableRow& row : rows) {
        const std::vector<float> widths = RowWidths(row, columns, scale, w);
        TLL l;
        l.Kind = lkTableRow;
        l.Size = size;
        l.Grid = p.TableGrid;
        l.OZ = std::move(pendingOZ);
        pendingOZ.clear();
        // The first segment carries the first baseline, for the OZ beside the row.
        l.Segs.push_back(TSeg{{}, TRunStyle{}, x, kCellPadY + size});
        float cellX = x, tallest = lineH;
        l.CellEdges.push_back(cellX);
        for (std::size_t i = 0; i < row.Cells.size(); ++i) {
            const float inner = std::max(widths[i] - 2 * kCellPadX, 1.0f);
            TLines cellLines;
            std::u16string noOZ;
            for (const std::vector<TRun>& para : row.Cells[i].Paras)
                LayoutRuns(para, cellX + kCellPadX, inner, size, TRunStyle{}, cellLines, noOZ);
            float dy = 0;
            for (TLL& cl : cellLines) {
                for (TSeg& s : cl.Segs) {
                    s.DY = kCellPadY + dy + size;
                    l.Segs.push_back(std::move(s));
                }
                dy += cl.H;
            }
            tallest = std::max(tallest, dy);
            cellX += widths[i];
            l.CellEdges.push_back(cellX);
        }
        l.H = tallest + 2 * kCellPadY;
        lines.push_back(std::move(l));
    }
}

} // namespace varnet
