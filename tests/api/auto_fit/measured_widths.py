#!/usr/bin/python3
"""Column widths of fitted workbooks, checked from outside the library.

  measured_widths.py pil BOOK MANIFEST
      For every column the manifest lists, measures its cells' texts with Pillow's FreeType
      renderer (the font file fontconfig gives for the family) and compares the width the
      column needs with the width stored in BOOK (.xlsx read by openpyxl, .xls by xlrd).
      Prints one line per column; exits 1 when a column is more than a pixel off.

  measured_widths.py widths BOOK
      Prints "column<TAB>width" for every column with a width (to compare with what another
      program wrote).

Manifest lines: column, family, points, bold (0/1), rotation, text (\\n for a line break),
separated by tabs.
"""
import math
import subprocess
import sys

from PIL import ImageFont

# Widest digit, in pixels at 96 dots per inch, of the default fonts of the two kinds of book
# (ECMA-376 Part 1, 18.3.1.13, gives 7 for Calibri 11; Arial 10 has 7-pixel digits as well).
MAX_DIGIT_WIDTH = 7
# A cell's margins and grid line (ECMA-376: "5 pixel padding").
PADDING = 5


def stored_widths(path):
    widths = {}
    if path.endswith(".xls"):
        import xlrd
        book = xlrd.open_workbook(path, formatting_info=True)
        sheet = book.sheet_by_index(0)
        for col, info in sheet.colinfo_map.items():
            widths[col] = info.width / 256.0
        return widths
    import openpyxl
    from openpyxl.utils import column_index_from_string
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for letter, dim in sheet.column_dimensions.items():
        if dim.width is None:
            continue
        first = dim.min or column_index_from_string(letter)
        last = dim.max or first
        for col in range(first, last + 1):
            widths[col - 1] = dim.width
    return widths


_files = {}


def font_file(family, bold):
    key = (family, bold)
    if key not in _files:
        pattern = family + (":bold" if bold else ":regular")
        _files[key] = subprocess.check_output(["fc-match", "-f", "%{file}", pattern], text=True)
    return _files[key]


def text_pixels(family, points, bold, rotation, text):
    pixels = int(math.floor(points * 96 / 72 + 0.5))
    font = ImageFont.truetype(font_file(family, bold), pixels, layout_engine=ImageFont.Layout.BASIC)
    line = max(text.split("\n"), key=len)  # max keeps the first of equally long lines
    cx = font.getlength(line)
    ascent, descent = font.getmetrics()
    cy = ascent + descent
    if rotation == 255:
        return max(font.getlength(c) for c in line)
    if rotation > 90:
        rotation -= 90
    angle = math.radians(rotation)
    return cx * math.cos(angle) + cy * math.sin(angle)


def check_pil(book, manifest):
    needed = {}
    with open(manifest, encoding="utf-8") as lines:
        for line in lines:
            col, family, points, bold, rotation, text = line.rstrip("\n").split("\t", 5)
            px = text_pixels(family, int(points), bold == "1", int(rotation), text.replace("\\n", "\n"))
            needed[int(col)] = max(needed.get(int(col), 0.0), px)
    stored = stored_widths(book)
    worst = 0.0
    failed = False
    for col in sorted(needed):
        want = needed[col] + PADDING
        have = stored.get(col)
        if have is None:
            print(f"column {col}: no width stored, {want:.2f} px needed")
            failed = True
            continue
        off = have * MAX_DIGIT_WIDTH - want
        worst = max(worst, abs(off))
        print(f"column {col}: stored {have:.4f} = {have * MAX_DIGIT_WIDTH:.2f} px, Pillow {want:.2f} px, off {off:+.2f}")
        if abs(off) > 1.0:
            failed = True
    print(f"columns {len(needed)}, largest difference {worst:.2f} px")
    return 1 if failed else 0


def main():
    if sys.argv[1] == "pil":
        return check_pil(sys.argv[2], sys.argv[3])
    for col, width in sorted(stored_widths(sys.argv[2]).items()):
        print(f"{col}\t{width:.6f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
