#!/usr/bin/env python3
"""Writes the seed corpus of the fuzzers into fuzz/corpus/<target>/: one file for every way the
loaders accept or turn down a file, so a run starts with each branch covered. The files are kept
in the repository; run this again only after changing it."""

import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
DATA = os.path.join(HERE, "..", "src", "assets", "data")


def target(name):
    folder = os.path.join(CORPUS, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)

    def put(file, data):
        with open(os.path.join(folder, file), "wb") as out:
            out.write(data)

    return put


# --- HiScore.tab: 10 stamps of 1+12 bytes, 10 names of 1+20, 10 little-endian int32 scores.

def record(rows, lengths=None):
    out = bytearray(380)
    for i, (stamp, name, score) in enumerate(rows):
        out[13 * i] = len(stamp)
        out[13 * i + 1:13 * i + 1 + len(stamp)] = stamp
        out[130 + 21 * i] = len(name)
        out[130 + 21 * i + 1:130 + 21 * i + 1 + len(name)] = name
        struct.pack_into("<i", out, 340 + 4 * i, score)
    for at, length in (lengths or {}).items():
        out[at] = length
    return bytes(out)


ladder = [(b"1/%d/99" % (i + 1), b"P%d" % (i + 1), 100 - 10 * i) for i in range(10)]
hiscore = target("hiscore")
hiscore("empty", b"")
hiscore("one-byte", b"\x05")
hiscore("short-379", record(ladder)[:379])
hiscore("ladder", record(ladder))
hiscore("longer-400", record(ladder) + b"\xee" * 20)
hiscore("code-page", record([(b"31.12.1999", b"Zo\xeb \xc6r\xf8 \x80\x8a\x9f\x81", -5),
                             (b"", b"", -2147483648), (b"x" * 12, b"N" * 20, 2147483647)] + ladder[3:]))
hiscore("over-long-lengths", record(ladder, {0: 13, 13: 255, 130: 21, 151: 200}))
hiscore("out-of-order", record(list(reversed(ladder))))
# Bytes after each length that carry no meaning but are kept.
tails = bytearray(record(ladder))
for i in range(10):
    tails[13 * i + 8:13 * i + 13] = b"\xaa" * 5
    tails[130 + 21 * i + 10:130 + 21 * i + 21] = b"\x55" * 11
hiscore("tails", bytes(tails))
# Short of a record, so the table is empty; the bytes still go through the code page as typed text.
hiscore("typed-text", "Zoë Ærø € Š Ÿ ™ “q” Жаклин 😀".encode() +
        b"\xe0\xa0\x80 \xed\x9f\xbf \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf \xf5 \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 "
        b"\x80 \xff \xe2\x82A \xc3")


# --- BMP: 14-byte file header, 40-byte (or longer) information header, colour table, rows.

