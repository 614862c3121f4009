#!/usr/bin/python3
"""The cells of the quire benchmarks (ROWS rows by 10 columns, even columns numbers, odd columns
strings from a pool of 5,000) written or read by the Python peers, with seconds and peak memory
printed as the quire benchmarks print them.

    peers.py openpyxl-read FILE [ROWS]   openpyxl in read-only mode (default 100,000 rows)
    peers.py xlwt-write FILE [ROWS]      xlwt (default 65,000 rows)
    peers.py xlrd-read FILE [ROWS]       xlrd (default 65,000 rows)
"""
import resource, sys, time

COLS, POOL = 10, 5000


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


def peak_mb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0


def pool_index(r, c):
    return (r * (COLS // 2) + c // 2) % POOL


def check(total, chars, cells, rows):
    if cells != rows * COLS:
        sys.stderr.write("read %d cells, expected %d\n" % (cells, rows * COLS))
    sys.stderr.write("checksum %.1f %d\n" % (total, chars))


def openpyxl_read(path, rows):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    sheet = book.worksheets[0]
    total, chars, cells = 0.0, 0, 0
    for row in sheet.iter_rows(min_row=1, max_row=rows, max_col=COLS, values_only=True):
        for c, v in enumerate(row):
            cells += 1
            if c % 2 == 0:
                total += v
            else:
                chars += len(v)
    book.close()
    check(total, chars, cells, rows)


def xlwt_write(path, rows):
    import xlwt
    pool = ["string value %d" % i for i in range(POOL)]
    book = xlwt.Workbook()
    sheet = book.add_sheet("Data")
    for r in range(rows):
        row = sheet.row(r)
        for c in range(COLS):
            row.write(c, r * 0.5 + c if c % 2 == 0 else pool[pool_index(r, c)])
    book.save(path)


def xlrd_read(path, rows):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    total, chars, cells = 0.0, 0, 0
    for r in range(rows):
        for c in range(COLS):
            v = sheet.cell_value(r, c)
            cells += 1
            if c % 2 == 0:
                total += v
            else:
                chars += len(v)
    check(total, chars, cells, rows)


TASKS = {
    "openpyxl-read": (openpyxl_read, 100000),
    "xlwt-write": (xlwt_write, 65000),
    "xlrd-read": (xlrd_read, 65000),
}

if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in TASKS:
        sys.exit(__doc__)
    task, rows = TASKS[sys.argv[1]]
    if len(sys.argv) == 4:
        rows = int(sys.argv[3])
    start = time.monotonic()
    task(sys.argv[2], rows)
    name, mode = sys.argv[1].split("-")
    print("%s %s: %.3f s (cpu %.3f s), peak %.1f MB" % (name, mode, time.monotonic() - start, cpu_seconds(), peak_mb()))
