#!/usr/bin/env python3
"""Writes tiles.inc, the character memory of the picture unit's test cartridges."""

FONT = {  # 5x7 hex digits, '#' = set
    0x0: [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    0x1: ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    0x2: [".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####"],
    0x3: [".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."],
    0x4: ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    0x5: ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    0x6: ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    0x7: ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    0x8: [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    0x9: [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    0xA: [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    0xB: ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    0xC: [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    0xD: ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    0xE: ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    0xF: ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
}


def glyph_rows(digit):
    """Eight 8-bit rows: the 5x7 glyph at column 1, row 0; row 7 empty."""
    rows = []
    for line in FONT[digit] + ["....."]:
        bits = 0
        for i, ch in enumerate(line):
            if ch == "#":
                bits |= 0x80 >> (i + 1)
        rows.append(bits)
    return rows


def tile(values):
    """values: 8 strings of 8 digits 0-3 -> 16 bytes (low plane, then high plane)."""
    lo, hi = [], []
    for row in values:
        l = h = 0
        for k, ch in enumerate(row):
            v = int(ch)
            if v & 1:
                l |= 0x80 >> k
            if v & 2:
                h |= 0x80 >> k
        lo.append(l)
        hi.append(h)
    return lo + hi


def planes(lo, hi):
    return list(lo) + list(hi)


tiles = {}
# $01-$03: solid pattern values 1-3.
for v in (1, 2, 3):
    tiles[v] = planes([0xFF if v & 1 else 0] * 8, [0xFF if v & 2 else 0] * 8)
# $04: a frame of value 3 around a transparent inside.
tiles[4] = tile(["33333333", "30000003", "30000003", "30000003", "30000003", "30000003", "30000003", "33333333"])
# $10-$1F: digits in value 1 on transparent; $20-$2F: digits in value 3 on value 2.
for d in range(16):
    rows = glyph_rows(d)
    tiles[0x10 + d] = planes(rows, [0] * 8)
    tiles[0x20 + d] = planes(rows, [0xFF] * 8)
# $40/$41: an arrow pointing up-left over a stem, in three values, as one tall pair.
tiles[0x40] = tile(["33333000", "32220000", "32100000", "32010000", "30001000", "00000100", "00000010", "00000001"])
tiles[0x41] = tile(["11000000", "11000000", "11000000", "11000000", "11000000", "11222222", "11222222", "11333333"])
# Table $1000: $42/$43, another tall pair (a flag on a pole), and $40 to tell the tables apart.
tiles[0x100 + 0x42] = tile(["33000000", "33222220", "33222200", "33222000", "33222200", "33222220", "33000000", "33000000"])
tiles[0x100 + 0x43] = tile(["33000000", "33000000", "33000000", "33000000", "33000000", "33000000", "11111111", "11111111"])
tiles[0x100 + 0x40] = tile(["22222222", "20000002", "20000002", "20000002", "20000002", "20000002", "20000002", "22222222"])

lines = ["; Character memory of the picture unit's test cartridges (written by make_tiles.py).",
         ".segment \"CHARS\""]
position = 0
for index in sorted(tiles):
    if index > position:
        lines.append(f"    .res {(index - position) * 16}, $00")
    data = ", ".join(f"${b:02X}" for b in tiles[index])
    lines.append(f"    .byte {data}  ; tile ${index:03X}")
    position = index + 1
lines.append(f"    .res {(512 - position) * 16}, $00")
open("tiles.inc", "w").write("\n".join(lines) + "\n")
