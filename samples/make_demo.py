#!/usr/bin/env python3
"""Draws samples/demo.bmp: a 128x64 4-bit BMP scene with repeated and mirrored tiles
(sky, clouds, bricks, a pair of facing arrows and a flag), used by scripts/demo.sh."""
import struct

W, H = 128, 64
PALETTE = [  # (r, g, b)
    (0, 0, 0), (85, 170, 255), (255, 255, 255), (170, 85, 0),
    (255, 170, 85), (0, 170, 0), (85, 255, 85), (255, 0, 0),
    (255, 255, 0), (0, 0, 170), (170, 170, 170), (85, 85, 85),
    (255, 85, 170), (0, 85, 0), (170, 0, 0), (85, 0, 85),
]
px = [[1] * W for _ in range(H)]

# Clouds: one shape, drawn plain and mirrored left-right.
cloud = ["..XXXX..", ".XXXXXXX", "XXXXXXXX", ".XXXXXX."]
for (cx, cy, flip) in [(8, 4, False), (40, 8, True), (88, 4, False), (104, 12, True)]:
    for y, row in enumerate(cloud):
        for x, c in enumerate(row[::-1] if flip else row):
            if c == "X":
                px[cy + y][cx + x] = 2

# Arrows facing each other, and the same pair upside down.
arrow = ["....X...", "....XX..", "XXXXXXX.", "XXXXXXXX", "XXXXXXX.", "....XX..", "....X...", "........"]
for (ax, ay, h, v) in [(24, 24, False, False), (32, 24, True, False), (24, 32, False, True), (32, 32, True, True)]:
    rows = arrow[::-1] if v else arrow
    for y, row in enumerate(rows):
        for x, c in enumerate(row[::-1] if h else row):
            if c == "X":
                px[ay + y][ax + x] = 7

# A flag on a pole.
for y in range(16, 48):
    px[y][72] = 10
for y in range(16, 24):
    for x in range(73, 85):
        px[y][x] = 8 if (x + y) % 4 < 2 else 12

# Grass, then bricks to the bottom.
for x in range(W):
    px[47][x] = 6
    px[46][x] = 5 if x % 3 else 13
for y in range(48, H):
    for x in range(W):
        brick_x = (x + (4 if (y // 4) % 2 else 0)) % 8
        px[y][x] = 11 if y % 4 == 3 or brick_x == 7 else (3 if (x // 8 + y // 4) % 3 else 4)

stride = (W * 4 + 31) // 32 * 4
pixel_data = bytearray()
for y in reversed(range(H)):
    row = bytearray(stride)
    for x in range(W):
        row[x // 2] |= px[y][x] << (4 if x % 2 == 0 else 0)
    pixel_data += row
palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
offset = 14 + 40 + len(palette)
header = struct.pack("<2sIHHI", b"BM", offset + len(pixel_data), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 4, 0, len(pixel_data), 2835, 2835, 16, 0)
with open(__file__.rsplit("/", 1)[0] + "/demo.bmp", "wb") as f:
    f.write(header + info + palette + pixel_data)
