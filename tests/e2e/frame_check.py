#!/usr/bin/env python3
"""Reads a screenshot (any format ImageMagick reads) and reports on one region:
how much of it is black background, how many pixels are lit and how many of
those lie in its right half (where the text enters), how many lit pixels are
near pure red, and how many bright pixels are saturated rainbow colours (one
channel high, another low). Prints key=value lines.
    frame_check.py IMAGE X Y WIDTH HEIGHT
"""
import subprocess
import sys


def read_region(path, x, y, w, h):
    # Raw 8-bit RGB bytes, row after row: no header to parse.
    data = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                          check=True, capture_output=True).stdout
    if len(data) != w * h * 3:
        sys.exit(f"frame_check: expected {w}x{h} pixels, got {len(data)} bytes")
    return data


def main():
    path = sys.argv[1]
    x, y, w, h = (int(v) for v in sys.argv[2:6])
    pixels = read_region(path, x, y, w, h)
    black = lit = lit_right = red = bright = saturated = 0
    for row in range(h):
        base = row * w * 3
        for col in range(w):
            r, g, b = pixels[base + col * 3], pixels[base + col * 3 + 1], pixels[base + col * 3 + 2]
            high = max(r, g, b)
            if high < 16:
                black += 1
                continue
            lit += 1
            if col >= w // 2:
                lit_right += 1
            if r >= 96 and g <= r * 0.35 and b <= r * 0.35:
                red += 1
            if high >= 160:
                bright += 1
                if min(r, g, b) <= high * 0.4:
                    saturated += 1
    print(f"black_fraction={black / (w * h):.4f}")
    print(f"lit={lit}")
    print(f"lit_right={lit_right}")
    print(f"red={red}")
    print(f"bright={bright}")
    print(f"saturated={saturated}")


if __name__ == "__main__":
    main()
