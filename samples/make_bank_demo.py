#!/usr/bin/env python3
"""Draws the screens of the kestrow-bank example (docs/bank.md) into samples/bank/: a title
screen and two rooms of one game, 256x192 4-bit BMPs in one palette that reuse sky, clouds,
ground, bricks and lettering, and font.bmp, the 8x8 letters the screens write with, which the
example loads first as base tiles. Deterministic: the same files on every run."""
import os
import struct

W, H = 256, 192
PALETTE = [  # (r, g, b)
    (0, 0, 0), (85, 170, 255), (255, 255, 255), (170, 85, 0),
    (255, 170, 85), (0, 170, 0), (85, 255, 85), (255, 0, 0),
    (255, 255, 0), (0, 0, 85), (170, 170, 170), (85, 85, 85),
    (255, 85, 170), (0, 85, 0), (170, 0, 0), (0, 85, 170),
]
SKY, WHITE, BROWN, TAN, GREEN, LIGHT_GREEN, RED, YELLOW = 1, 2, 3, 4, 5, 6, 7, 8
NIGHT, GREY, DARK_GREY, PINK, DARK_GREEN, DARK_RED, DEEP_BLUE = 9, 10, 11, 12, 13, 14, 15

# 5x7 letters, drawn at (1, 0) of their 8x8 cell.
GLYPHS = {
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "B": ["XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."],
    "C": [".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "I": [".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "L": ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
    "M": ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "P": ["XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "S": [".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "V": ["X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."],
    "0": [".XXX.", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", ".XXX."],
    "1": ["..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "2": [".XXX.", "X...X", "....X", "...X.", "..X..", ".X...", "XXXXX"],
    "3": ["XXXX.", "....X", "....X", ".XXX.", "....X", "....X", "XXXX."],
    "4": ["...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."],
    "5": ["XXXXX", "X....", "XXXX.", "....X", "....X", "X...X", ".XXX."],
    "9": [".XXX.", "X...X", "X...X", ".XXXX", "....X", "...X.", ".XX.."],
}
FONT_ORDER = "ABCEIKLMNOPRSTV0123459"


def blank(colour):
    return [[colour] * W for _ in range(H)]


def fill(px, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            px[y][x] = colour


def text(px, cx, cy, words, ink, paper):
    """Letters on whole cells from cell (cx, cy) on, ink on paper; a space is a plain cell."""
    for i, ch in enumerate(words):
        fill(px, 8 * (cx + i), 8 * cy, 8 * (cx + i) + 8, 8 * cy + 8, paper)
        for y, row in enumerate(GLYPHS.get(ch, [])):
            for x, c in enumerate(row):
                if c == "X":
                    px[8 * cy + y][8 * (cx + i) + 1 + x] = ink


def big_text(px, x0, y0, words, ink, shadow):
    """Letters at four times the size, with a shadow: tiles no other screen has."""
    for i, ch in enumerate(words):
        for y, row in enumerate(GLYPHS[ch]):
            for x, c in enumerate(row):
                if c == "X":
                    left, top = x0 + 24 * i + 4 * x, y0 + 4 * y
                    fill(px, left + 2, top + 2, left + 6, top + 6, shadow)
                    fill(px, left, top, left + 4, top + 4, ink)


def cloud_shape():
    """A 40x16 cloud of three puffs, white with a grey underside."""
    shape = [["."] * 40 for _ in range(16)]
    for (cx, cy, r) in [(10, 10, 6), (21, 7, 8), (32, 10, 6)]:
        for y in range(16):
            for x in range(40):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    shape[y][x] = "G" if y >= 13 else "X"
    return ["".join(row) for row in shape]


CLOUD = cloud_shape()


def cloud(px, x0, y0, flip):
    """A cloud on a whole cell boundary, plain or mirrored left-right."""
    for y, row in enumerate(CLOUD):
        for x, c in enumerate(row[::-1] if flip else row):
            if c != ".":
                px[y0 + y][x0 + x] = WHITE if c == "X" else GREY


def ground(px, top):
    """A grass row, then bricks to the bottom of the screen."""
    fill(px, 0, top, W, top + 8, GREEN)
    for x in range(W):
        px[top][x] = LIGHT_GREEN
        px[top + 1][x] = LIGHT_GREEN if x % 4 else DARK_GREEN
    bricks(px, 0, top + 8, W, H)


def bricks(px, x0, y0, x1, y1):
    for y in range(y0, y1):
        for x in range(x0, x1):
            brick_x = (x + (4 if (y // 4) % 2 else 0)) % 8
            px[y][x] = DARK_GREY if y % 4 == 3 or brick_x == 7 else BROWN


def hills(px, base):
    """Rounded hills in 8-pixel steps: the left and right slopes mirror each other."""
    for x0, width in [(0, 64), (96, 48), (176, 80)]:
        for x in range(x0, min(x0 + width, W)):
            height = min(x - x0, x0 + width - 1 - x) // 2 + 4
            for y in range(base - height, base):
                px[y][x] = DARK_GREEN if (x + y) % 6 == 0 else GREEN


def hud(px, score, lives):
    """A black bar with the lettering of the font."""
    fill(px, 0, 0, W, 16, 0)
    text(px, 1, 1, "SCORE " + score, WHITE, 0)
    text(px, 22, 1, "LIVES " + lives, WHITE, 0)


def title():
    px = blank(SKY)
    for cx, cy, flip in [(16, 16, False), (192, 24, True), (104, 40, False)]:
        cloud(px, cx, cy, flip)
    big_text(px, 40, 64, "BANK", YELLOW, DARK_RED)
    big_text(px, 40 + 24 * 4 + 16, 64, "IT", RED, DARK_RED)
    hills(px, 160)
    text(px, 10, 17, "PRESS START", WHITE, 0)
    ground(px, 160)
    return px


def room(number):
    px = blank(SKY)
    hud(px, "000120" if number == 1 else "004500", "3" if number == 1 else "2")
    clouds = [(24, 32, False), (128, 24, True), (200, 40, False)] if number == 1 else \
        [(72, 24, True), (176, 40, False)]
    for cx, cy, flip in clouds:
        cloud(px, cx, cy, flip)
    if number == 1:
        hills(px, 160)
        bricks(px, 64, 112, 128, 120)
        bricks(px, 160, 88, 208, 96)
        text(px, 13, 8, "ROOM 1", WHITE, 0)
    else:
        # A tower of bricks with a window, and a pool of deep water.
        bricks(px, 16, 64, 64, 160)
        fill(px, 32, 88, 48, 104, NIGHT)
        fill(px, 96, 144, 160, 160, DEEP_BLUE)
        for x in range(96, 160):
            px[144][x] = SKY if x % 8 < 4 else WHITE
        text(px, 13, 8, "ROOM 2", WHITE, 0)
    ground(px, 160)
    if number == 2:
        fill(px, 96, 160, 160, 168, DEEP_BLUE)
    return px


def font():
    width = 8 * len(FONT_ORDER)
    px = [[0] * width for _ in range(8)]
    for i, ch in enumerate(FONT_ORDER):
        for y, row in enumerate(GLYPHS[ch]):
            for x, c in enumerate(row):
                if c == "X":
                    px[y][8 * i + 1 + x] = WHITE
    return px


def save(px, name):
    height, width = len(px), len(px[0])
    stride = (width * 4 + 31) // 32 * 4
    pixel_data = bytearray()
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            row[x // 2] |= px[y][x] << (4 if x % 2 == 0 else 0)
        pixel_data += row
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixel_data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixel_data), 2835, 2835,
                       16, 0)
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bank")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(header + info + palette + pixel_data)


save(title(), "title.bmp")
save(room(1), "room1.bmp")
save(room(2), "room2.bmp")
save(font(), "font.bmp")
