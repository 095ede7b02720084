#!/usr/bin/env python3
"""text_rows.py BEFORE.png AFTER.png TOP BOTTOM: status 0 when the two pictures differ only in rows
that hold text (a row's pixels other than its most common colour) in one of them, and the rows
TOP to BOTTOM - 1 (a bar) hold text in more rows AFTER than BEFORE; else 1, saying why."""
import collections
import sys

from desktop_probe import pixels


def ink_rows(rows):
    inked = set()
    for y, row in enumerate(rows):
        background = collections.Counter(row).most_common(1)[0][0]
        if any(p != background for p in row):
            inked.add(y)
    return inked


def main():
    _, _, before = pixels(sys.argv[1])
    _, _, after = pixels(sys.argv[2])
    top, bottom = int(sys.argv[3]), int(sys.argv[4])
    text = ink_rows(before) | ink_rows(after)
    changed = [y for y in range(len(before)) if before[y] != after[y]]
    outside = [y for y in changed if y not in text]
    if outside:
        sys.exit("rows without text differ: %s" % outside[:10])
    bar = range(top, bottom)
    rows_before = len([y for y in bar if y in ink_rows(before)])
    rows_after = len([y for y in bar if y in ink_rows(after)])
    if rows_after <= rows_before:
        sys.exit("the bar's text is %d rows high, before %d" % (rows_after, rows_before))
    print("text rows in the bar: %d, before %d; %d rows differ" % (rows_after, rows_before, len(changed)))


if __name__ == "__main__":
    main()
