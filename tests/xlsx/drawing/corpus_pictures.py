"""Compares the pictures we list in corpus packages with what openpyxl finds.

    corpus_pictures.py LISTING

LISTING holds, per package, a line "file PATH" followed by our lines "book HASH" (each book
picture) and "placed SHEET ROW COL HASH" (each picture placed by a two-cell anchor; SHEET is the
sheet's index), HASH the 64-bit FNV-1a of the picture's bytes in hexadecimal.

openpyxl lists the images of each worksheet it can open with PIL (ws._images) and keeps PNG,
JPEG and GIF data as it is while it converts other formats (and leaves metafiles out); so ours
are compared after leaving out the pictures that are not PNG, JPEG or GIF data, and
openpyxl's images anchored other than by two cells are left out of theirs. Every image openpyxl
finds must be one of our book pictures. Prints one difference a line and a last line with the
counts; exit status 0 when there is no difference.
"""
import io
import sys
import warnings
import zipfile

import openpyxl
from openpyxl.drawing.spreadsheet_drawing import TwoCellAnchor
from PIL import Image

warnings.simplefilter("ignore")


def fnv(data):
    h = 0xcbf29ce484222325
    for byte in data:
        h = ((h ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def openable(package):
    """Hashes of the media of the package that openpyxl keeps as they are."""
    result = set()
    with zipfile.ZipFile(package) as archive:
        for name in archive.namelist():
            if "/media/" not in name:
                continue
            data = archive.read(name)
            try:
                if Image.open(io.BytesIO(data)).format in ("PNG", "JPEG", "GIF"):
                    result.add(fnv(data))
            except Exception:
                pass
    return result


def theirs(package):
    wb = openpyxl.load_workbook(package)
    found = []
    for index, ws in enumerate(wb.worksheets):
        for image in getattr(ws, "_images", []):
            if isinstance(image.anchor, TwoCellAnchor):
                found.append("%d %d %d %s" % (index, image.anchor._from.row, image.anchor._from.col,
                                              fnv(image._data())))
    return found, wb.sheetnames, [ws.title for ws in wb.worksheets]


def main(listing):
    packages = []
    for line in open(listing, encoding="utf-8"):
        words = line.rstrip("\n").split(" ", 1)
        if words[0] == "file":
            packages.append((words[1], [], []))
        elif words[0] == "book":
            packages[-1][1].append(words[1])
        elif words[0] == "placed":
            packages[-1][2].append(words[1])
    problems, compared, pictures = 0, 0, 0
    for path, book, placed in packages:
        try:
            their_list, names, worksheets = theirs(path)
        except Exception as error:  # openpyxl refuses the file: nothing to compare with
            print("skipped %s: openpyxl: %s" % (path, str(error)[:80]))
            continue
        # Our sheet indexes count every sheet, openpyxl's worksheets only.
        worksheet_index = {names.index(title): i for i, title in enumerate(worksheets)}
        good = openable(path)
        ours = []
        for entry in placed:
            sheet, row, col, digest = entry.split()
            if digest in good and int(sheet) in worksheet_index:
                ours.append("%d %s %s %s" % (worksheet_index[int(sheet)], row, col, digest))
        # An image openpyxl converted (a bitmap made PNG) is not one of the package's media.
        their_list = [e for e in their_list if e.split()[3] in good]
        compared += 1
        pictures += len(ours)
        if sorted(ours) != sorted(their_list):
            problems += 1
            print("%s: ours %s, openpyxl's %s" % (path, sorted(ours), sorted(their_list)))
        missing = {e.split()[3] for e in their_list if e.split()[3] in good} - set(book)
        if missing:
            problems += 1
            print("%s: images openpyxl finds that are not book pictures: %s" % (path, sorted(missing)))
    print("compared %d packages with pictures, %d placed pictures, %d differences" % (compared, pictures, problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
