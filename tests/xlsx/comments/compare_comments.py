"""Compares the notes of sheets of two packages: ours and one the spreadsheet application saved.

    compare_comments.py OURS THEIRS SHEET [SHEET ...] [-NAME ...] [-style:PROPERTY ...]

Each SHEET is a 0-based sheet index. For each, three things are compared: the sheet's
legacyDrawing element, its comments part and its VML drawing part (found through the sheet's
relationships). "-NAME" leaves out every element of that local name in all three,
"-style:PROPERTY" a property of the VML style attributes. Prints one difference a line; nothing
and exit status 0 when everything is equal.

Normalisation, beyond that of compare_settings.py (attribute order, prefixes, Strict
namespaces, spellings of numbers and booleans, relationship ids taken as their targets):
- VML is read with a recovering parser (the application writes "<br>" into some parts);
- a VML style attribute is its list of "name:value" properties with the white space around
  them removed, in their order;
- the text of an element without children has its white space runs taken as one space and is
  cut at both ends (the application breaks the lines of x:Anchor).
Shape ids, z-index and idmap data are compared as they stand.
"""
import os
import posixpath
import sys

from lxml import etree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "settings"))
from compare_settings import REL, Package, differences, local, normalised  # noqa: E402

VML_PARSER = etree.XMLParser(recover=True, huge_tree=True, remove_comments=True, resolve_entities=False)
COMMENTS_TYPES = ("/officeDocument/2006/relationships/comments", "/officeDocument/relationships/comments")


def sheet_parts(package):
    """The worksheet part names in workbook order."""
    workbook_part = package.workbook_part()
    workbook = package.xml(workbook_part)
    rels = package.relationships(workbook_part)
    sheets = [c for c in workbook if local(c.tag) == "sheets"][0]
    names = []
    for sheet in sheets:
        rid = next((v for k, v in sheet.attrib.items() if local(k) == "id" and k.startswith("{")), None)
        names.append(rels[rid].split("|")[0])
    return names


def relationship_types(package, part):
    """{target: type} of the part's relationships, targets resolved as Package.relationships does."""
    folder, name = posixpath.split(part)
    path = posixpath.join(folder, "_rels", name + ".rels")
    if path.lower() not in package.names:
        return {}
    out = {}
    for rel in package.xml(path):
        target = rel.get("Target", "")
        target = target.lstrip("/") if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
        out[target] = rel.get("Type", "")
    return out


def tidy_vml(element, drop_style):
    for node in element.iter():
        if not isinstance(node.tag, str):
            continue
        style = node.get("style")
        if style is not None:
            properties = [p.strip() for p in style.split(";") if p.strip()]
            properties = [p for p in properties if p.split(":", 1)[0].strip() not in drop_style]
            node.set("style", ";".join(" ".join(p.split()) for p in properties))
        if len(node) == 0 and node.text is not None:
            node.text = " ".join(node.text.split())
    return element


def notes_of(path, index, drop_elements, drop_style):
    """(legacyDrawing, comments, vml) of sheet `index`, each normalised or None."""
    package = Package(path)
    sheet_part = sheet_parts(package)[index]
    sheet = package.xml(sheet_part)
    rels = package.relationships(sheet_part)
    legacy = [c for c in sheet if local(c.tag) == "legacyDrawing"]
    legacy_element = normalised(legacy[0], rels, drop_elements, set()) if legacy else None
    comments = vml = None
    for target, kind in relationship_types(package, sheet_part).items():
        if kind.endswith(COMMENTS_TYPES):
            comments = normalised(package.xml(target), {}, drop_elements, set())
    if legacy:
        rid = legacy[0].get("{%s}id" % REL) or legacy[0].get("{http://purl.oclc.org/ooxml/officeDocument/"
                                                            "relationships}id")
        target = rels.get(rid, "").split("|")[0]
        if target.lower() in package.names:
            root = etree.fromstring(package.zip.read(package.names[target.lower()]), VML_PARSER)
            vml = normalised(tidy_vml(root, drop_style), {}, drop_elements, set())
    return legacy_element, comments, vml


def main(argv):
    ours, theirs = argv[0], argv[1]
    sheets = [int(a) for a in argv[2:] if not a.startswith("-")]
    drop_style = {a[len("-style:"):] for a in argv[2:] if a.startswith("-style:")}
    drop_elements = {a[1:] for a in argv[2:] if a.startswith("-") and not a.startswith("-style:")}
    out = []
    for index in sheets:
        mine = notes_of(ours, index, drop_elements, drop_style)
        their = notes_of(theirs, index, drop_elements, drop_style)
        for what, a, b in zip(("legacyDrawing", "comments", "vml"), mine, their):
            where = "/sheet%d/%s" % (index, what)
            if a is None or b is None:
                if (a is None) != (b is None):
                    out.append("%s: %s" % (where, "we have none" if a is None else "the application has none"))
                continue
            differences(a, b, where, out)
    for line in out:
        print(line)
    return 1 if out else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
