#!/usr/bin/env python3
"""Writes the forwarding checks that follow from the entry points' naming rule.

Usage: make_rule_checks.py OUTPUT QUIRE_H ENTRY_POINTS HAND_TEST HEADER...

The rule: `qr<Family><Operation>W` calls the operation `<operation>` (first letter lower-case) of
its handle's interface exactly once, with the caller's other arguments in order. Int flags become
bool (any non-zero value is true), handles become the objects, boolean out-parameters come back
through int* as 0 or 1, results come back (bool as 0 or 1, objects as handles).

Each entry point either follows the rule and gets three generated calls (arguments as given,
then flipped flags with false/null results, then every out-parameter left out), or is named in a
BEYOND_RULE row of HAND_TEST. Anything else stops the build: an entry point of the list that the
header lacks, a family or operation that does not exist, or parameters that differ.
"""
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from make_recording_mocks import read_interfaces, split_params  # noqa: E402

FAMILIES = ["Book", "Sheet", "Format", "Font", "AutoFilter", "FilterColumn"]
HANDLE_VARIABLES = {f: f[0].lower() + f[1:] for f in FAMILIES}  # the test's handle of each family
PROTOTYPE_RE = re.compile(r"QUIRE_API\s+([^;()]*?)\s*\b(qr\w+)\s*\(([^)]*)\)\s*;")
SAME = {"void", "int", "double", "unsigned", "const char*", "const wchar_t*", "int*", "double*",
        "unsigned*", "const char**", "const wchar_t**"}
INPUT_TEXT = {"const wchar_t*", "const char*"}
LABELS = {"Book": "B", "Sheet": "S", "Format": "F", "Font": "T", "AutoFilter": "A",
          "FilterColumn": "C"}  # the labels of the test's doubles
OUT_VALUES = {"int": "kOutInt + {i}", "double": "kOutDouble", "unsigned": "kOutUnsigned",
              "const char*": "kOutBytes", "const wchar_t*": "outText({i})"}  # at position i
RESULTS = {"int": "kResultInt", "double": "kResultDouble", "const wchar_t*": "kResultText",
           "const char*": "kResultNarrowText"}


def norm(ctype):
    return re.sub(r"\s*\*", "*", " ".join(ctype.split()))


def handle_family(ctype):
    """The family of a handle type (or of a pointer to one); None for other types."""
    base = ctype.rstrip("*")
    return base[:-len("Handle")] if base.endswith("Handle") and base[:-6] in FAMILIES else None


def corresponds(c, op):
    """How a C type crosses to the operation's type under the rule; None when it does not."""
    if c in SAME and c.replace("wchar_t", "TCHAR") == op:
        return "same"
    if (c, op) in (("int", "bool"), ("int*", "bool*")):
        return "flag"
    family = handle_family(c)
    if family and op == f"I{family}T<TCHAR>*" + "*" * c.count("*"):
        return "handle"
    return None


def rule_checks(name, ret, params, op_ret, op_params):
    """Rows {entry point, flipped, call, log line, outcome} for one entry point: arguments as
    given; flags flipped with false and null results; out-parameters left out (if it has any)."""
    rows = []
    for variant in ("given", "flipped", "left out"):
        flipped, left_out = variant == "flipped", variant == "left out"
        setup, args, logged, outs, expected, flags = [], [], [], [], [], 0
        for k, (ctype, _) in enumerate(params, 1):
            kind, family = corresponds(ctype, op_params[k - 1][0]), handle_family(ctype)
            if ctype.endswith("*") and ctype not in INPUT_TEXT:  # an out-parameter
                if left_out:
                    args.append("nullptr")
                    logged.append("null")
                    continue
                base = ctype[:-1]
                if family:  # starts as the other of the two handles it must come back as
                    start = HANDLE_VARIABLES[family] if flipped else "nullptr"
                    expected.append(f"{base}{{}}" if flipped else HANDLE_VARIABLES[family])
                else:
                    start = "nullptr" if "*" in base else "12345"
                    truth = ((k - 1) % 2 == 0) != flipped  # see outBool
                    expected.append(str(int(truth)) if kind == "flag" else
                                    OUT_VALUES[base].format(i=k - 1))
                setup.append(f"{base} o{k} = {start};")
                args.append(f"&o{k}")
                logged.append("out")
                outs.append(f"o{k}")
            elif kind == "flag":  # alternately true and false, the other way round when flipped
                truth = (flags % 2 == 0) != flipped
                flags += 1
                args.append(("5" if flipped else "-1") if truth else "0")
                logged.append("true" if truth else "false")
            elif family:
                args.append("nullptr" if flipped else HANDLE_VARIABLES[family])
                logged.append("null" if flipped else LABELS[family])
            elif ctype in INPUT_TEXT:
                prefix = "L" if "wchar_t" in ctype else ""
                text = ("w" if prefix else "n") + str(k)
                args.append("nullptr" if flipped else f'{prefix}"{text}"')
                logged.append("null" if flipped else f"{prefix}'{text}'")
            elif ctype == "double":
                value = -(k + 0.5) if flipped else k + 0.5
                args.append(f"{value:g}")
                logged.append(f"{value:g}d")
            elif ctype == "unsigned":
                args.append(f"{1000 + k if flipped else k + 1}u")
                logged.append(args[-1])
            else:  # int
                args.append(str(-(k + 1) if flipped else k + 1))
                logged.append(args[-1])
        call = f"{name}({', '.join([HANDLE_VARIABLES[family_of(name)]] + args)})"
        if ret == "void":
            body = f"{call}; return outcome({', '.join(outs)});"
        else:
            body = f"const auto r = {call}; return outcome({', '.join(['r'] + outs)});"
            family = handle_family(ret)
            if op_ret == "bool":
                expected.insert(0, "0" if flipped else "1")
            elif family:
                expected.insert(0, f"{ret}{{}}" if flipped else HANDLE_VARIABLES[family])
            else:
                expected.insert(0, RESULTS[ret])
        lambda_ = "[] { " + " ".join(setup + [body]) + " }"
        log = f"{op_name(name)}({','.join(logged)})"
        rows.append(f'    {{"{name}", {str(flipped).lower()}, {lambda_},\n'
                    f'     "{log}", outcome({", ".join(expected)})}},')
        if flipped and not outs:
            break
    return rows


