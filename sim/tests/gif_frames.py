#!/usr/bin/env python3
"""gif_frames.py FILE.gif: prints "WIDTH HEIGHT FRAMES LOOPS" of a GIF (LOOPS: the NETSCAPE2.0 loop
count, or "none"), walking its blocks; status 1 when it is no well-formed GIF."""
import struct
import sys


def sub_blocks(data, pos):
    blocks = []
    while data[pos]:
        blocks.append(data[pos + 1:pos + 1 + data[pos]])
        pos += 1 + data[pos]
    return blocks, pos + 1


def main():
    data = open(sys.argv[1], "rb").read()
    if data[:6] not in (b"GIF87a", b"GIF89a"):
        sys.exit("not a GIF")
    width, height, flags = struct.unpack("<HHB", data[6:11])
    pos = 13 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0)
    frames, loops = 0, "none"
    while True:
        kind = data[pos]
        if kind == 0x3B:
            break
        if kind == 0x21:
            label = data[pos + 1]
            blocks, pos = sub_blocks(data, pos + 2)
            if label == 0xFF and blocks and blocks[0] == b"NETSCAPE2.0":
                loops = struct.unpack("<H", blocks[1][1:3])[0]
        elif kind == 0x2C:
            x, y, w, h, f = struct.unpack("<HHHHB", data[pos + 1:pos + 10])
            if x + w > width or y + h > height:
                sys.exit("a frame beyond the screen")
            pos += 10 + (3 << ((f & 7) + 1) if f & 0x80 else 0)
            _, pos = sub_blocks(data, pos + 1)  # after the LZW minimum code size
            frames += 1
        else:
            sys.exit("unknown block 0x%02x at %d" % (kind, pos))
    print(width, height, frames, loops)


if __name__ == "__main__":
    main()
