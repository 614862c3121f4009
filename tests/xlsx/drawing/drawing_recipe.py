"""Prints how to build the first worksheet of an application's file through our interface, as
far as its pictures need: one line each.

    drawing_recipe.py FILE MEDIA_DIR

    col MIN MAX WIDTH          a col element with a width (one-based, inclusive)
    row R HEIGHT               a row with its own height (one-based)
    hiddenrow R                a hidden row (one-based)
    hiddencol MIN MAX          hidden columns (one-based, inclusive)
    default HEIGHT             the sheet's default row height
    picture FILE ROW COL COLOFF ROWOFF CX CY EDITAS
                               a two-cell anchored picture: its media written to FILE in
                               MEDIA_DIR, the top-left cell (zero-based) and offsets in EMU, the
                               picture's extent in EMU, the anchor's editAs
    other KIND                 an anchor that is not a picture (not built through the interface)
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "settings"))
from compare_settings import Package, local  # noqa: E402
from compare_drawing import drawing_part, first_sheet  # noqa: E402


def child(element, name):
    for c in element:
        if isinstance(c.tag, str) and local(c.tag) == name:
            return c
    return None


def main(path, media_dir):
    package = Package(path)
    sheet_part = first_sheet(package)
    sheet = package.xml(sheet_part)
    for element in sheet.iter():
        if not isinstance(element.tag, str):
            continue
        name = local(element.tag)
        if name == "sheetFormatPr":
            print("default %s" % element.get("defaultRowHeight", "15"))
        elif name == "col" and element.get("width") is not None:
            print("col %s %s %s" % (element.get("min"), element.get("max"), element.get("width")))
        if name == "col" and element.get("hidden") in ("1", "true"):
            print("hiddencol %s %s" % (element.get("min"), element.get("max")))
        if name == "row" and element.get("ht") is not None and element.get("customHeight") in ("1", "true"):
            print("row %s %s" % (element.get("r"), element.get("ht")))
        if name == "row" and element.get("hidden") in ("1", "true"):
            print("hiddenrow %s" % element.get("r"))
    element, part = drawing_part(package, sheet_part, sheet)
    if element is None:
        return 0
    rels = package.relationships(part)
    count = 0
    for anchor in package.xml(part):
        if not isinstance(anchor.tag, str):
            continue
        pic = child(anchor, "pic")
        if local(anchor.tag) != "twoCellAnchor" or pic is None:
            print("other %s" % local(anchor.tag))
            continue
        blip = [e for e in pic.iter() if isinstance(e.tag, str) and local(e.tag) == "blip"][0]
        rid = [v for k, v in blip.attrib.items() if local(k) == "embed"][0]
        target = rels[rid].split("|")[0]
        count += 1
        media = os.path.join(media_dir, "picture%d%s" % (count, os.path.splitext(target)[1]))
        with open(media, "wb") as out:
            out.write(package.zip.read(package.names[target.lower()]))
        start = child(anchor, "from")
        values = {local(c.tag): c.text for c in start}
        xfrm = [e for e in pic.iter() if isinstance(e.tag, str) and local(e.tag) == "xfrm"][0]
        ext = child(xfrm, "ext")
        print("picture %s %s %s %s %s %s %s %s" % (media, values["row"], values["col"], values["colOff"],
                                                  values["rowOff"], ext.get("cx"), ext.get("cy"),
                                                  anchor.get("editAs", "twoCell")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
