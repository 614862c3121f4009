"""Compares what `quire cat` prints with LibreOffice's CSV export of the same files' first sheet.

    compare_with_libreoffice.py QUIRE WORKDIR FILE...
    compare_with_libreoffice.py QUIRE WORKDIR --convert FILE...

With --convert, each FILE is converted to the other kind by `quire convert` (.xls to .xlsx, the
Open XML kinds to .xls), and LibreOffice's CSV export of the new file is compared with its export
of FILE (lines "same", "differs", "skipped" as below, and "failed <file> <message>" when the
conversion failed); a "differs" line ends with "warned" when the conversion reported losses.

LibreOffice converts every FILE in one run, with "save cell contents as shown" off (field
separator ",", text delimiter '"', UTF-8). Prints one line a file:
    same <file> <formula cells recalculated by LibreOffice>
    differs <file> <row> <col> <ours> <theirs>      (the first cell that differs)
    skipped <file> <reason>                           (LibreOffice or quire did not convert it)
and exits with status 0 when no file differs.

Normalisation, that is, what is not a difference:
- number spelling: LibreOffice writes at most 15 significant digits, quire the shortest form that
  reads back as the same double: numbers are equal when they agree to 15 significant digits;
- dates: quire writes ISO 8601 ("2007-05-10", "2007-05-10T13:45:00", "15:30:18"), LibreOffice the
  cell's date format in its locale ("05/10/2007", "03:30:17 PM"): a date equals a date of the same
  day, a time a time within a second;
- percentages: LibreOffice writes a number of a percent format as shown even so ("6.35%");
- booleans: LibreOffice writes a formula's boolean result as 1 or 0, and so a boolean of General
  format in a .xls file (its own .xls files included);
- dates before 1900-03-01: LibreOffice counts days from 1899-12-30 where the file format counts
  from 1900-01-00 with its 29 February 1900, so LibreOffice's date there is one day earlier; a time
  of day that LibreOffice writes with the date 12/30/1899 is that time; a negative value of a date
  format, which quire prints as a number, is LibreOffice's day of that serial;
- formula results: LibreOffice computes formulas again when it loads a file ("Err:504" where the
  file recorded #VALUE!, an empty text where the file recorded 0), quire prints the result the file
  recorded: a formula cell that differs is counted apart, as recalculated, and is not a difference;
- line breaks: LibreOffice writes a text's CR LF as LF;
- the extent: rows and fields that are empty at the end of a row or of the sheet (LibreOffice ends
  its range at the last cell with content, quire at the last cell the file records, formatted
  blanks included; an empty sheet is one empty line for LibreOffice and nothing for quire).
"""
import csv
import datetime
import io
import os
import re
import subprocess
import sys

FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false"
ISO_DATE = re.compile(r"^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{3}))?)?$")
ISO_TIME = re.compile(r"^(\d{2}):(\d{2}):(\d{2})(?:\.(\d{3}))?$")
US_DATE = re.compile(r"^(\d{1,2})/(\d{1,2})/(\d{2,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AP]M)?)?$")
US_TIME = re.compile(r"^(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?\s*([AP]M)?$")


def rows_of(text):
    rows = [list(row) for row in csv.reader(io.StringIO(text, newline=""))]
    for row in rows:
        while row and row[-1] == "":
            row.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


def as_number(text):
    try:
        return float(text)
    except ValueError:
        return None


def same_number(a, b):
    x, y = as_number(a), as_number(b)
    if x is None or y is None:
        return False
    return "%.14e" % x == "%.14e" % y or abs(x - y) <= 1e-9 * max(1.0, abs(x), abs(y))


def same_percent(a, b):
    if not b.endswith("%"):
        return False
    x, y = as_number(a), as_number(b[:-1])
    return x is not None and y is not None and same_number(repr(x * 100), repr(y))


def same_boolean(a, b):
    return (a, b) in (("TRUE", "1"), ("FALSE", "0"))


def seconds_of(hour, minute, second, pm=None):
    hour = int(hour)
    if pm == "PM" and hour < 12:
        hour += 12
    if pm == "AM" and hour == 12:
        hour = 0
    return hour * 3600 + int(minute) * 60 + int(second or 0)


def us_date_of(match):
    year = int(match.group(3))
    if year < 100:
        year += 1900 if year >= 30 else 2000
    try:
        return datetime.date(year, int(match.group(1)), int(match.group(2)))
    except ValueError:
        return None


