#!/usr/bin/env python3
"""turn_picture.py IN.png ANGLE OUT.png: the picture turned as the display turns a virtual screen
by ANGLE degrees onto the glass, so that virtual pixel (x, y) of a W x H picture lands at
90: (y, W - 1 - x), 180: (W - 1 - x, H - 1 - y), 270: (H - 1 - y, x)."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG"
    pos, idat, width, height, colour = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, path + ": unsupported PNG"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([bytes(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + b"".join(row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def turn(width, height, rows, angle):
    """The rows of the picture turned by ANGLE, with the turned width and height."""
    out_w, out_h = (height, width) if angle in (90, 270) else (width, height)
    out = [[b"\0\0\0"] * out_w for _ in range(out_h)]
    for y in range(height):
        for x in range(width):
            if angle == 90:
                gx, gy = y, width - 1 - x
            elif angle == 180:
                gx, gy = width - 1 - x, height - 1 - y
            elif angle == 270:
                gx, gy = height - 1 - y, x
            else:
                gx, gy = x, y
            out[gy][gx] = rows[y][x]
    return out_w, out_h, out


def main():
    write_png(sys.argv[3], *turn(*read_png(sys.argv[1]), int(sys.argv[2])))


if __name__ == "__main__":
    main()
