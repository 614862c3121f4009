"""Compares sheet settings of two packages: ours and one the spreadsheet application saved.

    compare_settings.py OURS THEIRS PART [PART ...]

A PART names a child of the first worksheet by its local name ("pageSetup"), or of the
workbook element ("workbook:definedNames"), optionally followed by exclusions: "-name" leaves
out every descendant element of that local name, "-@name" or "-@prefix:name" every attribute
of that name ("r" is the relationships namespace). Prints one difference a line; nothing and
exit status 0 when the parts are equal.

Normalisation, that is, what is not a difference:
- attribute order, namespace prefixes, and the Strict namespaces against the transitional ones;
- the spelling of a number (0.70 and 0.7), of a boolean (1 and true), of hex digits in either case;
- an attribute left out on one side that has its schema default on the other (DEFAULTS);
- ids that are only names: a relationship id is compared as the target and target mode it
  stands for; the sheet list's sheetId and r:id are not compared;
- white space between elements.
Everything else counts: elements, their order, attribute values and text.
"""
import os
import posixpath
import sys
import zipfile

from lxml import etree

# Values compare as the round-trip check of whole packages compares them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "package"))
from compare_packages import same_value  # noqa: E402

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
STRICT = {
    "http://purl.oclc.org/ooxml/spreadsheetml/main": MAIN,
    "http://purl.oclc.org/ooxml/officeDocument/relationships": REL,
}
PARSER = etree.XMLParser(huge_tree=True, remove_comments=True, remove_pis=True, resolve_entities=False)

T, F = "true", "false"
# Schema defaults of the attributes of the elements these tests look at (SpreadsheetML).
DEFAULTS = {
    "sheetPr": {"filterMode": F, "published": T, "syncHorizontal": F, "syncVertical": F,
                "transitionEvaluation": F, "transitionEntry": F, "enableFormatConditionsCalculation": T},
    "outlinePr": {"applyStyles": F, "summaryBelow": T, "summaryRight": T, "showOutlineSymbols": T},
    "pageSetUpPr": {"autoPageBreaks": T, "fitToPage": F},
    "tabColor": {"tint": "0"},
    "sheetView": {"windowProtection": F, "showFormulas": F, "showGridLines": T, "showRowColHeaders": T,
                  "showZeros": T, "rightToLeft": F, "tabSelected": F, "showRuler": T, "showOutlineSymbols": T,
                  "defaultGridColor": T, "showWhiteSpace": T, "view": "normal", "colorId": "64",
                  "zoomScale": "100", "zoomScaleNormal": "0", "zoomScalePageLayoutView": "0",
                  "zoomScaleSheetLayoutView": "0"},
    "pane": {"xSplit": "0", "ySplit": "0", "activePane": "topLeft", "state": "split"},
    "selection": {"pane": "topLeft", "activeCellId": "0", "sqref": "A1"},
    "sheetFormatPr": {"baseColWidth": "8", "customHeight": F, "zeroHeight": F, "thickTop": F, "thickBottom": F,
                      "outlineLevelRow": "0", "outlineLevelCol": "0"},
    "col": {"style": "0", "hidden": F, "bestFit": F, "customWidth": F, "phonetic": F, "outlineLevel": "0",
            "collapsed": F},
    "row": {"s": "0", "customFormat": F, "hidden": F, "customHeight": F, "outlineLevel": "0", "collapsed": F,
            "thickTop": F, "thickBot": F, "ph": F},
    "sheetProtection": {"sheet": F, "objects": F, "scenarios": F, "formatCells": T, "formatColumns": T,
                        "formatRows": T, "insertColumns": T, "insertRows": T, "insertHyperlinks": T,
                        "deleteColumns": T, "deleteRows": T, "selectLockedCells": F, "sort": T,
                        "autoFilter": T, "pivotTables": T, "selectUnlockedCells": F},
    "dataValidations": {"disablePrompts": F},
    "dataValidation": {"type": "none", "errorStyle": "stop", "imeMode": "noControl", "operator": "between",
                       "allowBlank": F, "showDropDown": F, "showInputMessage": F, "showErrorMessage": F},
    "printOptions": {"horizontalCentered": F, "verticalCentered": F, "headings": F, "gridLines": F,
                     "gridLinesSet": T},
    "pageSetup": {"paperSize": "1", "scale": "100", "firstPageNumber": "1", "fitToWidth": "1",
                  "fitToHeight": "1", "pageOrder": "downThenOver", "orientation": "default",
                  "usePrinterDefaults": T, "blackAndWhite": F, "draft": F, "cellComments": "none",
                  "useFirstPageNumber": F, "errors": "displayed", "horizontalDpi": "600",
                  "verticalDpi": "600", "copies": "1"},
    "headerFooter": {"differentOddEven": F, "differentFirst": F, "scaleWithDoc": T, "alignWithMargins": T},
    "rowBreaks": {"count": "0", "manualBreakCount": "0"},
    "colBreaks": {"count": "0", "manualBreakCount": "0"},
    "brk": {"id": "0", "min": "0", "max": "0", "man": F, "pt": F},
    "ignoredError": {"evalError": F, "twoDigitTextYear": F, "numberStoredAsText": F, "formula": F,
                     "formulaRange": F, "unlockedFormula": F, "emptyCellReference": F,
                     "listDataValidation": F, "calculatedColumn": F},
    "definedName": {"hidden": F, "function": F, "vbProcedure": F, "xlm": F, "publishToServer": F,
                    "workbookParameter": F},
    "sheet": {"state": "visible"},
    "filterColumn": {"hiddenButton": F, "showButton": T},
    "filters": {"blank": F, "calendarType": "none"},
    "top10": {"top": T, "percent": F},
    "customFilters": {"and": F},
    "customFilter": {"operator": "equal"},
    "sortState": {"columnSort": F, "caseSensitive": F, "sortMethod": "none"},
    "sortCondition": {"descending": F, "sortBy": "value", "iconSet": "3Arrows"},
}
# Ids that only name what they stand beside.
NAME_ONLY = {"sheet": {"sheetId", "{%s}id" % REL}}


