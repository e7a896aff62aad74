#!/usr/bin/env python3
"""The in-level markers' arrows: content/Resources/UI/HUD/ArrowNN.png, NN = 00..15, a white
arrow head (tinted by the image's colour) pointing at NN x 22.5 degrees counter-clockwise from
the screen's right. A UI image does not turn, so each direction is a picture of its own.
  tools/gen_art/hud_arrows.py [OUT_DIR]"""
import math
import os
import struct
import sys
import zlib

SIZE = 64
SUPER = 4  # samples per pixel side


def write_png(path, size, alpha):
    raw = b''.join(b'\x00' + bytes(v for a in row for v in (255, 255, 255, a)) for row in alpha)
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def inside(x, y):
    # An arrow head pointing at +x with a notch at its back, in a unit square centred at 0.
    tip, back, notch, half = 0.42, -0.34, -0.12, 0.36
    if x > tip or x < back:
        return False
    # the two outer edges from the tip to the back corners
    if abs(y) > (tip - x) / (tip - back) * half:
        return False
    # the notch: a triangle cut from the back, deepest on the axis
    return x >= notch + (back - notch) * abs(y) / half


def arrow(angle):
    c, s = math.cos(-angle), math.sin(-angle)
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = 0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = (px + (sx + 0.5) / SUPER) / SIZE - 0.5
                    y = 0.5 - (py + (sy + 0.5) / SUPER) / SIZE  # screen y up
                    rx, ry = x * c - y * s, x * s + y * c
                    hits += inside(rx, ry)
            row.append(round(255 * hits / (SUPER * SUPER)))
        rows.append(row)
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), '..', '..', 'content', 'Resources', 'UI', 'HUD')
    os.makedirs(out, exist_ok=True)
    for k in range(16):
        write_png(os.path.join(out, 'Arrow%02d.png' % k), SIZE, arrow(k * math.pi / 8))


if __name__ == '__main__':
    main()
