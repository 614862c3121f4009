r"""Lists the comments and hyperlinks of an .xls file as xlrd reads them, sheet by sheet.

usage: xlrd_objects.py BOOK.xls

Lines as converted_objects.py prints them:
    sheet NAME
    comment ROW COL TEXT AUTHOR
    hyperlink REF TARGET LOCATION
"""
import sys

import xlrd


def escaped(text):
    text = text or ""
    if isinstance(text, bytes):  # xlrd gives a file's 8-bit path as it is stored
        text = text.decode("latin-1")
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")


def column_letters(col):
    letters = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    for sheet in book.sheets():
        print("sheet\t" + escaped(sheet.name))
        for (row, col), note in sorted(sheet.cell_note_map.items()):
            print("comment\t%d\t%d\t%s\t%s" % (row, col, escaped(note.text), escaped(note.author)))
        for link in sheet.hyperlink_list:
            ref = "%s%d" % (column_letters(link.fcolx), link.frowx + 1)
            if link.lrowx != link.frowx or link.lcolx != link.fcolx:
                ref += ":%s%d" % (column_letters(link.lcolx), link.lrowx + 1)
            print("hyperlink\t%s\t%s\t%s" % (ref, escaped(link.url_or_path), escaped(link.textmark)))


if __name__ == "__main__":
    main()
