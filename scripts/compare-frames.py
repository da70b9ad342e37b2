#!/usr/bin/env python3
"""Compares two binary PPM pictures (the bench's --save-frame) channel by channel.

    scripts/compare-frames.py before.ppm after.ppm [--limit 3]

Prints the largest difference of any channel, how many channels and pixels differ at all
and how many channels differ by more than the limit (default 3 of 255, about 1 %), and the
bounding box of those. Exit status 0 when none does, 1 when some do, 2 when the pictures
cannot be compared (unreadable, not P6, different sizes).
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    # Header: magic, width, height, maximum, each after white space (comments are not written).
    while len(fields) < 4:
        while pos < len(data) and data[pos : pos + 1].isspace():
            pos += 1
        start = pos
        while pos < len(data) and not data[pos : pos + 1].isspace():
            pos += 1
        if start == pos:
            raise ValueError(f"{path}: header cut short")
        fields.append(data[start:pos])
    pos += 1  # the single white-space byte before the pixels
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos : pos + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError(f"{path}: {len(pixels)} pixel bytes, expected {width * height * 3}")
    return width, height, pixels


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--limit")]
    limit = 3
    for a in argv[1:]:
        if a.startswith("--limit="):
            limit = int(a.split("=", 1)[1])
    if len(args) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        w1, h1, a = read_ppm(args[0])
        w2, h2, b = read_ppm(args[1])
    except (OSError, ValueError) as error:
        print(error, file=sys.stderr)
        return 2
    if (w1, h1) != (w2, h2):
        print(f"sizes differ: {w1}x{h1} and {w2}x{h2}", file=sys.stderr)
        return 2
    largest = 0
    channels_differing = 0
    pixels_differing = set()
    over = 0
    box = [w1, h1, -1, -1]
    if a != b:
        for i, (x, y) in enumerate(zip(a, b)):
            if x == y:
                continue
            d = abs(x - y)
            channels_differing += 1
            pixels_differing.add(i // 3)
            largest = max(largest, d)
            if d > limit:
                over += 1
                px, py = (i // 3) % w1, (i // 3) // w1
                box = [min(box[0], px), min(box[1], py), max(box[2], px), max(box[3], py)]
    print(
        f"{w1}x{h1}: largest channel difference {largest}, {channels_differing} channels in "
        f"{len(pixels_differing)} pixels differ, {over} channels by more than {limit}"
        + (f" (within x {box[0]}-{box[2]}, y {box[1]}-{box[3]})" if over else "")
    )
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
