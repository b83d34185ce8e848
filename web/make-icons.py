#!/usr/bin/env python3
"""Makes the web app's icons from the desktop's (packaging/icons, drawn by make_assets from the
game's own ship): each size resampled by area from the 256-pixel icon, and compressed, where the
desktop files are stored uncompressed.

Usage: make-icons.py SOURCE.png OUTPUT_DIR SIZE...   (writes OUTPUT_DIR/icon-SIZE.png)
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"make-icons: {path} is not a PNG picture")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace:
        sys.exit(f"make-icons: {path} is not 8-bit RGBA without interlacing")
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(row)
        previous = row
    return width, height, rows


def resample(width, height, rows, size):
    """Area average, in premultiplied colour, so transparent edges bring no dark fringe."""
    out = []
    for oy in range(size):
        y0, y1 = oy * height / size, (oy + 1) * height / size
        row = bytearray(size * 4)
        for ox in range(size):
            x0, x1 = ox * width / size, (ox + 1) * width / size
            r = g = b = a = area = 0.0
            for sy in range(int(y0), min(height, int(-(-y1 // 1)))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(width, int(-(-x1 // 1)))):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    p = rows[sy][sx * 4:sx * 4 + 4]
                    alpha = p[3] * w
                    r, g, b, a, area = r + p[0] * alpha, g + p[1] * alpha, b + p[2] * alpha, a + alpha, area + w
            if a > 0:
                row[ox * 4:ox * 4 + 4] = bytes((round(r / a), round(g / a), round(b / a), round(a / area)))
        out.append(row)
    return out


def write_png(path, size, rows):
    # Each row with the filter that leaves the smallest sum, as PNG encoders usually pick.
    raw, previous = bytearray(), bytearray(size * 4)
    for row in rows:
        best = None
        for kind in range(5):
            line = bytearray(len(row))
            for i in range(len(row)):
                a = row[i - 4] if i >= 4 else 0
                b = previous[i]
                c = previous[i - 4] if i >= 4 else 0
                if kind == 0:
                    v = row[i]
                elif kind == 1:
                    v = row[i] - a
                elif kind == 2:
                    v = row[i] - b
                elif kind == 3:
                    v = row[i] - (a + b) // 2
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    v = row[i] - (a if pa <= pb and pa <= pc else b if pb <= pc else c)
                line[i] = v & 0xFF
            cost = sum(v if v < 128 else 256 - v for v in line)
            if best is None or cost < best[0]:
                best = (cost, kind, line)
        raw += bytes((best[1],)) + best[2]
        previous = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip())
    source, folder, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
    width, height, rows = read_png(source)
    for size in sizes:
        write_png(f"{folder}/icon-{size}.png", size, resample(width, height, rows, size))


if __name__ == "__main__":
    main()
