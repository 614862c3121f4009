"""Print areas and hyperlinks of packages as openpyxl reads them, one table for many files.

    names_links_table.py LIST

LIST holds one package path a line. For each package, printed with tabs between the fields:
    F <path>
    A <sheet index> <print area ranges, joined by ",">
    H <sheet index> <ref> <target> <location>
or, when openpyxl cannot read the package's workbook or a sheet:
    E <path> <reason>
Only the workbook part, the sheet parts' hyperlinks and their relationships are read, with
openpyxl's own parsers, so that large sheets cost little.
"""
import posixpath
import sys
import zipfile

from openpyxl.packaging.relationship import get_dependents, get_rels_path
from openpyxl.reader.excel import ExcelReader
from openpyxl.workbook.defined_name import _unpack_print_area
from openpyxl.worksheet.hyperlink import HyperlinkList
from openpyxl.xml.constants import SHEET_MAIN_NS
from openpyxl.xml.functions import iterparse

HYPERLINKS = "{%s}hyperlinks" % SHEET_MAIN_NS


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ").replace("\r", " ")


def hyperlinks(archive, target):
    for _, element in iterparse(archive.open(target)):
        if element.tag == HYPERLINKS:
            return HyperlinkList.from_tree(element).hyperlink
        if element.tag.endswith("}row"):
            element.clear()
    return []


def table(path):
    lines = ["F\t" + path]
    reader = ExcelReader(path, read_only=True)
    reader.read_manifest()
    reader.read_workbook()
    parser = reader.parser
    for defn in parser.wb.defined_names.definedName:
        if defn.is_reserved == "Print_Area" and defn.localSheetId is not None:
            lines.append("A\t%d\t%s" % (defn.localSheetId, ",".join(_unpack_print_area(defn))))
    archive = reader.archive
    for index, sheet in enumerate(parser.sheets):
        rel = parser.rels.get(sheet.id) if hasattr(parser.rels, "get") else None
        if rel is None:
            rel = parser.rels[sheet.id]
        target = rel.target
        if not target.endswith(".xml") or "worksheets/" not in target:
            continue
        rels = get_dependents(archive, get_rels_path(target)) if get_rels_path(target) in archive.namelist() else None
        for link in hyperlinks(archive, target):
            url = rels[link.id].Target if link.id and rels is not None else ""
            lines.append("H\t%d\t%s\t%s\t%s" % (index, link.ref, clean(url), clean(link.location)))
    return lines


def main(list_path):
    with open(list_path, encoding="utf-8") as paths:
        for path in paths.read().splitlines():
            try:
                out = table(path)
            except Exception as error:  # the package is not one openpyxl reads
                out = ["E\t%s\t%s" % (path, clean(repr(error)))]
            sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
