/*
 * Keeps every help text once, in a table of commands plus two shared paragraphs, and renders it
 * three ways: the general usage with one summary line per command, the usage and options of one
 * command, and a roff manual page. Lookup by command name walks the same table. The table is a
 * function-local static built on the first call and returned by reference, so pointers handed out
 * by findCommandHelp stay valid for the program's life. Text that goes into the man page passes
 * through roff() first so backslashes, hyphens and leading dots print as written.
 */
#include "help.h"

namespace quire::cli {

namespace {

// Shown by printOverview and as the man page's DESCRIPTION.
const char* const kGeneral =
    "quire reads and writes spreadsheet files: legacy binary workbooks (.xls) and Office Open XML "
    "packages (.xlsx, .xlsm, .xltx, .xltm). The kind of an input file is found from its content, not "
    "from its name.";

// Matches kExitFileError and kExitUsage in commands.h; shown in the overview and the man page.
const char* const kExitStatus =
    "0 when the work is done; 1 when a file could not be read or written (the library's message "
    "follows the file name on stderr); 2 for a usage error.";

}  // namespace

const std::vector<CommandHelp>& commandHelp() {
    // The order here is the order commands are listed in the overview and the man page.
    static const std::vector<CommandHelp> commands = {
        {"info", "info FILE", "describe a workbook",
         "Prints the kind of file (binary BIFF8 or BIFF5, Open XML workbook, template, macro-enabled), "
         "then each sheet with its type, visibility and used range, and the numbers of formats, fonts, "
         "pictures, defined names and merged ranges.",
         {}},
        {"cat", "cat FILE [--sheet NAME|NUMBER] [--range A1:D10] [--format csv|tsv|json] [--formulas]",
         "print the cells of a sheet",
         "Prints the cells of one sheet, a row a line: RFC 4180 CSV (the default), TSV, or JSON lines (one "
         "array a row). Numbers are printed in the shortest form that reads back as the same value; cells "
         "whose format is a date print as ISO 8601 dates and times; booleans as TRUE and FALSE; errors as "
         "their codes (#DIV/0!). Formula cells print their last computed value.",
         {{"--sheet NAME|NUMBER", "the sheet by name, or by number counting from 1 (default: the first)"},
          {"--range A1:D10", "only these cells (default: from A1 to the last used row and column)"},
          {"--format csv|tsv|json", "the output format (default: csv)"},
          {"--formulas", "print formula cells as their formula text after \"=\" instead of their value"}}},
        {"convert", "convert IN OUT", "convert a workbook to another kind",
         "Writes the workbook IN as a new file OUT of the kind OUT's ending asks for: .xls or .xlt (binary "
         "workbook or template), .xlsx, .xlsm, .xltx or .xltm (Open XML). Every sheet is copied with its cells, "
         "formulas, formats, merged ranges, row and column sizes, page settings, names, pictures and comments. "
         "What the new file cannot hold (rows past 65,536 or columns past 256 in a binary file, formulas with "
         "functions the binary format lacks, which keep their last result) is counted on stderr as warnings; "
         "macro projects are not carried.",
         {}},
        {"check", "check FILE...", "load workbooks, read every cell and save them to memory",
         "Loads each file, reads every cell of every sheet and saves the book to memory, printing \"FILE: ok\" "
         "(unless --quiet) or the file's name and the library's message on stderr. Exits with 0 when all of "
         "that works for every file, or with 1: for scripts that sort good files from bad.",
         {}},
    };
    return commands;
}

// Exact, case-sensitive match on the name; nullptr when no command has it.
const CommandHelp* findCommandHelp(const std::string& name) {
    for (const CommandHelp& help : commandHelp())
        if (name == help.name) return &help;
    return nullptr;
}

void printOverview(std::FILE* out) {
    std::fprintf(out, "usage: quire [--quiet] COMMAND [ARGUMENTS]\n\n%s\n\ncommands:\n", kGeneral);
    // %-7s pads names to seven columns, the length of "convert", so the summaries line up.
    for (const CommandHelp& help : commandHelp()) std::fprintf(out, "  %-7s %s\n", help.name, help.summary);
    std::fprintf(out,
                 "\noptions:\n  --quiet  no progress line on stderr\n  --help   this text; "
                 "`quire COMMAND --help` describes a command\n\nexit status: %s\n",
                 kExitStatus);
}

void printCommandHelp(const CommandHelp& help, std::FILE* out) {
    std::fprintf(out, "usage: quire %s\n\n%s\n", help.synopsis, help.description);
    if (!help.options.empty()) {
        std::fprintf(out, "\noptions:\n");
        // %-24s pads each option's spelling; the longest, "--format csv|tsv|json", is 22
        // characters, so descriptions stay in one column.
        for (const auto& option : help.options) std::fprintf(out, "  %-24s %s\n", option.first, option.second);
    }
}

namespace {

// roff treats a leading dot or quote as a request and a backslash as an escape.
std::string roff(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // roff prints \e as a backslash and \- as a plain minus, which keeps option dashes as
        // typed.
        if (*p == '\\') out += "\\e";
        else if (*p == '-') out += "\\-";
        else out += *p;
    }
    // \& is a zero-width character that stops roff reading a leading dot or quote as a request;
    // only the start of the text is checked, and none of the texts here contain line breaks.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

void printManPage(std::FILE* out) {
    std::fprintf(out, ".TH QUIRE 1\n.SH NAME\nquire \\- read, describe, convert and check spreadsheet files\n");
    std::fprintf(out, ".SH SYNOPSIS\n");
    for (const CommandHelp& help : commandHelp())
        std::fprintf(out, ".B quire\n[\\-\\-quiet] %s\n.br\n", roff(help.synopsis).c_str());
    std::fprintf(out, ".SH DESCRIPTION\n%s\n.SH COMMANDS\n", roff(kGeneral).c_str());
    for (const CommandHelp& help : commandHelp()) {
        // .TP makes a tagged paragraph: the command's name in bold as the tag, its description
        // indented below.
        std::fprintf(out, ".TP\n.B %s\n%s\n", help.name, roff(help.description).c_str());
        for (const auto& option : help.options)
            std::fprintf(out, ".RS\n.TP\n.B %s\n%s\n.RE\n", roff(option.first).c_str(), roff(option.second).c_str());
    }
    std::fprintf(out, ".SH OPTIONS\n.TP\n.B \\-\\-quiet\nno progress line on stderr\n.TP\n.B \\-\\-help\n"
                      "the usage; after a command, that command's\n");
    std::fprintf(out, ".SH EXIT STATUS\n%s\n", roff(kExitStatus).c_str());
}

}  // namespace quire::cli
