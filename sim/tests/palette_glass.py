#!/usr/bin/env python3
"""palette_glass.py VIRTUAL.png GLASS.png BPP ORIENTATION ZOOM: whether the glass of the unturned
8-bit palette panel shows what the virtual shot holds, each colour as the panel's nearest palette
entry. The view starts at the virtual screen's top left. At 100 % a glass pixel is the virtual
pixel turned onto it; at 50 % it is the average of the 2 x 2 block turned onto it, taken as a
screen of BPP averages: per 5-6-5 channel at 16 bits, per 8-bit channel at 24 and 32 bits and of
the palette colours at 8 bits, and of the grey levels at 1, 2 and 4 bits, rounded down.
Prints how many glass pixels differ (and the first few) and exits 1 if any do."""
import sys

from turn_picture import read_png, turn


# The palette the panel starts with and GWES hands the driver again at boot: 3-3-2 colour.
def panel_palette():
    def level(v, top):
        return v * 255 // top

    return [(level(v >> 5, 7), level(v >> 2 & 7, 7), level(v & 3, 3)) for v in range(256)]


def nearest(palette, colour, cache={}):
    if colour not in cache:
        cache[colour] = min(palette, key=lambda e: sum((a - b) ** 2 for a, b in zip(e, colour)))
    return cache[colour]


# Per depth: a shot colour into the values the screen averages, and averaged values back into a
# colour.
def grey_levels(bpp):
    top = (1 << bpp) - 1
    return (lambda c: (c[0] * top // 255,), lambda v: (v[0] * 255 // top,) * 3)


def widen(value, bits):
    return (value << (8 - bits) | value >> (2 * bits - 8)) & 255


DEPTHS = {
    1: grey_levels(1),
    2: grey_levels(2),
    4: grey_levels(4),
    8: (lambda c: c, lambda v: v),
    16: (lambda c: (c[0] >> 3, c[1] >> 2, c[2] >> 3), lambda v: (widen(v[0], 5), widen(v[1], 6), widen(v[2], 5))),
    24: (lambda c: c, lambda v: v),
    32: (lambda c: c, lambda v: v),
}


def main():
    virtual, glass_path, bpp, angle, zoom = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    width, height, rows = turn(*read_png(virtual), angle)
    glass_w, glass_h, glass = read_png(glass_path)
    palette = panel_palette()
    split, join = DEPTHS[bpp]
    block = {100: 1, 50: 2}[zoom]
    values = [[split(tuple(pixel)) for pixel in row] for row in rows]
    wrong = []
    for y in range(glass_h):
        for x in range(glass_w):
            if (x + 1) * block > width or (y + 1) * block > height:
                expected = (0, 0, 0)  # beyond the view: the cleared border
            else:
                cells = [values[y * block + j][x * block + i] for j in range(block) for i in range(block)]
                average = tuple(sum(channel) // len(cells) for channel in zip(*cells))
                expected = nearest(palette, join(average))
            seen = tuple(glass[y][x])
            if seen != expected:
                wrong.append((x, y, seen, expected))
    if wrong:
        print(f"{len(wrong)} of {glass_w * glass_h} glass pixels differ, first:")
        for x, y, seen, expected in wrong[:5]:
            print(f"  ({x}, {y}) shows #{bytes(seen).hex()}, nearest entry #{bytes(expected).hex()}")
        sys.exit(1)
    print(f"every glass pixel is the nearest palette entry of the view, {glass_w} x {glass_h}")


if __name__ == "__main__":
    main()
