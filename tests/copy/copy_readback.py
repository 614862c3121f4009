"""Reads copied books back with other programs and compares them with their sources.

Each line of the list file is "source<TAB>copy". .xls files are read with xlrd, .xlsx files with
openpyxl; both are brought to one model (per sheet: values, formulas, number formats, fonts,
fills, borders, alignment, merges, row heights, column widths, hidden rows and columns, print
area and titles, fit, page breaks, comments, pictures; per book: sheet names, active sheet,
defined names), and every item of the source is looked up in the copy. Prints "FEATURE <name> <compared> <matched>" per
feature and "MISS <feature> <file> <item>" for the first misses (features with "_" for spaces).
"""
import datetime
import io
import re
import sys
from collections import defaultdict

import openpyxl
import xlrd

XLS_H = {0: "general", 1: "left", 2: "center", 3: "right", 4: "fill", 5: "justify", 6: "centerContinuous",
         7: "distributed"}
XLS_V = {0: "top", 1: "center", 2: "bottom", 3: "justify", 4: "distributed"}
XLS_BORDER = {0: None, 1: "thin", 2: "medium", 3: "dashed", 4: "dotted", 5: "thick", 6: "double", 7: "hair",
              8: "mediumDashed", 9: "dashDot", 10: "mediumDashDot", 11: "dashDotDot", 12: "mediumDashDotDot",
              13: "slantDashDot"}
XLS_ERRORS = {0x00: "#NULL!", 0x07: "#DIV/0!", 0x0F: "#VALUE!", 0x17: "#REF!", 0x1D: "#NAME?", 0x24: "#NUM!",
              0x2A: "#N/A"}


def number(value):
    return round(float(value), 9)


def covered_cells(ranges):
    """The cells of merged ranges other than their first: openpyxl gives those no format of their own."""
    cells = set()
    for (rlo, rhi, clo, chi) in ranges:
        for r in range(rlo, rhi + 1):
            for c in range(clo, chi + 1):
                if (r, c) != (rlo, clo):
                    cells.add((r, c))
    return cells


def standard(format_id):
    """Formats known by number alone; the currency ones (5-8, 41-44) are the book's own text."""
    return 0 <= format_id <= 4 or 9 <= format_id <= 22 or 37 <= format_id <= 40 or 45 <= format_id <= 49


def xls_area(name):
    """The one area of this book a name refers to, or None."""
    try:
        return name.area2d(clipped=False)
    except Exception:
        return None


RANGE = re.compile(r"^(?:'[^']+'|[^'!\[\]]+)!\$?[A-Z]{1,3}\$?[0-9]+(?::\$?[A-Z]{1,3}\$?[0-9]+)?$")