def clark(name):
    """The name with a Strict namespace taken as the transitional one."""
    if name.startswith("{"):
        uri, local = name[1:].split("}", 1)
        return "{%s}%s" % (STRICT.get(uri, uri), local)
    return name


def local(name):
    return name.split("}", 1)[-1]


class Package:
    def __init__(self, path):
        self.zip = zipfile.ZipFile(path)
        self.names = {n.lower(): n for n in self.zip.namelist()}

    def xml(self, part):
        return etree.fromstring(self.zip.read(self.names[part.lstrip("/").lower()]), PARSER)

    def relationships(self, part):
        """{id: "target|mode"} of a part; targets resolved against the part's folder."""
        folder, name = posixpath.split(part.lstrip("/"))
        rels = posixpath.join(folder, "_rels", name + ".rels")
        if rels.lower() not in self.names:
            return {}
        result = {}
        for rel in self.xml(rels):
            target, mode = rel.get("Target", ""), rel.get("TargetMode", "Internal")
            if mode != "External":
                target = posixpath.normpath(posixpath.join(folder, target)) if not target.startswith("/") \
                    else target.lstrip("/")
            result[rel.get("Id")] = "%s|%s" % (target, mode)
        return result

    def workbook_part(self):
        for rel in self.xml("_rels/.rels"):
            if rel.get("Type", "").endswith("/officeDocument"):
                return rel.get("Target").lstrip("/")
        raise ValueError("no workbook part")

    def first_sheet_part(self, workbook_part, workbook):
        sheets = [c for c in workbook if local(c.tag) == "sheets"][0]
        rid = sheets[0].get("{%s}id" % REL) or sheets[0].get("{http://purl.oclc.org/ooxml/officeDocument/"
                                                               "relationships}id")
        return self.relationships(workbook_part)[rid].split("|")[0]


def normalised(element, rels, drop_elements, drop_attributes):
    """(tag, {attribute: value}, text, [children]) with the normalisation above applied."""
    tag = clark(element.tag)
    name = local(tag)
    attributes = {}
    for key, value in element.attrib.items():
        key = clark(key)
        if key in drop_attributes or key in NAME_ONLY.get(name, ()):
            continue
        if key == "{%s}id" % REL:
            value = rels.get(value, "missing relationship " + value)
        attributes[key] = value
    for key, value in DEFAULTS.get(name, {}).items():
        attributes.setdefault(key, value)
    text = (element.text or "").strip() if len(element) else (element.text or "")
    children = [normalised(child, rels, drop_elements, drop_attributes) for child in element
                if isinstance(child.tag, str) and local(clark(child.tag)) not in drop_elements]
    return (tag, attributes, text, children)


def differences(ours, theirs, path, out):
    tag, attributes, text, children = ours
    their_tag, their_attributes, their_text, their_children = theirs
    where = path + "/" + local(tag)
    if tag != their_tag:
        out.append("%s: element %s, the application has %s" % (path, local(tag), local(their_tag)))
        return
    for key in sorted(set(attributes) | set(their_attributes)):
        a, b = attributes.get(key), their_attributes.get(key)
        if a is None or b is None or not same_value(a, b):
            out.append("%s@%s: ours %r, the application's %r" % (where, local(key), a, b))
    if text != their_text and not same_value(text, their_text):
        out.append("%s text: ours %r, the application's %r" % (where, text, their_text))
    for i in range(max(len(children), len(their_children))):
        if i >= len(children):
            out.append("%s: the application has one more %s" % (where, local(their_children[i][0])))
        elif i >= len(their_children):
            out.append("%s: we have one more %s" % (where, local(children[i][0])))
        else:
            differences(children[i], their_children[i], where, out)


def parse_part(text):
    words = text.split()
    target, drops = words[0], words[1:]
    scope, _, name = target.rpartition(":")
    drop_elements = {d[1:] for d in drops if d.startswith("-") and not d.startswith("-@")}
    drop_attributes = set()
    for d in drops:
        if d.startswith("-@"):
            prefix, _, attribute = d[2:].rpartition(":")
            drop_attributes.add("{%s}%s" % (REL, attribute) if prefix == "r" else attribute)
    return scope or "worksheet", name, drop_elements, drop_attributes


def part_elements(path):
    package = Package(path)
    workbook_part = package.workbook_part()
    workbook = package.xml(workbook_part)
    sheet_part = package.first_sheet_part(workbook_part, workbook)
    return {
        "workbook": (workbook, package.relationships(workbook_part)),
        "worksheet": (package.xml(sheet_part), package.relationships(sheet_part)),
    }


def main(ours_path, theirs_path, parts):
    ours, theirs = part_elements(ours_path), part_elements(theirs_path)
    out = []
    for text in parts:
        scope, name, drop_elements, drop_attributes = parse_part(text)
        found = []
        for root, rels in (ours[scope], theirs[scope]):
            matches = [c for c in root if isinstance(c.tag, str) and local(clark(c.tag)) == name]
            found.append([normalised(m, rels, drop_elements, drop_attributes) for m in matches])
        if len(found[0]) != len(found[1]):
            out.append("/%s/%s: we have %d, the application %d" % (scope, name, len(found[0]), len(found[1])))
            continue
        for a, b in zip(found[0], found[1]):
            differences(a, b, "/" + scope, out)
    for line in out:
        print(line)
    return 1 if out else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
