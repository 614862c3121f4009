r"""Lists the storages and streams of compound files as xlrd's CompDoc reads them.

usage: compdoc_entries.py FILE          the listing of one file
       compdoc_entries.py --pairs LIST  compares ORIGINAL and SAVED of each line "ORIGINAL<TAB>SAVED"

A listing has one line per entry, sorted by path, names escaped as Python's ascii() does:
    root CLSID
    storage PATH CLSID STATE_BITS CREATED MODIFIED
    stream PATH SIZE MD5
    unreadable PATH REASON
The root-level workbook stream ("Workbook" or "Book" in any case) is left out.

With --pairs, each pair prints "same N ORIGINAL" or "differs ORIGINAL" followed by the lines only
one of the two has ("- " the original's, "+ " the saved file's); entries the original cannot give
are not compared. A saved file must give every entry and hold one workbook stream, "Workbook".
The last line counts: "files N entries M differing D".
"""
import hashlib
import struct
import sys

from xlrd import compdoc


def listing(path):
    data = open(path, "rb").read()
    with open("/dev/null", "w") as log:
        cd = compdoc.CompDoc(data, logfile=log)
        # The raw directory, for what DirNode leaves out; read without claiming its sectors.
        directory = cd._get_stream(cd.mem, 512, cd.SAT, cd.sec_size, cd.dir_first_sec_sid, name="directory")
    lines = ["root " + directory[80:96].hex()]
    workbooks = []

    def walk(did, prefix):
        for child in cd.dirlist[did].children:
            node = cd.dirlist[child]
            path = prefix + "/" + ascii(node.name)[1:-1]
            raw = directory[child * 128:(child + 1) * 128]
            if node.etype == 1:
                state, created, modified = struct.unpack("<IQQ", raw[96:116])
                lines.append("storage %s %s %d %d %d" % (path, raw[80:96].hex(), state, created, modified))
                walk(child, path)
            elif node.etype == 2:
                if did == 0 and node.name.lower() in ("workbook", "book"):
                    workbooks.append(node.name)
                    continue
                try:
                    stream = cd.get_named_stream(path_of(child))
                    lines.append("stream %s %d %s" % (path, len(stream), hashlib.md5(stream).hexdigest()))
                except Exception as e:  # xlrd raises plain exceptions and assertions alike
                    lines.append("unreadable %s %s" % (path, type(e).__name__))

    def path_of(did):
        names = []
        while did > 0:
            names.append(cd.dirlist[did].name)
            did = cd.dirlist[did].parent
        return "/".join(reversed(names))

    walk(0, "")
    return sorted(lines), workbooks


def compare(pairs_file):
    files = entries = differing = 0
    for line in open(pairs_file, encoding="utf-8"):
        if not line.strip():
            continue
        original, saved = line.rstrip("\n").split("\t")
        files += 1
        try:
            before, _ = listing(original)
        except Exception as e:
            print("skipped %s %s" % (original, type(e).__name__))
            continue
        try:
            after, workbooks = listing(saved)
        except Exception as e:
            print("differs %s\n+ saved file unreadable: %s" % (original, e))
            differing += 1
            continue
        unreadable = set(l.split(" ")[1] for l in before if l.startswith("unreadable "))
        expected = [l for l in before if not l.startswith("unreadable ")]
        got = [l for l in after if l.split(" ")[1] not in unreadable or not l.startswith("stream ")]
        problems = ["- " + l for l in expected if l not in got] + ["+ " + l for l in got if l not in expected]
        problems += ["+ " + l for l in after if l.startswith("unreadable ")]
        if workbooks != ["Workbook"]:
            problems.append("+ workbook streams %r" % workbooks)
        entries += len(expected)
        if problems:
            differing += 1
            print("differs %s" % original)
            for p in problems:
                print(p)
        else:
            print("same %d %s" % (len(expected), original))
    print("files %d entries %d differing %d" % (files, entries, differing))


def main():
    if sys.argv[1] == "--pairs":
        compare(sys.argv[2])
    else:
        lines, workbooks = listing(sys.argv[1])
        for l in lines:
            print(l)
        print("workbook streams %r" % workbooks)


main()
