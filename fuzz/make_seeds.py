#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/ from the shipped files in data/: a few
files as they are, and small variants of them in the other layouts each reader accepts
(small inputs make fast fuzzing). Needs ImageMagick's convert for the BMP variants.
Run from the repository root; the output is committed, so this only runs again when the
shipped files change."""
import os
import shutil
import struct
import subprocess

CORPUS = "fuzz/corpus"


def put(target, name, data):
    os.makedirs(os.path.join(CORPUS, target), exist_ok=True)
    with open(os.path.join(CORPUS, target, name), "wb") as f:
        f.write(data)


def copy(target, source):
    put(target, os.path.basename(source), open(source, "rb").read())


def options():
    for name in ["level_crater.opt", "controls0.opt", "detail.opt", "maps.opt", "rover_buggy.opt"]:
        copy("option", "data/" + name)
    text = open("data/detail.opt", "rb").read()
    put("option", "detail_crlf.opt", text.replace(b"\n", b"\r\n"))
    put("option", "multiline.opt",
        b"header\nsecond header line\nabout:[s:\nfirst line\nsecond line]\ncount:[i:3]\n"
        b"// comment\n/comment\nabout:[t:again]\n")


def rgba_pixels(source, size):
    out = subprocess.run(["convert", source, "-resize", f"{size}x{size}!", "rgba:-"],
                         check=True, capture_output=True).stdout
    return [out[i:i + 4] for i in range(0, len(out), 4)]


def rle(pixels, size):
    # Alternating run and raw packets so both kinds are in the seed.
    out, i = b"", 0
    while i < len(pixels):
        if i + 1 < len(pixels) and pixels[i] == pixels[i + 1]:
            n = 1
            while i + n < len(pixels) and pixels[i + n] == pixels[i] and n < 128:
                n += 1
            out += bytes([0x80 | (n - 1)]) + pixels[i]
        else:
            n = min(3, len(pixels) - i)
            out += bytes([n - 1]) + b"".join(pixels[i:i + n])
        i += n
    return out


def tga(image_type, bits, alpha, pixels, size, compressed):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, size, size, bits, alpha)
    body = rle(pixels, size) if compressed else b"".join(pixels)
    return header + body


def tgas():
    copy("tga", "data/menuno1.tga")
    rgba = rgba_pixels("data/menuno1.tga", 8)
    bgra = [bytes([p[2], p[1], p[0], p[3]]) for p in rgba]
    bgr = [p[:3] for p in bgra]
    grey = [bytes([p[0]]) for p in rgba]
    grey_alpha = [bytes([p[0], p[3]]) for p in rgba]
    argb16 = [struct.pack("<H", 0x8000 | (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)) for p in rgba]
    for name, image_type, bits, alpha, pixels in [
        ("rgba32", 2, 32, 8, bgra), ("rgb24", 2, 24, 0, bgr), ("argb16", 2, 16, 0, argb16),
        ("grey8", 3, 8, 0, grey), ("grey16", 3, 16, 8, grey_alpha)]:
        put("tga", name + ".tga", tga(image_type, bits, alpha, pixels, 8, False))
        put("tga", name + "_rle.tga", tga(image_type + 8, bits, alpha, pixels, 8, True))


def bmps():
    copy("bmp", "data/buggy_wheel.bmp")
    source = "data/buggy_wheel.bmp"
    for name, args in [("rgb24", ["BMP3:"]), ("palette8", ["-type", "palette", "-compress", "None", "BMP3:"]),
                       ("rle8", ["-type", "palette", "BMP3:"]),
                       ("palette4", ["-colors", "16", "-type", "palette", "BMP3:"]),
                       ("mono", ["-monochrome", "BMP3:"]), ("rgba32", ["-alpha", "on", "BMP:"]),
                       ("os2", ["BMP2:"]), ("os2_palette4", ["-colors", "16", "BMP2:"]),
                       ("rgb565", ["-define", "bmp:subtype=RGB565", "BMP:"]),
                       ("argb4444", ["-alpha", "on", "-define", "bmp:subtype=ARGB4444", "BMP:"])]:
        target = args.pop()
        data = subprocess.run(["convert", source, "-resize", "7x5!"] + args + [target + "-"],
                              check=True, capture_output=True).stdout
        put("bmp", name + ".bmp", data)
    # The same 24-bit image stored top row first (negative height).
    data = bytearray(open(os.path.join(CORPUS, "bmp", "rgb24.bmp"), "rb").read())
    offset, width, height = struct.unpack_from("<I", data, 10)[0], *struct.unpack_from("<ii", data, 18)
    row = (width * 3 + 3) // 4 * 4
    rows = [bytes(data[offset + r * row:offset + (r + 1) * row]) for r in range(height)]
    data[offset:offset + row * height] = b"".join(reversed(rows))
    struct.pack_into("<i", data, 22, -height)
    put("bmp", "topdown.bmp", bytes(data))
    # The 4-bit image run-length coded (ImageMagick writes no RLE4): per row an absolute
    # stretch of the first three pixels, runs of one pixel for the rest, an end-of-line;
    # an end-of-bitmap last.
    data = open(os.path.join(CORPUS, "bmp", "palette4.bmp"), "rb").read()
    offset, width, height = struct.unpack_from("<I", data, 10)[0], *struct.unpack_from("<ii", data, 18)
    row = (width * 4 + 31) // 32 * 4
    stream = b""
    for r in range(height):
        pixels = data[offset + r * row:offset + r * row + (width + 1) // 2]
        nibbles = [(pixels[i // 2] >> (0 if i % 2 else 4)) & 15 for i in range(width)]
        stream += bytes([0, 3, nibbles[0] << 4 | nibbles[1], nibbles[2] << 4])
        stream += b"".join(bytes([1, n << 4]) for n in nibbles[3:]) + b"\0\0"
    stream += b"\0\1"
    header = bytearray(data[:offset])
    struct.pack_into("<I", header, 2, offset + len(stream))
    struct.pack_into("<II", header, 30, 2, len(stream))
    put("bmp", "rle4.bmp", bytes(header) + stream)


def models():
    for name in ["mine.ms3d", "buggy_wheel.ms3d"]:
        copy("ms3d", "data/" + name)


def level(tiles_x, tiles_y, starts, items, height_factor="0.25", size="52"):
    lines = ["Rover Rumble level: seed", "made from a shipped map", f"size:[f:{size}]",
             f"hightfactor:[f:{height_factor}]", f"tiles in x:[i:{tiles_x}]", f"tiles in y:[i:{tiles_y}]",
             "terrainfile:[s:height.txt]", f"maxplayercount:[i:{len(starts)}]"]
    for i, (x, y, z) in enumerate(starts):
        lines += [f"p{i}x:[f:{x}]", f"p{i}y:[f:{y}]", f"p{i}z:[f:{z}]"]
    lines.append(f"itemspam:[i:{len(items)}]")
    for i, (x, y, z) in enumerate(items):
        lines += [f"i{i}x:[f:{x}]", f"i{i}y:[f:{y}]", f"i{i}z:[f:{z}]"]
    return "\n".join(lines) + "\n"


def heights(tiles_x, tiles_y, crater):
    # Heights taken from the crater map's north-west corner.
    w = tiles_x + 1
    lines = ["Rover Rumble height map: seed", f"{w} x {tiles_y + 1} vertices",
             f"vertices {w * (tiles_y + 1)}", "c[column row height] n[normal]", ""]
    for k in range(w * (tiles_y + 1)):
        z = crater[(k // w) * 64 + k % w]
        lines.append(f"c[{k % w} {k // w} {z}] n[0.0000 0.0000 1.0000]")
    return "\n".join(lines) + "\n"


def maps():
    separator = "\n%%height%%\n"
    crater_lines = open("data/crater_height.txt").read().splitlines()[5:]
    crater = [line.split("[")[1].split("]")[0].split()[2] for line in crater_lines if line.strip()]
    level_text = open("data/level_crater.opt").read().replace("data/crater_height.txt", "height.txt")
    put("terrain", "crater.map", (level_text + separator + open("data/crater_height.txt").read()).encode())
    for name, tx, ty in [("square3", 3, 3), ("square7", 7, 7), ("wide", 4, 2)]:
        text = level(tx, ty, [(1, 1, 0.5), (tx, ty, 0)], [(tx / 2, ty / 2, 1)]) + separator + heights(tx, ty, crater)
        put("terrain", name + ".map", text.encode())


def rovers():
    # The fuzzer's folder holds empty models under the shipped model names.
    for name in ["rover_buggy.opt", "rover_scout.opt", "rover_crawler.opt"]:
        copy("rover", "data/" + name)


if __name__ == "__main__":
    options()
    tgas()
    bmps()
    models()
    maps()
    rovers()