def xls_model(path):
    # xlrd's notes and dumps go to its log, not into this report.
    book = xlrd.open_workbook(path, formatting_info=True, logfile=io.StringIO())
    model = defaultdict(set)
    # Sheets are known by name: a chart sheet, which a copy leaves out, moves the later ones.
    model["sheets"] = {s.name for s in book.sheets()}
    # Names of ranges of this book: the interface carries those, not formulas or other books' cells.
    for name in book.name_obj_list:
        if not name.builtin and not name.hidden and xls_area(name) is not None:
            model["names"].add(name.name.lower())
    for sheet in book.sheets():
        index = sheet.name
        covered = covered_cells((rlo, rhi - 1, clo, chi - 1) for (rlo, rhi, clo, chi) in sheet.merged_cells)
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                if (r, c) in covered:
                    continue
                cell = sheet.cell(r, c)
                kind = cell.ctype
                if kind == xlrd.XL_CELL_EMPTY:
                    continue
                if kind != xlrd.XL_CELL_BLANK:
                    if kind == xlrd.XL_CELL_NUMBER or kind == xlrd.XL_CELL_DATE:
                        value = ("N", number(cell.value))
                    elif kind == xlrd.XL_CELL_TEXT:
                        if cell.value == "":
                            continue  # an empty text result, which openpyxl reads as no value
                        value = ("S", cell.value)
                    elif kind == xlrd.XL_CELL_BOOLEAN:
                        value = ("B", bool(cell.value))
                    else:
                        value = ("E", XLS_ERRORS.get(cell.value, cell.value))
                    model["error values" if value[0] == "E" else "values"].add((index, r, c, value))
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str
                # A built-in format is its number: readers spell some of them differently.
                fmt = openpyxl.styles.numbers.BUILTIN_FORMATS.get(xf.format_key, fmt) if standard(xf.format_key) else fmt
                model["number formats"].add((index, r, c, fmt if fmt else "General"))
                font = book.font_list[xf.font_index]
                # Boldness is the weight; xlrd's flag is an option bit that not every writer sets.
                model["fonts"].add((index, r, c, font.name, round(font.height / 20.0, 1), font.weight >= 700,
                                    bool(font.italic), bool(font.struck_out), font.underline_type != 0))
                model["fills"].add((index, r, c, "solid" if xf.background.fill_pattern == 1
                                    else (None if xf.background.fill_pattern == 0 else "pattern")))
                b = xf.border
                model["borders"].add((index, r, c, XLS_BORDER.get(b.left_line_style), XLS_BORDER.get(b.right_line_style),
                                      XLS_BORDER.get(b.top_line_style), XLS_BORDER.get(b.bottom_line_style)))
                a = xf.alignment
                model["alignment"].add((index, r, c, XLS_H.get(a.hor_align), XLS_V.get(a.vert_align),
                                        bool(a.text_wrapped), a.indent_level))
        for (rlo, rhi, clo, chi) in sheet.merged_cells:
            model["merges"].add((index, rlo, rhi - 1, clo, chi - 1))
        for r, info in sheet.rowinfo_map.items():
            if r < sheet.nrows and info.height_mismatch:
                model["row heights"].add((index, r, round(info.height / 20.0, 1)))
            if info.hidden:
                model["hidden rows"].add((index, r))
        for c, info in sheet.colinfo_map.items():
            # A width the default column has too is no setting of its own (the same pixels).
            if c < sheet.ncols and round(info.width / 256.0, 1) != 9.1:
                model["column widths"].add((index, c, round(info.width / 256.0, 1)))
            if info.hidden and c < sheet.ncols:
                model["hidden columns"].add((index, c))
        for (r, c), note in sheet.cell_note_map.items():
            model["comments"].add((index, r, c, note.text))
        for brk in sheet.horizontal_page_breaks:
            model["page breaks"].add((index, "row", brk[0]))
        for brk in sheet.vertical_page_breaks:
            model["page breaks"].add((index, "col", brk[0]))
    for (name, scope), objs in book.name_and_scope_map.items():
        for obj in (objs if isinstance(objs, list) else [objs]):
            if not obj.builtin or scope < 0:
                continue
            area = xls_area(obj)
            if area is None:
                continue
            _, rlo, rhi, clo, chi = area
            if name == "\x06" or name.lower() == "print_area":
                model["print areas"].add((book.sheet_by_index(scope).name, rlo, rhi - 1, clo, chi - 1))
    model["active sheet"] = {next((i for i, s in enumerate(book.sheets()) if s.sheet_visible), 0)}
    return model


