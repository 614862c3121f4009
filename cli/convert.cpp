// quire convert: a workbook into a new file of the kind its name's ending asks for, through the
// copy utilities; whatever the new file cannot hold is reported on stderr.
#include <cstdio>

#include "commands.h"
#include "copy/copier.h"
#include "copy/linked_functions.h"
#include "package.h"
#include "progress.h"
#include "text.h"
#include "workbook.h"

namespace quire::cli {

namespace {

// An output ending, the kind of book to create for it, and whether the new book is flagged as a
// template.
struct OutputKind {
    const char* ending;
    FileKind kind;
    bool isTemplate;
};

// The endings the command writes; macro-enabled ones are told apart by the library from the name.
const OutputKind kOutputKinds[] = {
    {".xls", FileKind::Binary, false},   {".xlt", FileKind::Binary, true},
    {".xlsx", FileKind::OpenXml, false}, {".xlsm", FileKind::OpenXml, false},
    {".xltx", FileKind::OpenXml, true},  {".xltm", FileKind::OpenXml, true},
};

// Matches the text after the last dot, ignoring case, so "Book.XLSX" gives .xlsx; a dot in a
// directory name, as in "out.d/book", gives nullptr because a '/' follows it.
const OutputKind* outputKind(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return nullptr;
    const std::string ending = asciiLower(path.substr(dot));
    for (const OutputKind& kind : kOutputKinds)
        if (ending == kind.ending) return &kind;
    return nullptr;
}

void warn(const std::string& text) { std::fprintf(stderr, "quire convert: %s\n", text.c_str()); }

}  // namespace

int runConvert(const Arguments& args, const Options& options) {
    // Options are rejected first; a lone "-" does not count as one.
    for (const std::string& arg : args)
        if (arg.size() > 1 && arg[0] == '-') return fail("convert", "unknown option " + arg, kExitUsage);
    if (args.size() != 2) return fail("convert", "expects IN OUT (see quire convert --help)", kExitUsage);
    const std::string& in = args[0];
    const std::string& out = args[1];
    // The ending is checked before the input is loaded, so a bad name is a usage error and no file
    // is read.
    const OutputKind* kind = outputKind(out);
    if (!kind)
        return fail("convert", out + ": the ending must be .xls, .xlt, .xlsx, .xlsm, .xltx or .xltm", kExitUsage);

    Workbook source;
    if (!source.load(in)) return fail("convert", in + ": " + source.error(), kExitFileError);
    Workbook dest;
    if (!dest.create(kind->kind)) return fail("convert", out + ": " + dest.error(), kExitFileError);
    // The template flag comes from the ending's table entry, independent of the source.
    qrBookSetTemplateW(dest.handle(), kind->isTemplate);

    const int sheets = qrBookSheetCountW(source.handle());
    Progress progress("converting " + in, options.quiet);
    // The copier reports labelled values as it goes; only "sheetIndex" is used, parsed as a number
    // and shown against the source's sheet count.
    const copy::Functions functions = copy::linkedFunctions();
    copy::Copier copier(functions, copy::Options(), source.handle(), dest.handle(),
                        [&](const char* label, const std::string& value) {
                            if (std::string(label) == "sheetIndex") progress.update(std::stoll(value), sheets);
                        });
    copier.copyBook();
    // Warnings are printed once the copy is done and before the save, so they appear even when
    // saving then fails.
    for (const std::string& text : copier.warnings().texts()) warn(text);
    // Only Open XML sources are checked for macros, by reading the package at `in` again.
    if (source.kind() == FileKind::OpenXml && packageTraits(in).hasMacros)
        warn("warning: the macro project of the source is not carried into the new file");
    // A book left with no sheets is a failure and is not saved.
    if (qrBookSheetCountW(dest.handle()) == 0)
        return fail("convert", in + ": no sheet could be copied: " + dest.message(), kExitFileError);
    // The path is turned into the library's wide form for the save.
    if (!qrBookSaveW(dest.handle(), fromUtf8(out).c_str()))
        return fail("convert", out + ": " + dest.message(), kExitFileError);
    return 0;
}

}  // namespace quire::cli
