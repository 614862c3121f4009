"""Compares the drawing of the first worksheet of two packages: ours and one the spreadsheet
application saved.

    compare_drawing.py OURS THEIRS

Compared: the worksheet's drawing element and the drawing part it leads to, element by element,
with the normalisation of compare_settings.py (attribute order, namespace prefixes, Strict
namespaces, number spellings, attribute defaults, relationship ids compared as what they
stand for), and besides:
- a picture's r:embed and r:link stand for the bytes of the part they lead to (their SHA-1), or
  for the external target; the media part's name (image1.jpeg against image1.jpg) is not compared;
- cNvPr's descr, the file name the picture was inserted from, is not compared: pictures added
  from memory have none;
- the blip's extension list and cstate, print-compression settings of the application, are not
  compared.
Prints one difference a line; nothing and exit status 0 when the drawings are equal.
"""
import hashlib
import os
import posixpath
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "settings"))
import compare_settings  # noqa: E402
from compare_settings import REL, Package, differences, local, normalised  # noqa: E402

compare_settings.DEFAULTS.update({
    "twoCellAnchor": {"editAs": "twoCell"},
    "cNvPr": {"hidden": "false"},
    "clientData": {"fLocksWithSheet": "true", "fPrintsWithSheet": "true"},
})
DRAWING_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing"
STRICT_REL = "http://purl.oclc.org/ooxml/officeDocument/relationships"


def first_sheet(package):
    workbook_part = package.workbook_part()
    return package.first_sheet_part(workbook_part, package.xml(workbook_part))


def drawing_part(package, sheet_part, sheet):
    for child in sheet:
        if isinstance(child.tag, str) and local(child.tag) == "drawing":
            rid = child.get("{%s}id" % REL) or child.get("{%s}id" % STRICT_REL)
            target = package.relationships(sheet_part).get(rid, "|")
            return child, target.split("|")[0]
    return None, None


def with_picture_bytes(package, part, root):
    """r:embed and r:link replaced by what they lead to."""
    rels = package.relationships(part)
    for element in root.iter():
        if not isinstance(element.tag, str):
            continue
        for key in list(element.attrib):
            if local(key) not in ("embed", "link") or not key.startswith("{"):
                continue
            target, _, mode = rels.get(element.get(key), "missing|").partition("|")
            if mode == "External":
                element.set(key, "external " + target)
            elif target.lower() in package.names:
                element.set(key, "sha1 " + hashlib.sha1(package.zip.read(package.names[target.lower()])).hexdigest())
            else:
                element.set(key, "missing part " + target)
    return root


def drawing_of(path):
    package = Package(path)
    sheet_part = first_sheet(package)
    sheet = package.xml(sheet_part)
    element, part = drawing_part(package, sheet_part, sheet)
    if element is None:
        return None, None
    root = with_picture_bytes(package, part, package.xml(part))
    drop_elements = {"extLst"}
    drop_attributes = {"descr", "cstate"}
    return (normalised(element, package.relationships(sheet_part), set(), set()),
            normalised(root, {}, drop_elements, drop_attributes))


def main(ours, theirs):
    our_element, our_drawing = drawing_of(ours)
    their_element, their_drawing = drawing_of(theirs)
    out = []
    if our_element is None or their_element is None:
        if (our_element is None) != (their_element is None):
            out.append("drawing element: ours %s, the application's %s"
                       % ("missing" if our_element is None else "present",
                          "missing" if their_element is None else "present"))
    else:
        # The drawing part's name is a name only: both lead to a drawing, compared next.
        differences((our_element[0], {}, "", []), (their_element[0], {}, "", []), "worksheet", out)
        differences(our_drawing, their_drawing, "", out)
    for line in out:
        print(line)
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
