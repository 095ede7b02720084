#!/usr/bin/env python3
"""Prints the size of an RGB PNG and whether every pixel is black: "W H black" or "W H picture".

A row whose filtered bytes are all zero unfilters to zeros with every PNG filter, and a black row
filters to zeros with every filter, so the filtered data alone tells.
Usage: external_mirror.py FILE.png"""
import struct
import sys
import zlib

with open(sys.argv[1], "rb") as f:
    data = f.read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("not a PNG: " + sys.argv[1])
pos, width, height, idat = 8, 0, 0, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        if depth != 8 or colour != 2:
            sys.exit("not 8-bit RGB: " + sys.argv[1])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
rows = zlib.decompress(idat)
stride = 1 + 3 * width
black = all(not any(rows[y * stride + 1:(y + 1) * stride]) for y in range(height))
print(width, height, "black" if black else "picture")
