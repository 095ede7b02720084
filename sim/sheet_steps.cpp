// Contact sheets: the shots of a run side by side, a caption under each, in one PNG.
#include "caption.h"
#include "png.h"
#include "steps.h"

#include <algorithm>
#include <iostream>

namespace cesim {
namespace {

constexpr uint32_t kBackground = kShotBackground;
constexpr int kMargin = 8;
// The 8 extra pixels are split in two: run_sheet draws the caption 4 below the pictures, which
// leaves 4 under it.
constexpr int kCaptionHeight = kCaptionPixels + 8;
constexpr DWORD kDefaultColumns = 4;
constexpr DWORD kMostColumns = 16;

struct Cell {
    Picture picture;
    std::string caption;
    int x = 0; // top left of the picture on the sheet
    int y = 0;
};

// Lays the cells out in rows of COLUMNS, each cell as wide as its picture or its caption, each
// row as high as its highest picture; returns the sheet's size.
void lay_out(std::vector<Cell>& cells, size_t columns, int& width, int& height) {
    width = 0;
    // HEIGHT doubles as the top of the row being laid out, and is the sheet's full height once the
    // last row has been added.
    height = kMargin;
    for (size_t first = 0; first < cells.size(); first += columns) {
        size_t end = std::min(cells.size(), first + columns);
        int x = kMargin, tallest = 0;
        for (size_t i = first; i < end; ++i) {
            cells[i].x = x;
            cells[i].y = height;
            // A caption wider than its picture widens the cell: a picture of 100 with a caption of
            // 120 at x 8 puts the next cell at 8 + 120 + 8 = 136.
            int cell = std::max(cells[i].picture.width, caption_width(kCaptionPixels, cells[i].caption));
            x += cell + kMargin;
            tallest = std::max(tallest, cells[i].picture.height);
        }
        // X has already moved past the last cell and its margin, so the right margin is included.
        width = std::max(width, x);
        height += tallest + kCaptionHeight + kMargin;
    }
}

} // namespace

StepStatus run_sheet(Session& session, const Step& step, std::string& error) {
    DWORD columns = kDefaultColumns;
    if (const FlagValue* flag = step.flag("--columns")) columns = flag->values[0].number;
    // Zero has to be refused here, as lay_out moves on by COLUMNS and would never reach its end.
    if (columns < 1 || columns > kMostColumns) {
        error = "sheet: --columns takes 1 to " + std::to_string(kMostColumns) + ", not " +
                std::to_string(columns);
        return StepStatus::BadInput;
    }
    if (session.shots.empty()) {
        error = "sheet: no shot was taken before it in this run";
        return StepStatus::BadInput;
    }
    std::vector<Cell> cells;
    for (const Shot& shot : session.shots) {
        // Pictures are read back from their files, so a shot written with --scale appears
        // enlarged, and a file overwritten by a later shot shows the later picture in both cells.
        std::optional<Picture> picture = read_png(shot.file, error);
        if (!picture) return StepStatus::BadInput; // removed or replaced since
        cells.push_back({std::move(*picture), shot.caption});
    }
    Picture sheet;
    lay_out(cells, columns, sheet.width, sheet.height);
    // Checked after the layout but before the pixels are allocated, and multiplied in 64 bits so
    // that the product cannot wrap below the limit.
    if (uint64_t(sheet.width) * uint64_t(sheet.height) > kMostPicturePixels) {
        error = "sheet: " + std::to_string(cells.size()) + " shots make " + std::to_string(sheet.width) +
                " x " + std::to_string(sheet.height) +
                " pixels, more than a picture may hold; use more --columns or fewer shots";
        return StepStatus::BadInput;
    }
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, kBackground);
    for (const Cell& cell : cells) {
        for (int y = 0; y < cell.picture.height; ++y)
            std::copy_n(&cell.picture.pixels[static_cast<size_t>(y) * cell.picture.width], cell.picture.width,
                        &sheet.pixels[static_cast<size_t>(cell.y + y) * sheet.width + cell.x]);
        int row_bottom = cell.y + cell.picture.height;
        // Cells of one row share the same y, and no two rows do, so this finds the row's tallest
        // picture. The captions of a row thus line up even under pictures of different heights.
        for (const Cell& other : cells)
            if (other.y == cell.y) row_bottom = std::max(row_bottom, other.y + other.picture.height);
        if (!draw_caption(sheet, cell.x, row_bottom + 4, kCaptionPixels, cell.caption, kCaptionColour, error))
            return StepStatus::Failed;
    }
    const std::string& file = step.args[0].text;
    if (!write_png(file, sheet, error)) return StepStatus::BadInput;
    std::cout << "sheet: " << cells.size() << " shots, " << sheet.width << " x " << sheet.height << " into "
              << file << std::endl;
    return StepStatus::Done;
}

} // namespace cesim