def xlsx_model(path):
    values = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path, data_only=False)
    model = defaultdict(set)
    model["sheets"] = {ws.title for ws in values.worksheets}
    try:
        for name in values.defined_names.definedName:
            if not name.name.startswith("_xlnm") and not name.hidden and RANGE.match(name.value or ""):
                model["names"].add(name.name.lower())
    except AttributeError:
        pass
    for position, ws in enumerate(values.worksheets):
        fws = formulas.worksheets[position]
        index = ws.title
        covered = covered_cells((m.min_row - 1, m.max_row - 1, m.min_col - 1, m.max_col - 1)
                                for m in ws.merged_cells.ranges)
        for row in ws.iter_rows():
            for cell in row:
                r, c = cell.row - 1, cell.column - 1
                if (r, c) in covered:
                    continue
                value = cell.value
                if value is not None:
                    if isinstance(value, bool):
                        item = ("B", value)
                    elif isinstance(value, (int, float)):
                        item = ("N", number(value))
                    elif isinstance(value, datetime.time):
                        seconds = value.hour * 3600 + value.minute * 60 + value.second + value.microsecond / 1e6
                        item = ("N", number(seconds / 86400.0))
                    elif hasattr(value, "toordinal"):
                        # The serial in the book's own date system, as xlrd gives it.
                        item = ("N", number(openpyxl.utils.datetime.to_excel(value, values.epoch)))
                    elif cell.data_type == "e":
                        item = ("E", value)
                    else:
                        item = ("S", str(value))
                    model["error values" if item[0] == "E" else "values"].add((index, r, c, item))
                formula = fws.cell(row=cell.row, column=cell.column).value
                if isinstance(formula, str) and formula.startswith("="):
                    model["formulas"].add((index, r, c, formula[1:].replace(" ", "").upper()))
                if not cell.has_style:
                    continue
                model["number formats"].add((index, r, c, cell.number_format or "General"))
                f = cell.font
                model["fonts"].add((index, r, c, f.name, round(float(f.sz or 11), 1), bool(f.b), bool(f.i),
                                    bool(f.strike), bool(f.u and f.u != "none")))
                pattern = cell.fill.fill_type if cell.fill is not None else None
                model["fills"].add((index, r, c, "solid" if pattern == "solid" else (None if pattern in (None, "none")
                                                                                      else "pattern")))
                b = cell.border
                model["borders"].add((index, r, c, b.left.style, b.right.style, b.top.style, b.bottom.style))
                a = cell.alignment
                model["alignment"].add((index, r, c, a.horizontal or "general", a.vertical or "bottom",
                                        bool(a.wrap_text), int(a.indent or 0)))
        for rng in ws.merged_cells.ranges:
            model["merges"].add((index, rng.min_row - 1, rng.max_row - 1, rng.min_col - 1, rng.max_col - 1))
        for r, dim in ws.row_dimensions.items():
            if dim.customHeight and dim.ht is not None and r - 1 < ws.max_row:
                model["row heights"].add((index, r - 1, round(float(dim.ht), 1)))
            if dim.hidden:
                model["hidden rows"].add((index, r - 1))
        for letter, dim in ws.column_dimensions.items():
            lo, hi = dim.min or 0, dim.max or 0
            for c in range(lo - 1, hi):
                # A width the default column has too is no setting of its own (the same pixels).
                default = ws.sheet_format.defaultColWidth is None and round(float(dim.width or 0), 1) == 9.1
                if c < ws.max_column and dim.customWidth and dim.width and not default:
                    model["column widths"].add((index, c, round(float(dim.width), 1)))
                if dim.hidden and c < ws.max_column:
                    model["hidden columns"].add((index, c))
        # The cells openpyxl holds: iterating the grid would make every cell up to a far comment.
        for cell in list(ws._cells.values()):
            if cell.comment is not None:
                model["comments"].add((index, cell.row - 1, cell.column - 1, cell.comment.text))
        # Pictures by the cell of their top left corner (openpyxl keeps them with python3-pil).
        for image in getattr(ws, "_images", []):
            start = getattr(image.anchor, "_from", None)
            if start is not None:
                model["pictures"].add((index, start.row, start.col))
        for brk in ws.row_breaks.brk:
            model["page breaks"].add((index, "row", brk.id))
        for brk in ws.col_breaks.brk:
            model["page breaks"].add((index, "col", brk.id))
        if ws.print_area:
            areas = ws.print_area if isinstance(ws.print_area, (list, tuple)) else str(ws.print_area).split(",")
            for part in areas:
                ref = part.split("!")[-1].replace("$", "")
                try:
                    lo_c, lo_r, hi_c, hi_r = openpyxl.utils.cell.range_boundaries(ref)
                    model["print areas"].add((index, lo_r - 1, hi_r - 1, lo_c - 1, hi_c - 1))
                except (TypeError, ValueError):
                    pass
        for title in (ws.print_title_rows, ws.print_title_cols):
            if title:
                model["print titles"].add((index, str(title).replace("$", "")))
        fit = ws.sheet_properties.pageSetUpPr
        if fit is not None and fit.fitToPage:
            model["fit"].add((index, ws.page_setup.fitToWidth, ws.page_setup.fitToHeight))
    model["active sheet"] = {values.active.title if values.active is not None else None}
    return model


def read(path):
    return xls_model(path) if path.lower().endswith(".xls") else xlsx_model(path)


def main():
    totals = defaultdict(lambda: [0, 0])
    misses = 0
    failures = 0
    for line in open(sys.argv[1], encoding="utf-8"):
        source, copy = line.rstrip("\n").split("\t")
        try:
            want = read(source)
        except Exception:
            continue  # the other program cannot read the source: nothing to compare against
        try:
            got = read(copy)
        except Exception as error:
            print("UNREADABLE", copy, repr(error)[:200])
            failures += 1
            continue
        # Features that only one of the two readers reports are left out.
        same_kind = source.lower().endswith(".xls") == copy.lower().endswith(".xls")
        for feature, items in want.items():
            if feature in ("sheets", "active sheet") and not same_kind and feature == "active sheet":
                continue
            if not same_kind and feature in ("formulas", "print titles", "fit", "names", "pictures"):
                continue
            got_items = got.get(feature, set())
            for item in items:
                totals[feature][0] += 1
                if item in got_items:
                    totals[feature][1] += 1
                elif misses < 400:
                    misses += 1
                    print("MISS", feature.replace(" ", "_"), source.split("/corpus/")[-1], repr(item)[:200])
    for feature in sorted(totals):
        print("FEATURE", feature.replace(" ", "_"), totals[feature][0], totals[feature][1])
    print("UNREADABLE_COUNT", failures)


main()
