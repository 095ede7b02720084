#!/usr/bin/env python3
"""Cuts a rectangle out of an xwd window dump (TrueColor, 32 bits a pixel) into a PNG file, so that
a test sees what the X server shows. Usage: view_xwd.py DUMP.xwd X Y WIDTH HEIGHT OUT.png"""
import struct
import sys
import zlib

HEADER_WORDS = 25  # the XWD version 7 header, 32-bit big-endian words
COLOUR_ENTRY = 12  # one colormap entry


def read_xwd(path):
    data = open(path, "rb").read()
    words = struct.unpack(">%dI" % HEADER_WORDS, data[: HEADER_WORDS * 4])
    header_size, version, pixmap_format = words[0], words[1], words[2]
    if version != 7 or pixmap_format != 2:  # 2: ZPixmap
        sys.exit("%s: not a ZPixmap xwd dump of version 7" % path)
    width, height = words[4], words[5]
    byte_order, bits_per_pixel, line_bytes = words[7], words[11], words[12]
    red_mask, green_mask, blue_mask = words[14], words[15], words[16]
    colours = words[19]
    if bits_per_pixel != 32:
        sys.exit("%s: %d bits a pixel, expected 32" % (path, bits_per_pixel))
    start = header_size + colours * COLOUR_ENTRY
    order = "<" if byte_order == 0 else ">"

    def pixel(x, y):
        (value,) = struct.unpack_from(order + "I", data, start + y * line_bytes + x * 4)
        return tuple(channel(value, mask) for mask in (red_mask, green_mask, blue_mask))

    return width, height, pixel


def channel(value, mask):
    shift = (mask & -mask).bit_length() - 1
    return (value & mask) >> shift


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw)))
        out.write(chunk(b"IEND", b""))


def main():
    dump, x, y, width, height, out = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    dump_width, dump_height, pixel = read_xwd(dump)
    if x + width > dump_width or y + height > dump_height:
        sys.exit("%s: %d x %d, too small for %d x %d at (%d, %d)" % (dump, dump_width, dump_height, width, height, x, y))
    rows = [[c for col in range(x, x + width) for c in pixel(col, row)] for row in range(y, y + height)]
    write_png(out, width, height, rows)


main()
