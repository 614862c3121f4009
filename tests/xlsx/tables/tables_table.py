"""Tables of packages as openpyxl reads them, one table for many files.

    tables_table.py LIST

LIST holds one package path a line. For each package, printed with tabs between the fields:
    F <path>
    T <sheet index> <name> <ref> <header row count> <totals row count>
or, when openpyxl cannot read the package's workbook, a sheet or a table:
    E <path> <reason>
A table's name is its name, or its display name when it has none; the counts are the file's,
with the schema's defaults (one header row, no totals row) where it leaves them out. Only the
workbook part, the sheets' tableParts and the table parts are read, with openpyxl's own parsers.
"""
import posixpath
import sys

from openpyxl.packaging.relationship import get_dependents, get_rels_path
from openpyxl.reader.excel import ExcelReader
from openpyxl.worksheet.table import Table
from openpyxl.xml.constants import SHEET_MAIN_NS
from openpyxl.xml.functions import fromstring, iterparse

TABLE_PARTS = "{%s}tableParts" % SHEET_MAIN_NS
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ").replace("\r", " ")


def table_ids(archive, target):
    for _, element in iterparse(archive.open(target)):
        if element.tag == TABLE_PARTS:
            return [part.get("{%s}id" % REL_NS) for part in element]
        if element.tag.endswith("}row"):
            element.clear()
    return []


def part_name(target):
    return target.lstrip("/")


def table(path):
    lines = ["F\t" + path]
    reader = ExcelReader(path, read_only=True)
    reader.read_manifest()
    reader.read_workbook()
    parser = reader.parser
    archive = reader.archive
    for index, sheet in enumerate(parser.sheets):
        target = part_name(parser.rels[sheet.id].target)
        if "worksheets/" not in target:
            continue
        ids = table_ids(archive, target)
        if not ids:
            continue
        rels = get_dependents(archive, get_rels_path(target))
        for rid in ids:
            tree = fromstring(archive.read(part_name(rels[rid].target)))
            t = Table.from_tree(tree)
            header = 1 if t.headerRowCount is None else t.headerRowCount
            totals = 0 if t.totalsRowCount is None else t.totalsRowCount
            lines.append("T\t%d\t%s\t%s\t%d\t%d" % (index, clean(t.name or t.displayName), t.ref, header, totals))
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
