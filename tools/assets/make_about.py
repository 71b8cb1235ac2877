#!/usr/bin/python3
"""Draw assets/about.png (500 x 325), the picture of Mirravo32's about box.

    /usr/bin/python3 tools/assets/make_about.py

Needs ImageMagick's convert and the DejaVu fonts. The geometry of the rose is
computed here and handed to convert as -draw primitives; the PNG is written
without time stamps, so the same inputs give the same file.
"""

import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "about.png")

FONTS = "/usr/share/fonts/truetype/dejavu/"
TITLE_FONT = FONTS + "DejaVuSerif-Bold.ttf"
SUB_FONT = FONTS + "DejaVuSerif-Italic.ttf"
TEXT_FONT = FONTS + "DejaVuSans.ttf"

W, H = 500, 325
INK = "#5a3a1a"       # walnut brown
INK_LIGHT = "#8a6236"
GOLD = "#b08a4a"
PAPER_IN, PAPER_OUT = "#fbf3de", "#e4cf9f"


def f(x):
    return f"{x:.2f}"


def circle(cx, cy, r):
    return f"circle {f(cx)},{f(cy)} {f(cx + r)},{f(cy)}"


def rose(cx, cy, r):
    """Draw primitives for a carved lute rose: a double ring with knots,
    a six-petalled rosette of interlaced circles and a hexagram on its tips."""
    prims = []
    # Outer carved border: two rings with a ring of knots between them.
    prims += ["stroke-width 2.2", circle(cx, cy, r), "stroke-width 1.2", circle(cx, cy, r * 0.88)]
    band = r * 0.94
    for k in range(24):
        a = 2 * math.pi * k / 24
        prims.append(circle(cx + band * math.cos(a), cy + band * math.sin(a), r * 0.025))
    # Rosette: six circles through the centre; their far points lie on 0.8 r.
    ri = r * 0.40
    prims += ["stroke-width 1.0", circle(cx, cy, 2 * ri), "stroke-width 1.3"]
    for k in range(6):
        a = 2 * math.pi * k / 6 - math.pi / 2
        prims.append(circle(cx + ri * math.cos(a), cy + ri * math.sin(a), ri))
    # Hexagram through the petal tips.
    prims.append("stroke-width 0.9")
    for turn in (-math.pi / 2, math.pi / 2):
        pts = []
        for k in range(3):
            a = turn + 2 * math.pi * k / 3
            pts.append(f"{f(cx + 2 * ri * math.cos(a))},{f(cy + 2 * ri * math.sin(a))}")
        prims.append("polygon " + " ".join(pts))
    # Centre boss.
    prims += ["stroke-width 1.5", circle(cx, cy, r * 0.09)]
    return prims


def strings(x0, x1, ymid, gap0, gap1):
    """Six strings of growing gauge fanning out from the nut (x0) to the
    bridge (x1), as on a lute neck seen from above."""
    prims = []
    widths = [0.8, 1.1, 1.5, 1.9, 2.4, 3.0]
    n = len(widths)
    for i, w in enumerate(widths):
        off = i - (n - 1) / 2
        prims += [f"stroke-width {w}",
                  f"line {f(x0)},{f(ymid + off * gap0)} {f(x1)},{f(ymid + off * gap1)}"]
    half0, half1 = gap0 * n / 2 + 2, gap1 * n / 2 + 2
    prims += ["stroke-width 3.5", f"line {f(x0)},{f(ymid - half0)} {f(x0)},{f(ymid + half0)}",
              "stroke-width 2.5", f"line {f(x1)},{f(ymid - half1)} {f(x1)},{f(ymid + half1)}"]
    return prims


def main():
    rose_prims = rose(118, 162, 86)
    string_prims = strings(236, 468, 252, 6, 10)
    cmd = [
        "convert", "-size", f"{W}x{H}", f"radial-gradient:{PAPER_IN}-{PAPER_OUT}",
        # Frame: a thin gold line inside a brown one.
        "-fill", "none", "-stroke", INK, "-strokewidth", "3",
        "-draw", f"rectangle 6,6 {W - 7},{H - 7}",
        "-stroke", GOLD, "-strokewidth", "1",
        "-draw", f"rectangle 12,12 {W - 13},{H - 13}",
        # Rose, faint shadow first, then the ink.
        "-fill", "none", "-stroke", "#d9c18e",
        "-draw", " ".join(p for p in rose(120, 164, 86)),
        "-stroke", INK,
        "-draw", " ".join(rose_prims),
        # Strings.
        "-stroke", INK_LIGHT, "-draw", " ".join(string_prims),
        # Text.
        "-stroke", "none", "-fill", INK,
        "-font", TITLE_FONT, "-pointsize", "41",
        "-annotate", "+228+92", "Mirravo32",
        "-fill", GOLD, "-draw", "rectangle 230,106 470,107.5",
        "-fill", INK_LIGHT, "-font", SUB_FONT, "-pointsize", "14",
        "-annotate", "+230+133", "String gauges for lutes, theorbos,",
        "-annotate", "+230+153", "archlutes and early guitars",
        "-fill", INK, "-font", TEXT_FONT, "-pointsize", "12",
        "-annotate", "+230+188", "Version 1.0",
        "-strip", "-define", "png:exclude-chunks=date,time",
        f"PNG24:{OUT}",
    ]
    subprocess.run(cmd, check=True)
    print(OUT)


if __name__ == "__main__":
    main()
