#!/usr/bin/env python3
"""shift_block.py IN.png X Y W H DELTA OUT.png: IN with every channel of the W x H block at (X, Y)
moved by DELTA towards the middle (up below 128, down from it), so each of its pixels differs by
exactly DELTA in every channel.
shift_block.py marks PICTURE.png DIFF.png: prints how many pixels the difference picture DIFF marks
(0xFF0000); status 1 when another of its pixels is not PICTURE's dimmed (a quarter over 0x60)."""
import sys

from turn_picture import read_png, write_png

MARK = b"\xff\0\0"


def marks(picture, diff):
    _, _, rows = read_png(picture)
    _, _, marked = read_png(diff)
    count = 0
    for row, marked_row in zip(rows, marked):
        for pixel, shown in zip(row, marked_row):
            if shown == MARK:
                count += 1
            elif shown != bytes(c // 4 + 0x60 for c in pixel):
                sys.exit("%s is not a dimmed copy of %s" % (diff, picture))
    print(count)


def main():
    if sys.argv[1] == "marks":
        marks(sys.argv[2], sys.argv[3])
        return
    width, height, rows = read_png(sys.argv[1])
    x0, y0, w, h, delta = (int(v) for v in sys.argv[2:7])
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            rows[y][x] = bytes(c + delta if c < 128 else c - delta for c in rows[y][x])
    write_png(sys.argv[7], width, height, rows)


if __name__ == "__main__":
    main()
