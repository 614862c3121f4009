"""The comments of packages as openpyxl reads them, one table for many files.

    read_comments.py LIST

LIST holds one package path a line. For each package, with tabs between the fields:
    F <path>
    C <sheet index> <cell> <author> <text>
or, when openpyxl cannot read the package's workbook or a comments part:
    E <path> <reason>
Texts have backslash, tab, line feed and carriage return escaped as \\\\ \\t \\n \\r. Only the
workbook part and the comments parts are read, with openpyxl's own parsers, so that large
sheets cost little.
"""
import sys

from openpyxl.comments.comment_sheet import CommentSheet
from openpyxl.packaging.relationship import get_dependents, get_rels_path
from openpyxl.reader.excel import ExcelReader
from openpyxl.xml.constants import COMMENTS_NS
from openpyxl.xml.functions import fromstring


def escaped(text):
    return (text or "").replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def table(path):
    lines = ["F\t" + path]
    reader = ExcelReader(path, read_only=True)
    reader.read_manifest()
    reader.read_workbook()
    parser = reader.parser
    archive = reader.archive
    for index, sheet in enumerate(parser.sheets):
        rel = parser.rels[sheet.id]
        rels_path = get_rels_path(rel.target)
        if rels_path not in archive.namelist():
            continue
        for dependent in get_dependents(archive, rels_path).find(COMMENTS_NS):
            comments = CommentSheet.from_tree(fromstring(archive.read(dependent.target)))
            for ref, comment in comments.comments:
                lines.append("C\t%d\t%s\t%s\t%s" % (index, ref, escaped(comment.author), escaped(comment.text)))
    return lines


def main(list_path):
    with open(list_path, encoding="utf-8") as listing:
        paths = [line.rstrip("\n") for line in listing if line.strip()]
    for path in paths:
        try:
            lines = table(path)
        except Exception as error:  # openpyxl refuses the package: say so, go on
            lines = ["E\t%s\t%s" % (path, escaped(str(error)))]
        sys.stdout.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
