#!/usr/bin/python3
"""Runs every cell benchmark with its peers side by side, N rounds (default 5), and prints the
medians: wall and processor seconds, peak memory, file size, and the ratios we hold ourselves to.

    run_all.py BENCH_DIR [--runs N] [--no-4m]

BENCH_DIR holds xlsx_cells_bench, xls_cells_bench and, when the C xlsx writer is installed,
xlsx_peer_writer. The Python peers are openpyxl (read-only mode), xlwt and xlrd.
"""
import argparse, os, re, statistics, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIGURES = re.compile(r"([\d.]+) s \(cpu ([\d.]+) s\), peak ([\d.]+) MB")
ROWS_1M, ROWS_4M, XLS_ROWS = 100000, 400000, 65000


def tasks(bench, work, with_peer_writer, with_4m):
    """(name, command, file it writes or reads) in the order of a round."""
    quire_xlsx = os.path.join(bench, "xlsx_cells_bench")
    quire_xls = os.path.join(bench, "xls_cells_bench")
    peer = os.path.join(bench, "xlsx_peer_writer")
    peers = [sys.executable, os.path.join(HERE, "peers.py")]
    f = lambda name: os.path.join(work, name)
    out = [("xlsx write: quire", [quire_xlsx, "write", f("quire.xlsx")], f("quire.xlsx"))]
    if with_peer_writer:
        out += [
            ("xlsx write: C writer", [peer, f("peer.xlsx")], f("peer.xlsx")),
            ("xlsx write: C writer constant memory", [peer, "--constant-memory", f("peer-cm.xlsx")], f("peer-cm.xlsx")),
            ("xlsx read C writer's file: quire", [quire_xlsx, "read", f("peer.xlsx")], None),
            ("xlsx read C writer's file: openpyxl", peers + ["openpyxl-read", f("peer.xlsx")], None),
            ("xlsx read constant-memory file: quire", [quire_xlsx, "read", f("peer-cm.xlsx")], None),
            ("xlsx read constant-memory file: openpyxl", peers + ["openpyxl-read", f("peer-cm.xlsx")], None),
        ]
    out += [
        ("xlsx read our file: quire", [quire_xlsx, "read", f("quire.xlsx")], None),
        ("xlsx read our file: openpyxl", peers + ["openpyxl-read", f("quire.xlsx")], None),
        ("xls write: quire", [quire_xls, "write", f("quire.xls")], f("quire.xls")),
        ("xls write: xlwt", peers + ["xlwt-write", f("xlwt.xls")], f("xlwt.xls")),
        ("xls read: quire", [quire_xls, "read", f("quire.xls")], None),
        ("xls read: xlrd", peers + ["xlrd-read", f("quire.xls")], None),
    ]
    if with_4m:
        rows = str(ROWS_4M)
        out += [("4M xlsx write: quire", [quire_xlsx, "write", f("quire4.xlsx"), rows], f("quire4.xlsx")),
                ("4M xlsx read our file: quire", [quire_xlsx, "read", f("quire4.xlsx"), rows], None)]
        if with_peer_writer:
            out += [("4M xlsx write: C writer", [peer, f("peer4.xlsx"), rows], f("peer4.xlsx")),
                    ("4M xlsx read C writer's file: quire", [quire_xlsx, "read", f("peer4.xlsx"), rows], None)]
    return out


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    match = FIGURES.search(result.stdout)
    if result.returncode != 0 or not match:
        sys.exit("%s failed (%d): %s%s" % (" ".join(command), result.returncode, result.stdout, result.stderr))
    return tuple(float(x) for x in match.groups())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-4m", action="store_true")
    args = parser.parse_args()
    with_peer_writer = os.path.exists(os.path.join(args.bench, "xlsx_peer_writer"))
    if not with_peer_writer:
        print("the C xlsx writer is not installed: its figures are left out")
    samples = {}
    sizes = {}
    with tempfile.TemporaryDirectory() as work:
        order = tasks(args.bench, work, with_peer_writer, not args.no_4m)
        for round_number in range(args.runs):
            for name, command, path in order:
                samples.setdefault(name, []).append(run(command))
                if path:
                    sizes[name] = os.path.getsize(path)
            print("round %d of %d done" % (round_number + 1, args.runs), file=sys.stderr)
    med = {name: tuple(statistics.median(s[i] for s in runs) for i in range(3)) for name, runs in samples.items()}

    print("\nmedians of %d runs (1M cells: %d rows x 10 columns; .xls: %d rows x 10)" % (args.runs, ROWS_1M, XLS_ROWS))
    print("%-44s %9s %9s %9s %10s" % ("task", "wall s", "cpu s", "peak MB", "file MB"))
    for name, _, _ in order:
        wall, cpu, peak = med[name]
        size = "%10.2f" % (sizes[name] / 1e6) if name in sizes else ""
        print("%-44s %9.3f %9.3f %9.1f %s" % (name, wall, cpu, peak, size))

    def ratio(label, a, b, index, target=None, values=None):
        if a not in med or b not in med:
            return
        x, y = (values or med)[a][index], (values or med)[b][index]
        verdict = "" if target is None else ("  (target %.2f: %s)" % (target, "met" if x / y <= target else "missed"))
        print("%-60s %7.3f%s" % (label, x / y, verdict))

    print("\nratios")
    ratio("xlsx write time / C writer constant memory", "xlsx write: quire", "xlsx write: C writer constant memory", 0, 0.4)
    ratio("xlsx write cpu / C writer constant memory", "xlsx write: quire", "xlsx write: C writer constant memory", 1)
    sized = {name: (size,) for name, size in sizes.items()}
    ratio("xlsx file size / C writer's", "xlsx write: quire", "xlsx write: C writer", 0, 1.05, sized)
    ratio("xlsx file size / C writer constant memory's", "xlsx write: quire", "xlsx write: C writer constant memory", 0, 1.05, sized)
    ratio("openpyxl on our file / on the C writer's, time", "xlsx read our file: openpyxl", "xlsx read C writer's file: openpyxl", 0, 1.0)
    ratio("xlsx read time / openpyxl, C writer's file", "xlsx read C writer's file: quire", "xlsx read C writer's file: openpyxl", 0, 0.06)
    ratio("xlsx read constant-memory file / C writer's file, time", "xlsx read constant-memory file: quire", "xlsx read C writer's file: quire", 0, 1.2)
    ratio("xlsx read constant-memory file / C writer's file, memory", "xlsx read constant-memory file: quire", "xlsx read C writer's file: quire", 2, 1.2)
    ratio("xls write time / xlwt", "xls write: quire", "xls write: xlwt", 0, 0.05)
    ratio("xls read time / xlrd", "xls read: quire", "xls read: xlrd", 0, 0.05)
    for task in ("xlsx write: quire", "xlsx read our file: quire", "xlsx read C writer's file: quire"):
        big = "4M " + task
        ratio("4M / 1M time, " + task, big, task, 0, 4.2)
        ratio("4M / 1M memory, " + task, big, task, 2, 4.2)
    print("\nabsolute targets: xlsx write peak <= 50 MB (%.1f), xlsx read peak <= 60 MB (%.1f)" % (
        med["xlsx write: quire"][2], med.get("xlsx read C writer's file: quire", med["xlsx read our file: quire"])[2]))


if __name__ == "__main__":
    main()