def same_date(ours, theirs):
    if ISO_DATE.match(ours) and theirs.replace(" ", "T") == ours:
        return True  # a date format that is ISO 8601 with a space
    iso = ISO_DATE.match(ours)
    us = US_DATE.match(theirs)
    number = as_number(ours)
    if number is not None and us:
        # A value before the first day, which quire leaves a number: LibreOffice's day of that serial.
        theirs_day = us_date_of(us)
        return theirs_day is not None and (theirs_day - datetime.date(1899, 12, 30)).days == int(number // 1)
    time_only = ISO_TIME.match(ours)
    if us and time_only:
        # A time of day with LibreOffice's day zero in front of it.
        if us_date_of(us) != datetime.date(1899, 12, 30) or us.group(4) is None:
            return False
        theirs_seconds = seconds_of(us.group(4), us.group(5), us.group(6), us.group(7))
        return abs(seconds_of(*time_only.groups()[:3]) - theirs_seconds) <= 1
    if iso and us:
        try:
            day = datetime.date(int(iso.group(1)), int(iso.group(2)), int(iso.group(3)))
        except ValueError:
            return False
        theirs_day = us_date_of(us)
        if theirs_day is None:
            return False
        if day < datetime.date(1900, 3, 1):
            theirs_day += datetime.timedelta(days=1)
        if day != theirs_day:
            return False
        if us.group(4) is None:
            return True
        ours_seconds = seconds_of(iso.group(4) or 0, iso.group(5) or 0, iso.group(6) or 0)
        return abs(ours_seconds - seconds_of(us.group(4), us.group(5), us.group(6), us.group(7))) <= 1
    us_time = US_TIME.match(theirs)
    if time_only and us_time:
        difference = abs(seconds_of(*time_only.groups()[:3]) -
                         seconds_of(us_time.group(1), us_time.group(2), us_time.group(3), us_time.group(4)))
        return difference <= 1 or difference >= 86399
    return False


def first_difference(ours, theirs, formulas):
    """The first cell that differs, and how many formula cells differ only by LibreOffice's result."""
    recalculated = 0
    for r in range(max(len(ours), len(theirs))):
        a = ours[r] if r < len(ours) else []
        b = theirs[r] if r < len(theirs) else []
        f = formulas[r] if r < len(formulas) else []
        for c in range(max(len(a), len(b))):
            x = a[c] if c < len(a) else ""
            y = b[c] if c < len(b) else ""
            if x == y or x.replace("\r\n", "\n") == y:
                continue
            if same_number(x, y) or same_date(x, y) or same_percent(x, y) or same_boolean(x, y) or \
                    same_boolean(y, x):
                continue
            if c < len(f) and f[c].startswith("="):
                recalculated += 1
                continue
            return (r, c, x, y), recalculated
    return None, recalculated


def quire_rows(quire, path, *options):
    run = subprocess.run([quire, "--quiet", "cat"] + list(options) + [path], capture_output=True)
    if run.returncode != 0:
        return None, run.stderr.decode("utf-8", "replace").strip()
    return rows_of(run.stdout.decode("utf-8", "replace")), ""


def libreoffice_csv(workdir, files):
    """LibreOffice's export of each file's first sheet, as rows; None where it wrote nothing."""
    # In batches: one file that brings LibreOffice down costs only its batch.
    for start in range(0, len(files), 40):
        try:
            subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(workdir, "profile"),
                            "--headless", "--convert-to", FILTER, "--outdir", workdir] + files[start:start + 40],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        except subprocess.TimeoutExpired:
            pass
    result = []
    for path in files:
        exported = os.path.join(workdir, os.path.splitext(os.path.basename(path))[0] + ".csv")
        if not os.path.exists(exported):
            result.append(None)
            continue
        with open(exported, encoding="utf-8", errors="replace", newline="") as handle:
            result.append(rows_of(handle.read()))
        os.remove(exported)
    return result


def compare_conversions(quire, workdir, files):
    # Numbered names: files of one name from different folders must not meet in the export.
    originals, converted, warned = [], [], []
    for index, path in enumerate(files):
        binary = path.lower().endswith(".xls")
        original = os.path.join(workdir, "%d-source%s" % (index, os.path.splitext(path)[1].lower()))
        if not os.path.lexists(original):
            os.symlink(os.path.abspath(path), original)
        target = os.path.join(workdir, "%d-converted%s" % (index, ".xlsx" if binary else ".xls"))
        run = subprocess.run([quire, "--quiet", "convert", path, target], capture_output=True)
        message = run.stderr.decode("utf-8", "replace").strip().replace("\n", " | ")
        if run.returncode != 0:
            print("failed %s %s" % (path, message))
            continue
        originals.append(original)
        converted.append(target)
        warned.append((path, "warning" in message))
    theirs_all = libreoffice_csv(workdir, originals)
    ours_all = libreoffice_csv(workdir, converted)
    differing = 0
    for (path, warning), theirs, ours in zip(warned, theirs_all, ours_all):
        if theirs is None or ours is None:
            print("skipped %s LibreOffice wrote nothing for the %s" % (path, "source" if theirs is None else "copy"))
            continue
        found, _ = first_difference(ours, theirs, [])
        if found is None:
            print("same %s 0" % path)
        else:
            differing += 1
            print("differs %s %d %d %r %r%s" % ((path,) + found + (" warned" if warning else "",)))
    return 1 if differing else 0


def main(quire, workdir, files):
    if files and files[0] == "--convert":
        return compare_conversions(quire, workdir, files[1:])
    differing = 0
    for path, theirs in zip(files, libreoffice_csv(workdir, files)):
        if theirs is None:
            print("skipped %s LibreOffice wrote nothing" % path)
            continue
        ours, problem = quire_rows(quire, path)
        formulas, _ = quire_rows(quire, path, "--formulas")
        if ours is None:
            print("skipped %s quire: %s" % (path, problem))
            continue
        found, recalculated = first_difference(ours, theirs, formulas or [])
        if found is None:
            print("same %s %d" % (path, recalculated))
        else:
            differing += 1
            print("differs %s %d %d %r %r" % ((path,) + found))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
