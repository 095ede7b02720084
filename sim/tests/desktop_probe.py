#!/usr/bin/env python3
"""desktop_probe.py FILE.png WIDTH HEIGHT X,Y=0xRRGGBB ...: status 0 when the picture (as cesim
writes it: 8-bit RGB or RGBA, not interlaced) is WIDTH x HEIGHT and has each colour where named;
else 1, saying what differs."""
import struct
import sys
import zlib


def pixels(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(path + ": not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(path + ": unsupported PNG")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    n = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * n
    rows, above = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - n] if i >= n else 0
            b = above[i]
            c = above[i - n] if i >= n else 0
            p = a + b - c
            paeth = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth)[kind]) & 255
        rows.append([(line[x * n] << 16) | (line[x * n + 1] << 8) | line[x * n + 2] for x in range(width)])
        above = line
    return width, height, rows


def main():
    width, height, rows = pixels(sys.argv[1])
    wrong = []
    if (width, height) != (int(sys.argv[2]), int(sys.argv[3])):
        wrong.append("the picture is %d x %d, not %s x %s" % (width, height, sys.argv[2], sys.argv[3]))
    else:
        for probe in sys.argv[4:]:
            where, colour = probe.split("=")
            x, y = (int(v) for v in where.split(","))
            if rows[y][x] != int(colour, 16):
                wrong.append("(%d, %d) is 0x%06X, not %s" % (x, y, rows[y][x], colour))
    for line in wrong:
        print(line)
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