def bmp(width, height, pixels=None, colours=0, info=40, planes=1, bits=8, compression=0,
        gap=0, signature=b"BM", offset=None, cut=0):
    count = colours or 256
    palette = b"".join(bytes((i & 255, 255 - (i & 255), (i // 2) & 255, 0)) for i in range(count))
    stride = (width + 3) & ~3
    rows = abs(height)
    pixels = pixels if pixels is not None else [(x + y) % count for y in range(rows) for x in range(width)]
    body = bytearray()
    for y in reversed(range(rows)):
        row = bytes(pixels[y * width:(y + 1) * width])
        body += row + b"\0" * (stride - width)
    header_end = 14 + info + len(palette)
    offset = header_end + gap if offset is None else offset
    information = struct.pack("<IiiHHIIiiII", info, width, height, planes, bits, compression, len(body), 0, 0,
                              colours, 0)
    information += b"\0" * (info - 40)
    data = signature + struct.pack("<IHHI", offset + len(body), 0, 0, offset) + information + palette
    data += b"\0" * gap + bytes(body)
    return data[:len(data) - cut] if cut else data


bitmap = target("bmp")
with open(os.path.join(DATA, "Tama.bmp"), "rb") as f:
    bitmap("tama", f.read())
bitmap("one-pixel", bmp(1, 1))
bitmap("odd-width", bmp(3, 2))
bitmap("two-colours", bmp(5, 3, [0, 1] * 7 + [1], colours=2))
bitmap("v4-header", bmp(4, 2, info=108))
bitmap("gap-before-pixels", bmp(2, 2, gap=6))
bitmap("colour-beyond-table", bmp(2, 1, [0, 5], colours=2))
bitmap("top-down", bmp(2, -2))
bitmap("zero-width", bmp(0, 2))
bitmap("too-wide", bmp(4097, 1, [0] * 4097))
bitmap("four-bits", bmp(2, 2, bits=4))
bitmap("two-planes", bmp(2, 2, planes=2))
bitmap("run-length", bmp(2, 2, compression=1))
bitmap("too-many-colours", bmp(2, 2, colours=300))
bitmap("core-header", bmp(2, 2, info=12))
bitmap("offset-inside-table", bmp(2, 2, offset=100))
bitmap("pixels-cut-short", bmp(6, 6, cut=5))
bitmap("table-cut-short", bmp(2, 2)[:300])
bitmap("not-a-bitmap", bmp(2, 2, signature=b"PK"))
bitmap("b-without-m", bmp(2, 2, signature=b"BA"))
bitmap("too-tall", bmp(1, 4097)[:14 + 40 + 1024])
bitmap("headers-cut-short", b"BM" + b"\0" * 40)


# --- WAV: RIFF header and chunks, "fmt " of 16 bytes or more, "data" of unsigned 8-bit mono.

def chunk(tag, body, pad=True):
    return tag + struct.pack("<I", len(body)) + body + (b"\0" if pad and len(body) % 2 else b"")


def fmt(tag=1, channels=1, rate=11025, byte_rate=None, align=1, bits=8, extra=b""):
    byte_rate = rate if byte_rate is None else byte_rate
    return chunk(b"fmt ", struct.pack("<HHIIHH", tag, channels, rate, byte_rate, align, bits) + extra)


def riff(*chunks, size=None):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body) if size is None else size) + body


samples = bytes((128 + (i * 37) % 100 - 50) & 255 for i in range(9))
wave = target("wav")
with open(os.path.join(DATA, "Hit1.wav"), "rb") as f:
    wave("hit1", f.read())
wave("minimal", riff(fmt(), chunk(b"data", samples[:4])))
wave("odd-data-padded", riff(fmt(rate=22050), chunk(b"data", samples)))
wave("odd-data-unpadded", riff(fmt(), chunk(b"data", samples, pad=False)))
wave("list-chunk-and-data-first", riff(chunk(b"data", samples[:6]), chunk(b"LIST", b"INFOISFT\3\0\0\0ab\0"), fmt()))
wave("long-fmt", riff(fmt(extra=b"\0\0"), chunk(b"data", b"")))
wave("too-short", b"RIFF\4\0\0\0WAV")
wave("not-riff", b"RIFX" + riff(fmt(), chunk(b"data", samples))[4:])
wave("not-wave", riff(fmt(), chunk(b"data", samples))[:8] + b"AVI " + riff(fmt(), chunk(b"data", samples))[12:])
wave("odd-tag-past-end", riff(fmt(), b"\x01\xffz~" + struct.pack("<I", 99) + samples))
wave("riff-size-too-small", riff(fmt(), chunk(b"data", samples), size=2))
wave("riff-size-past-end", riff(fmt(), chunk(b"data", samples), size=4000))
wave("chunk-past-end", riff(fmt(), b"data" + struct.pack("<I", 99) + samples))
wave("two-fmt", riff(fmt(), fmt(), chunk(b"data", samples)))
wave("short-fmt", riff(chunk(b"fmt ", b"\1\0\1\0"), chunk(b"data", samples)))
wave("float-format", riff(fmt(tag=3), chunk(b"data", samples)))
wave("stereo", riff(fmt(channels=2, align=2, byte_rate=22050), chunk(b"data", samples)))
wave("sixteen-bits", riff(fmt(bits=16, align=2, byte_rate=22050), chunk(b"data", samples)))
wave("rate-zero", riff(fmt(rate=0), chunk(b"data", samples)))
wave("rate-too-high", riff(fmt(rate=2000000), chunk(b"data", samples)))
wave("byte-rate-wrong", riff(fmt(byte_rate=1), chunk(b"data", samples)))
wave("two-data", riff(fmt(), chunk(b"data", samples), chunk(b"data", samples)))
wave("no-fmt", riff(chunk(b"data", samples)))
wave("no-data", riff(fmt()))


# --- Simulator scripts, and command lines one word a line.

script = target("script")
script("every-verb", b"# a comment\n\n5 hold Up   # steer\n3 press Enter\n9 release KP8\n"
                     b"10 answer Zo\xc3\xab # not a comment\n11 cancel\n12 deactivate\n13 activate\n"
                     b"14 display off\n15 display on\n")
script("every-key", b"".join(b"%d press %s\n" % (i + 1, k) for i, k in enumerate(
    b"Up Down Left Right Space Z X K J H L Enter Escape F2 F3 KP8 KP2 KP4 KP6".split())))
script("crlf-and-tabs", b"1 hold Space\r\n\t2\tpress\tF2\t\r\n3 answer\r\n4 answer \r\n")
script("game", b"1 press Enter\n1 hold Space\n40 hold Left\n80 release Left\n90 hold Up\n"
               b"300 answer Ace\n301 cancel\n999 release Space\n")
script("bad-frame", b"1 press Enter\n0 press Enter\n")
script("huge-frame", b"99999999999 press Enter\n")
script("unknown-key", b"4 press Tab\n")
script("unknown-verb", b"4 jump\n")
script("missing-verb", b"4\n")
script("display-dim", b"4 display dim\n")
script("cancel-with-argument", b"4 cancel now\n")
script("answer-blanks", b"1 answer Bob  \n2 answer   \n3 answer\tBob\t\r\n")
script("nul-in-key", b"1 press Enter\n2 hold Sp\0ace\n")
script("nul-in-answer", b"1 answer Bo\0b\n")
script("longest-line", b"1 answer " + b"a" * 4087 + b"\n")
script("over-long-line", b"1 answer " + b"a" * 4088 + b"\n")
script("arguments", b"--frames\n12\n--seed\n4\n--shot\n3:a.bmp\n--no-sound\n--dir\n/tmp\n--script\ns\n--trace\n-")
script("bad-arguments", b"--shot\na.bmp\n--frames\n-1\n")
for name, words in [("frames-missing", b"--frames"), ("frames-empty", b"--frames\n"), ("frames-negative", b"--frames\n-1"),
                    ("seed-word", b"--seed\nx"),
                    ("frames-trailing", b"--frames\n12x"), ("shot-no-frame", b"--shot\n0:a.bmp"), ("shot-no-file", b"--shot\n3:"),
                    ("unknown-option", b"--what")]:
    script("arguments-" + name, words)
