#!/usr/bin/env python3
"""Packs PNG pictures into one Windows .ico file, each as a PNG entry (read by Windows Vista and
later, and by Wine).

Usage: make_ico.py OUTPUT.ico PICTURE.png...
"""
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"make_ico: {name} is not a PNG picture")
    width, height = struct.unpack(">II", data[16:24])
    if not (0 < width <= 256 and 0 < height <= 256):
        sys.exit(f"make_ico: {name} is {width}x{height}; an icon is at most 256x256")
    return width, height


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    output, names = sys.argv[1], sys.argv[2:]
    pictures = []
    for name in names:
        with open(name, "rb") as f:
            data = f.read()
        pictures.append((png_size(data, name), data))
    pictures.sort(key=lambda p: p[0])

    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, blobs = b"", b""
    for (width, height), data in pictures:
        # 256 is written as 0; 32 bits per pixel, one plane.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(output, "wb") as f:
        f.write(header + entries + blobs)


if __name__ == "__main__":
    main()