def family_of(name):
    return max((f for f in FAMILIES if name.startswith("qr" + f)), key=len, default=None)


def op_name(name):
    rest = name[len("qr" + family_of(name)):-1]
    return rest[:1].lower() + rest[1:]


def main():
    output, quire_h, entry_points, hand_test, headers = sys.argv[1:5] + [sys.argv[5:]]
    with open(quire_h) as f:
        header = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
    prototypes = {name: (norm(ret), [(norm(t), n) for t, n in
                                     split_params("" if params.strip() == "void" else params)])
                  for ret, name, params in PROTOTYPE_RE.findall(header)}
    with open(entry_points) as f:
        listed = [line.strip() for line in f if line.startswith("qr")]
    with open(hand_test) as f:
        by_hand = set(re.findall(r"BEYOND_RULE\(\s*(qr\w+W)\s*\(", f.read()))
    interfaces = {name: {op: (norm(ret), [(norm(t), n) for t, n in params])
                         for ret, op, params, _ in methods}
                  for name, methods in read_interfaces(headers)}

    errors = [f"{name}: declared in {quire_h} but not listed in {entry_points}"
              for name in prototypes if name not in listed]
    rows, checked = [], 0
    for name in listed:
        if name not in prototypes:
            errors.append(f"{name}: listed as an entry point but not declared in {quire_h}")
            continue
        ret, params = prototypes[name]
        family = family_of(name)
        if family is None:
            if not name.startswith("qrCreate") or params:
                errors.append(f"{name}: no family (Book, Sheet, Format, ...) in the name")
            continue  # a factory: nothing to forward to
        if not params or params[0][0] != family + "Handle":
            errors.append(f"{name}: the first parameter is not a {family}Handle")
            continue
        if name in by_hand:
            continue
        operations = interfaces.get("I" + family, {})
        op = op_name(name)
        if op not in operations:
            errors.append(f"{name}: I{family}T has no operation {op}(); an entry point that calls "
                          f"another operation needs a BEYOND_RULE row in {hand_test}")
            continue
        op_ret, op_params = operations[op]
        given = params[1:]
        if (len(given) != len(op_params) or corresponds(ret, op_ret) is None
                or any(corresponds(c, o) is None for (c, _), (o, _) in zip(given, op_params))):
            errors.append(f"{name}({', '.join(t for t, _ in given)}) -> {ret} does not match "
                          f"{op}({', '.join(t for t, _ in op_params)}) -> {op_ret} one to one; "
                          f"it needs a BEYOND_RULE row in {hand_test}")
            continue
        rows += rule_checks(name, ret, given, op_ret, op_params)
        checked += 1
    if errors:
        sys.exit("make_rule_checks.py:\n  " + "\n  ".join(errors))

    with open(output, "w") as f:
        f.write("// Generated by make_rule_checks.py from quire.h and the interface headers; "
                "do not edit.\n"
                f"// {checked} entry points follow the rule; {len(by_hand)} are checked by hand.\n"
                "const RuleCheck kRuleChecks[] = {\n" + "\n".join(rows) + "\n};\n")
    print(f"Forwarding rule checks: {checked} entry points by the rule, {len(by_hand)} by hand")


if __name__ == "__main__":
    main()
