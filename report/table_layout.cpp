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
// Rows up to this height stay whole; taller ones break between their lines.
constexpr double kMaxRowHeight = kBodyHeight / 2;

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
    const auto lineH = static_cast<float>(static_cast<double>(size) * 1.28);
    for (const TTableRow& row : rows) {
        const std::vector<float> widths = RowWidths(row, columns, scale, w);
        // Each cell's wrapped lines, and where the cells' edges stand.
        std::vector<TLines> cells(row.Cells.size());
        std::vector<float> edges{x};
        std::size_t most = 1;
        for (std::size_t i = 0; i < row.Cells.size(); ++i) {
            const float inner = std::max(widths[i] - 2 * kCellPadX, 1.0f);
            std::u16string noOZ;
            for (const std::vector<TRun>& para : row.Cells[i].Paras)
                LayoutRuns(para, edges.back() + kCellPadX, inner, size, TRunStyle{}, cells[i],
                           noOZ);
            most = std::max(most, cells[i].size());
            edges.push_back(edges.back() + widths[i]);
        }
        // A row the page cannot hold goes on line by line, its cells still side by side.
        const bool pieces = static_cast<double>(most) * lineH > kMaxRowHeight;
        const std::size_t count = pieces ? most : 1;
        for (std::size_t k = 0; k < count; ++k) {
            TLL l;
            l.Kind = lkTableRow;
            l.Size = size;
            l.Grid = p.TableGrid;
            l.CellEdges = edges;
            l.OpenTop = k > 0;
            l.OpenBottom = k + 1 < count;
            l.OZ = std::move(pendingOZ);
            pendingOZ.clear();
            const float top = k == 0 ? kCellPadY : 0;
            // The first segment carries the first baseline, for the OZ beside the row.
            l.Segs.push_back(TSeg{{}, TRunStyle{}, x, top + size});
            const std::size_t from = pieces ? k : 0, to = pieces ? k + 1 : most;
            for (TLines& cell : cells)
                for (std::size_t n = from; n < std::min(to, cell.size()); ++n)
                    for (TSeg& seg : cell[n].Segs) {
                        seg.DY = top + static_cast<float>(n - from) * lineH + size;
                        l.Segs.push_back(std::move(seg));
                    }
            l.H = static_cast<float>(to - from) * lineH + top + (k + 1 == count ? kCellPadY : 0);
            lines.push_back(std::move(l));
        }
    }
}

} // namespace varnet
