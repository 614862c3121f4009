r"""Lists the pictures, comments and hyperlinks of an .xlsx package, sheet by sheet.

Comments and hyperlinks as openpyxl reads them; pictures from the drawing parts themselves
(openpyxl needs an imaging module to load pictures): the anchor's cells and the picture's bytes
written to OUT_DIR as <sheet index>-<n>.bin.

usage: converted_objects.py BOOK.xlsx OUT_DIR

One line per item, fields separated by tabs, texts with backslash, newline, carriage return
and tab escaped as \\, \n, \r and \t:
    sheet NAME
    picture FROM_ROW FROM_COL TO_ROW TO_COL BYTES_FILE
    shapes COUNT          (anchored objects other than pictures: shapes, charts, groups)
    comment ROW COL TEXT AUTHOR
    hyperlink REF TARGET LOCATION
"""
import posixpath
import sys
import warnings
import zipfile

from lxml import etree
import openpyxl

NS = {
    "main": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
}
DRAWING = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing"


def relationships(package, part):
    folder, name = posixpath.split(part)
    rels = posixpath.join(folder, "_rels", name + ".rels")
    if rels not in package.namelist():
        return {}
    found = {}
    for rel in etree.fromstring(package.read(rels)).findall("rel:Relationship", NS):
        target = rel.get("Target")
        if rel.get("TargetMode") != "External":
            target = posixpath.normpath(posixpath.join(folder, target)) if not target.startswith("/") else target[1:]
        found[rel.get("Id")] = (rel.get("Type"), target)
    return found


def sheet_parts(package):
    book = etree.fromstring(package.read("xl/workbook.xml"))
    rels = relationships(package, "xl/workbook.xml")
    return [(s.get("name"), rels[s.get("{%s}id" % NS["r"])][1]) for s in book.find("main:sheets", NS)]


def picture(package, drawing_rels, anchor, pic, path):
    """A picture with the cells of its anchor; its bytes go to path."""
    def cell(e):
        if e is None:
            return None
        return [int(e.findtext("xdr:row", namespaces=NS)), int(e.findtext("xdr:col", namespaces=NS))]
    blip = pic.find(".//a:blip", NS)
    media = drawing_rels.get(blip.get("{%s}embed" % NS["r"]), (None, None))[1] if blip is not None else None
    if media and media in package.namelist():
        with open(path, "wb") as f:
            f.write(package.read(media))
    else:
        path = None
    return {"from": cell(anchor.find("xdr:from", NS)), "to": cell(anchor.find("xdr:to", NS)), "bytes": path}


def other_shapes(package, sheet_part):
    """The anchored objects of the sheet's drawing that hold no picture."""
    count = 0
    for kind, drawing in relationships(package, sheet_part).values():
        if kind == DRAWING:
            count += sum(1 for anchor in etree.fromstring(package.read(drawing))
                         if not anchor.findall(".//xdr:pic", NS))
    return count


def pictures(package, sheet_part, out_dir, index):
    """Every picture of the sheet's drawing, those within groups too."""
    found = []
    for kind, drawing in relationships(package, sheet_part).values():
        if kind != DRAWING:
            continue
        drawing_rels = relationships(package, drawing)
        for anchor in etree.fromstring(package.read(drawing)):
            for pic in anchor.findall(".//xdr:pic", NS):
                path = "%s/%d-%d.bin" % (out_dir, index, len(found))
                found.append(picture(package, drawing_rels, anchor, pic, path))
    return found


def escaped(text):
    text = text or ""
    if isinstance(text, bytes):  # xlrd gives a file's 8-bit path as it is stored
        text = text.decode("latin-1")
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")


def main():
    path, out_dir = sys.argv[1], sys.argv[2]
    warnings.simplefilter("ignore")
    book = openpyxl.load_workbook(path)
    result = []
    with zipfile.ZipFile(path) as package:
        for index, (name, part) in enumerate(sheet_parts(package)):
            sheet = book[name]
            comments, links = [], []
            if hasattr(sheet, "iter_rows"):
                for row in sheet.iter_rows():
                    for cell in row:
                        if cell.comment is not None:
                            comments.append({"cell": [cell.row - 1, cell.column - 1], "text": cell.comment.text,
                                             "author": cell.comment.author})
                        if cell.hyperlink is not None:
                            links.append({"ref": cell.hyperlink.ref or cell.coordinate, "target": cell.hyperlink.target,
                                          "location": cell.hyperlink.location})
            result.append({"name": name, "pictures": pictures(package, part, out_dir, index),
                           "shapes": other_shapes(package, part),
                           "comments": comments, "hyperlinks": links})
    for sheet in result:
        print("sheet\t" + escaped(sheet["name"]))
        for p in sheet["pictures"]:
            corners = (p["from"] or [-1, -1]) + (p["to"] or [-1, -1])
            print("picture\t%d\t%d\t%d\t%d\t%s" % tuple(corners + [p["bytes"] or ""]))
        print("shapes\t%d" % sheet["shapes"])
        for c in sheet["comments"]:
            print("comment\t%d\t%d\t%s\t%s" % (c["cell"][0], c["cell"][1], escaped(c["text"]), escaped(c["author"])))
        for h in sheet["hyperlinks"]:
            print("hyperlink\t%s\t%s\t%s" % (escaped(h["ref"]), escaped(h["target"]), escaped(h["location"])))


if __name__ == "__main__":
    main()
