#!/usr/bin/env python3
"""Halves PNG screenshots (2 x 2 box filter) and writes them as compact RGB PNGs, for the
reference images under docs/. Standard library only.

    python3 tools/gen_shots/shrink.py IN.png OUT.png
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and color in (2, 6), "8-bit RGB or RGBA only"
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    # filter "up" on every row: screenshots compress far better with it
    raw, prev = bytearray(), bytearray(width * 3)
    for r in rows:
        raw.append(2)
        raw += bytes((r[i] - prev[i]) & 255 for i in range(len(r)))
        prev = r
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    width, height, ch, rows = read_png(sys.argv[1])
    w2, h2 = width // 2, height // 2
    out = []
    for y in range(h2):
        a, b = rows[2 * y], rows[2 * y + 1]
        line = bytearray(w2 * 3)
        for x in range(w2):
            for c in range(3):
                i, j = 2 * x * ch + c, (2 * x + 1) * ch + c
                line[x * 3 + c] = (a[i] + a[j] + b[i] + b[j] + 2) // 4
        out.append(line)
    write_png(sys.argv[2], w2, h2, out)


if __name__ == "__main__":
    main()
