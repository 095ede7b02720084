// Layout, in parts of the screen's height (W x H, any size):
//   0 - 1/4    eight colour bars: red, yellow, green, cyan, blue, magenta, black, grey (PatBlt)
//   1/4 - 3/8  a horizontal gradient, red to blue
//   3/8 - 1/2  a vertical gradient, black to white
//   1/2 - 3/4  on white: a yellow triangle outlined in black (left); a blue frame with red
//              diagonals, a thick green line and a magenta rectangle (right); a checkerboard
//              blitted from a memory bitmap, and the same stretched to twice its size
//   3/4 - 1    "Lumaxis" and the screen size in black on light cyan
// (draw_dither_band adds, over the left half of the black-to-white gradient, a band of single
// black and white pixels in turn)
// and a square in each corner: white top left, red top right, green bottom right, blue bottom
// left, so a turned picture shows which way it turned.
#include "test_picture.h"

#include <ce/kernel.h>

#include <algorithm>
#include <array>
#include <string>

namespace cesim {
namespace {

// A GDI object deleted when it goes.
class Owned {
  public:
    explicit Owned(HGDIOBJ object) : object_(object) {}
    ~Owned() {
        if (object_) DeleteObject(object_);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    HGDIOBJ get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    HGDIOBJ object_;
};

// An object selected into a DC for a while; the one it replaced comes back.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selected() {
        if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    explicit operator bool() const { return previous_ && previous_ != HGDI_ERROR; }

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Where a drawing went wrong: the first failed call, named.
class Painter {
  public:
    Painter(HDC dc, std::string& error) : dc_(dc), error_(error) {}
    HDC dc() const { return dc_; }
    bool ok() const { return ok_; }
    // Notes RESULT of the call NAME; false once any call failed.
    template <class T> bool check(T result, const char* name) {
        if (ok_ && !result) {
            ok_ = false;
            error_ = std::string("draw test-picture: ") + name + " failed (error " +
                     std::to_string(GetLastError()) + ")";
        }
        return ok_;
    }
    // Fills R with COLOUR on the screen, or on TARGET.
    void fill(const RECT& r, COLORREF colour, HDC target = nullptr) {
        Owned brush(CreateSolidBrush(colour));
        if (check(static_cast<bool>(brush), "CreateSolidBrush"))
            check(FillRect(target ? target : dc_, &r, brush.get()), "FillRect");
    }

