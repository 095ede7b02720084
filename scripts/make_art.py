#!/usr/bin/env python3
"""Turns pixel-art text files into .ico, .cur and .bmp files.

An art file holds one picture, one character per pixel:

    # a comment
    kind icon            icon, cursor or bitmap
    sizes 32 64          the images an icon or cursor carries (a bitmap: one size)
    hotspot 0 0          a cursor's hot spot in the drawing
    depth 4              a bitmap's bits per pixel: 1, 4 or 8 (the colours, in their order, are
                         its colour table) or 24, the default
    colour . none        '.' is transparent (icons and cursors only)
    colour K 000000      a character and its colour, RRGGBB
    colour W FFFFFF
    pixels
    K...
    KK..

or takes the drawings of another art file of its kind, at sizes of its own:

    kind bitmap
    sizes 64
    from other.art       a path beside this file

Every row of a drawing has the same length. A file may hold several drawings, each after its own
"pixels" line, for sizes that are better drawn than scaled: each size is made from the drawing
nearest to it in width (of two as near, the larger), scaled by nearest neighbour. Icons and
cursors are 32-bit images with an AND mask (1 where transparent, colour black there). The hot
spot is given in the first drawing's pixels.

    make_art.py INPUT.art OUTPUT.ico|.cur|.bmp
"""

import os
import struct
import sys


class ArtError(Exception):
    pass


def parse(text, path):
    kind, sizes, hotspot, colours, drawings, source, depth = None, [], (0, 0), {}, [], None, 24
    for number, line in enumerate(text.splitlines(), 1):
        if drawings and line.strip() and line.strip() != "pixels":
            drawings[-1].append(line.strip())
            continue
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if words == ["pixels"]:
            drawings.append([])
        elif words[0] == "kind" and len(words) == 2 and words[1] in ("icon", "cursor", "bitmap"):
            kind = words[1]
        elif words[0] == "sizes" and len(words) >= 2:
            sizes = [int(w) for w in words[1:]]
        elif words[0] == "depth" and len(words) == 2 and words[1] in ("1", "4", "8", "24"):
            depth = int(words[1])
        elif words[0] == "hotspot" and len(words) == 3:
            hotspot = (int(words[1]), int(words[2]))
        elif words[0] == "colour" and len(words) == 3 and len(words[1]) == 1:
            colours[words[1]] = None if words[2] == "none" else int(words[2], 16)
        elif words[0] == "from" and len(words) == 2:
            source = os.path.join(os.path.dirname(path), words[1])
        else:
            raise ArtError(f"{path}:{number}: cannot read {line!r}")
    if source is not None:
        if drawings or colours:
            raise ArtError(f"{path}: takes its drawings from {source}, so it has none of its own")
        with open(source, encoding="utf-8") as f:
            other_kind, other_sizes, other_hotspot, pictures, _, table = parse(f.read(), source)
        if other_kind != kind:
            raise ArtError(f"{path}: {source} is a {other_kind}, not a {kind}")
        return kind, sizes or other_sizes, other_hotspot, pictures, depth, table
    if kind is None or not drawings or not all(drawings):
        raise ArtError(f"{path}: needs a kind and pixels")
    pictures = []
    for rows in drawings:
        width = len(rows[0])
        if any(len(r) != width for r in rows):
            raise ArtError(f"{path}: rows of different lengths")
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                if c not in colours:
                    raise ArtError(f"{path}: pixel ({x}, {y}) has no colour {c!r}")
                if kind == "bitmap" and colours[c] is None:
                    raise ArtError(f"{path}: a bitmap has no transparent pixels")
        pictures.append([[colours[c] for c in row] for row in rows])
    if not sizes:
        sizes = [len(p[0]) for p in pictures]
    table = [c for c in colours.values() if c is not None]
    if depth < 24 and len(table) > 1 << depth:
        raise ArtError(f"{path}: {len(table)} colours do not fit {depth} bits")
    return kind, sizes, hotspot, pictures, depth, table


def nearest(pictures, size):
    return min(pictures, key=lambda p: (abs(len(p[0]) - size), -len(p[0])))


def scaled(picture, width, height):
    h, w = len(picture), len(picture[0])
    return [[picture[(2 * y + 1) * h // (2 * height)][(2 * x + 1) * w // (2 * width)] for x in range(width)]
            for y in range(height)]


def row_pad(data):
    return data + b"\0" * (-len(data) % 4)


def icon_image(pixels):
    """A BITMAPINFOHEADER with doubled height, 32-bit colour rows and the AND mask, bottom-up."""
    height, width = len(pixels), len(pixels[0])
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(
        b"".join(struct.pack("<I", 0 if p is None else (0xFF000000 | p)) for p in row) for row in reversed(pixels))
    mask = b""
    for row in reversed(pixels):
        bits = bytearray((width + 7) // 8)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += row_pad(bytes(bits))
    return header + colour + mask


def icon_file(pictures, cursor, hotspots):
    """An .ico (type 1) or .cur (type 2): the directory, then the images."""
    header = struct.pack("<HHH", 0, 2 if cursor else 1, len(pictures))
    images = [icon_image(p) for p in pictures]
    offset = len(header) + 16 * len(images)
    entries = b""
    for pixels, image, hot in zip(pictures, images, hotspots):
        width, height = len(pixels[0]), len(pixels)
        # An .ico entry's two words are planes and depth; a .cur entry's the hot spot.
        first, second = hot if cursor else (1, 32)
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, first, second, len(image), offset)
        offset += len(image)
    return header + entries + b"".join(images)


def bitmap_file(pixels, depth, table):
    """A .bmp: 24-bit colours, or indexes into TABLE at DEPTH bits."""
    height, width = len(pixels), len(pixels[0])
    rows = b""
    for row in reversed(pixels):
        if depth == 24:
            data = b"".join(struct.pack("<BBB", p & 0xFF, (p >> 8) & 0xFF, p >> 16) for p in row)
        else:
            bits = bytearray((width * depth + 7) // 8)
            for x, p in enumerate(row):
                at = x * depth
                bits[at // 8] |= table.index(p) << (8 - depth - at % 8)
            data = bytes(bits)
        rows += row_pad(data)
    colours = b"" if depth == 24 else b"".join(
        struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in table)
    used = 0 if depth == 24 else len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, depth, 0, len(rows), 2835, 2835, used, 0)
    offset = 14 + len(info) + len(colours)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return file_header + info + colours + rows


def make(source, target):
    with open(source, encoding="utf-8") as f:
        kind, sizes, hotspot, drawings, depth, table = parse(f.read(), source)
    expected = {"icon": ".ico", "cursor": ".cur", "bitmap": ".bmp"}[kind]
    if not target.endswith(expected):
        raise ArtError(f"{source}: a {kind} is written as {expected}")
    pictures = []
    for size in sizes:
        drawing = nearest(drawings, size)
        pictures.append(scaled(drawing, size, size * len(drawing) // len(drawing[0])))
    if kind == "bitmap":
        data = bitmap_file(pictures[0], depth, table)
    else:
        first = len(drawings[0][0])
        hotspots = [(hotspot[0] * s // first, hotspot[1] * s // first) for s in sizes]
        data = icon_file(pictures, kind == "cursor", hotspots)
    with open(target, "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    try:
        make(argv[1], argv[2])
    except (ArtError, ValueError, OSError) as e:
        print(f"make_art: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