  private:
    HDC dc_;
    std::string& error_;
    bool ok_ = true;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

constexpr std::array<COLORREF, 8> kBars = {RGB(255, 0, 0),   RGB(255, 255, 0),  RGB(0, 255, 0),
                                           RGB(0, 255, 255), RGB(0, 0, 255),    RGB(255, 0, 255),
                                           RGB(0, 0, 0),     RGB(128, 128, 128)};

TRIVERTEX vertex(LONG x, LONG y, COLORREF c) {
    auto wide = [](BYTE v) { return static_cast<USHORT>(v << 8); };
    return {x, y, wide(GetRValue(c)), wide(GetGValue(c)), wide(GetBValue(c)), 0};
}

void bars(Painter& p, int w, int h) {
    for (size_t i = 0; i < kBars.size() && p.ok(); ++i) {
        int left = static_cast<int>(i) * w / 8, right = static_cast<int>(i + 1) * w / 8;
        Owned brush(CreateSolidBrush(kBars[i]));
        if (!p.check(static_cast<bool>(brush), "CreateSolidBrush")) return;
        Selected chosen(p.dc(), brush.get());
        p.check(static_cast<bool>(chosen), "SelectObject") &&
            p.check(PatBlt(p.dc(), left, 0, right - left, h / 4, PATCOPY), "PatBlt");
    }
}

void gradients(Painter& p, int w, int h) {
    TRIVERTEX across[] = {vertex(0, h / 4, RGB(255, 0, 0)), vertex(w, 3 * h / 8, RGB(0, 0, 255))};
    TRIVERTEX down[] = {vertex(0, 3 * h / 8, kBlack), vertex(w, h / 2, kWhite)};
    GRADIENT_RECT rect = {0, 1};
    p.check(GradientFill(p.dc(), across, 2, &rect, 1, GRADIENT_FILL_RECT_H), "GradientFill") &&
        p.check(GradientFill(p.dc(), down, 2, &rect, 1, GRADIENT_FILL_RECT_V), "GradientFill");
}

// Draws a line from (X0, Y0) to (X1, Y1) with the selected pen.
void line(Painter& p, int x0, int y0, int x1, int y1) {
    p.check(MoveToEx(p.dc(), x0, y0, nullptr), "MoveToEx") && p.check(LineTo(p.dc(), x1, y1), "LineTo");
}

void shapes(Painter& p, int w, int h) {
    int top = h / 2, bottom = 3 * h / 4, band = bottom - top;
    p.fill({0, top, w, bottom}, kWhite);

    // The triangle, filled yellow inside a black outline.
    {
        Owned fill(CreateSolidBrush(RGB(255, 255, 0)));
        if (!p.check(static_cast<bool>(fill), "CreateSolidBrush")) return;
        Selected brush(p.dc(), fill.get());
        Selected pen(p.dc(), GetStockObject(BLACK_PEN));
        POINT corners[] = {
            {w / 16, bottom - band / 8}, {w / 4, top + band / 8}, {7 * w / 16, bottom - band / 8}};
        p.check(Polygon(p.dc(), corners, 3), "Polygon");
    }

    // A frame of thin blue lines with red diagonals, and a thick green line under it.
    int left = w / 2 + w / 32, right = w - w / 32, frame_bottom = top + band / 2;
    {
        Owned blue(CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
        Owned red(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
        Owned green(CreatePen(PS_SOLID, 3, RGB(0, 255, 0)));
        if (!p.check(blue && red && green, "CreatePen")) return;
        {
            Selected pen(p.dc(), blue.get());
            POINT frame[] = {{left, top + band / 16},
                             {right, top + band / 16},
                             {right, frame_bottom},
                             {left, frame_bottom},
                             {left, top + band / 16}};
            p.check(Polyline(p.dc(), frame, 5), "Polyline");
        }
        {
            Selected pen(p.dc(), red.get());
            line(p, left, top + band / 16, right, frame_bottom);
            line(p, right, top + band / 16, left, frame_bottom);
        }
        Selected pen(p.dc(), green.get());
        line(p, left, frame_bottom + band / 8, right, frame_bottom + band / 8);
    }

    // A magenta rectangle in a black frame.
    {
        Owned fill(CreateSolidBrush(RGB(255, 0, 255)));
        if (!p.check(static_cast<bool>(fill), "CreateSolidBrush")) return;
        Selected brush(p.dc(), fill.get());
        Selected pen(p.dc(), GetStockObject(BLACK_PEN));
        p.check(
            Rectangle(p.dc(), left, frame_bottom + band / 4, left + (right - left) / 3, bottom - band / 16),
            "Rectangle");
    }

    // A checkerboard drawn into a memory bitmap, blitted as it is and stretched.
    int cell = std::max(1, std::min(w / 60, band / 16)), side = 4 * cell;
    HDC memory = CreateCompatibleDC(p.dc());
    if (!p.check(memory, "CreateCompatibleDC")) return;
    {
        Owned bitmap(CreateCompatibleBitmap(p.dc(), side, side));
        if (p.check(static_cast<bool>(bitmap), "CreateCompatibleBitmap")) {
            Selected into(memory, bitmap.get());
            if (p.check(static_cast<bool>(into), "SelectObject"))
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        p.fill({x * cell, y * cell, (x + 1) * cell, (y + 1) * cell},
                               (x + y) % 2 ? kWhite : kBlack, memory);
            int x = right - 3 * side;
            p.ok() &&
                p.check(BitBlt(p.dc(), x, bottom - band / 16 - side, side, side, memory, 0, 0, SRCCOPY),
                        "BitBlt") &&
                p.check(StretchBlt(p.dc(), x + side + side / 4, bottom - band / 16 - 2 * side, 2 * side,
                                   2 * side, memory, 0, 0, side, side, SRCCOPY),
                        "StretchBlt");
        }
    }
    DeleteDC(memory);
}

void caption(Painter& p, int w, int h) {
    RECT band = {0, 3 * h / 4, w, h};
    LOGFONTW font{};
    font.lfHeight = -std::max(10, h / 16);
    font.lfWeight = FW_BOLD;
    Owned face(CreateFontIndirectW(&font));
    if (!p.check(static_cast<bool>(face), "CreateFontIndirectW")) return;
    Selected chosen(p.dc(), face.get());
    p.check(SetTextColor(p.dc(), kBlack) != CLR_INVALID, "SetTextColor");
    p.check(SetBkColor(p.dc(), RGB(192, 255, 255)) != CLR_INVALID, "SetBkColor");
    std::u16string name = u"Lumaxis";
    std::string size = std::to_string(w) + " x " + std::to_string(h);
    std::u16string size_text(size.begin(), size.end());
    int line = std::max(10, h / 16) * 5 / 4;
    int x = w / 16, y = band.top + (band.bottom - band.top - 2 * line) / 2;
    p.check(
        ExtTextOutW(p.dc(), x, y, ETO_OPAQUE, &band, name.c_str(), static_cast<UINT>(name.size()), nullptr),
        "ExtTextOutW") &&
        p.check(ExtTextOutW(p.dc(), x, y + line, 0, nullptr, size_text.c_str(),
                            static_cast<UINT>(size_text.size()), nullptr),
                "ExtTextOutW");
}

void corners(Painter& p, int w, int h) {
    int s = std::max(4, std::min(w, h) / 30);
    p.fill({0, 0, s, s}, kWhite);
    p.fill({w - s, 0, w, s}, RGB(255, 0, 0));
    p.fill({w - s, h - s, w, h}, RGB(0, 255, 0));
    p.fill({0, h - s, s, h}, RGB(0, 0, 255));
}

} // namespace

bool draw_dither_band(HDC dc, int width, int height, std::string& error) {
    Painter p(dc, error);
    int left = width / 16, top = 3 * height / 8 + height / 64, right = width / 2;
    int bottom = height / 2 - height / 64, w = right - left, h = bottom - top;
    if (w < 2 || h < 2) return true;
    HDC memory = CreateCompatibleDC(dc);
    if (!p.check(memory, "CreateCompatibleDC")) return false;
    {
        Owned bitmap(CreateCompatibleBitmap(dc, w, h));
        Selected into(memory, bitmap.get());
        if (p.check(bitmap && into, "CreateCompatibleBitmap")) {
            // A 2 x 2 checker, then copies of what is there doubling it to the band's size.
            for (int i = 0; i < 4; ++i)
                p.fill({i % 2, i / 2, i % 2 + 1, i / 2 + 1}, (i % 2 + i / 2) % 2 ? kWhite : kBlack, memory);
            for (int done = 2; done < w && p.ok(); done *= 2)
                p.check(BitBlt(memory, done, 0, std::min(done, w - done), 2, memory, 0, 0, SRCCOPY),
                        "BitBlt");
            for (int done = 2; done < h && p.ok(); done *= 2)
                p.check(BitBlt(memory, 0, done, w, std::min(done, h - done), memory, 0, 0, SRCCOPY),
                        "BitBlt");
            p.ok() && p.check(BitBlt(dc, left, top, w, h, memory, 0, 0, SRCCOPY), "BitBlt");
        }
    }
    DeleteDC(memory);
    return p.ok();
}

bool draw_test_picture(HDC dc, int width, int height, std::string& error) {
    Painter p(dc, error);
    p.fill({0, 0, width, height}, kWhite);
    for (auto part : {bars, gradients, shapes, caption, corners})
        if (p.ok()) part(p, width, height);
    return p.ok();
}

} // namespace cesim
