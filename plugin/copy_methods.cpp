// The copy utilities' host methods: their arguments and entry points are checked before anything
// is written, then the copy component does the work through the function table. What the
// destination could not take (cells past its last row or column, formulas or strings it refused)
// is written to the debug log and raised as a "RuntimeException" whose message lists the counts,
// each line beginning "warning: ", once the copy has finished: the host has no other way to learn
// it, and the copied content stays in the destination.
#include "copy_methods.h"

#include <climits>
#include <string>

#include "class_registration.h"
#include "copy/copier.h"
#include "copy_options.h"
#include "glue.h"

namespace quire_plugin {

namespace {
// The book of a sheet instance's owner, or null.
BookHandle bookOfSheet(REALobject sheet) { return bookHandleOf(ownerBookOf(sheet)); }

// The checks shared by the sheet and row copies onto a sheet or into a book.
bool checkSheetCopy(REALobject self, BookHandle destBook) {
    if (!QR_NEED(qrSheetRemoveFilterW) || !requireHandle(sheetOf(self))) return false;
    if (!requireArgument(bookOfSheet(self), "sbook", "Book is nil")) return false;
    return requireArgument(destBook, "dbook", "Book is nil");
}

quire::copy::Functions copyFunctions() {
    quire::copy::Functions table;
#define QR_COPY_ENTRY(name, need) table.name = functions().name;
#include "copy/copy_entry_points.def"
#undef QR_COPY_ENTRY
    return table;
}

// Every entry the copy cannot do without, before anything is written.
bool checkCopyEntries(const quire::copy::Functions& table, quire::copy::CopyKind kind) {
    const char* missing = quire::copy::firstMissingEntry(table, kind);
    return missing == nullptr || requireEntry(false, missing);
}

// The switches of a QrCopyOptionsKit, or all on without one.
quire::copy::Options copyOptions(REALobject options) {
    quire::copy::Options result;
    if (!options) return result;
    const CopyOptions* record = instanceData<CopyOptionsData>(options, copyOptionsClass())->options;
    if (!record) return result;
    result.copyPicture = record->copyPicture;
    result.copyMerge = record->copyMerge;
    result.copyNamedRanges = record->copyNamedRanges;
    result.copyPrintArea = record->copyPrintArea;
    result.copyPrintRepeat = record->copyPrintRepeat;
    result.copyPrintFit = record->copyPrintFit;
    result.copyHorPageBreak = record->copyHorPageBreak;
    result.copyComments = record->copyComments;
    result.copyFormat = record->copyFormat;
    result.copyRowHidden = record->copyRowHidden;
    result.copyColHidden = record->copyColHidden;
    return result;
}

quire::copy::Trace debugTrace() {
    if (!debugging()) return {};
    return [](const char* label, const std::string& value) {
        if (value.empty()) debugLine(label);
        else debugLine(label, value.c_str());
    };
}

// Tells the host what did not fit into the destination.
void reportWarnings(const quire::copy::Warnings& warnings) {
    if (warnings.empty()) return;
    if (debugging())
        for (const std::string& line : warnings.texts()) debugLine("copy", line.c_str());
    raiseHostException("RuntimeException", warnings.summary().c_str());
}

// A host row number as a library one; numbers no sheet has become -1, which copies nothing.
int rowNumber(RBInteger row) { return row >= 0 && row <= INT_MAX ? static_cast<int>(row) : -1; }

void copySheet(REALobject self, BookHandle destBook, SheetHandle destSheet, REALobject options) {
    const auto table = copyFunctions();
    if (!checkCopyEntries(table, quire::copy::CopyKind::Sheet)) return;
    quire::copy::Copier copier(table, copyOptions(options), bookOfSheet(self), destBook, debugTrace());
    copier.copySheet(sheetOf(self), destSheet);
    reportWarnings(copier.warnings());
}
}  // namespace

void bookCopyContent(REALobject self, REALobject dest, REALobject options) {
    if (!requireArgument(dest, "dest", "Dest book is nil")) return;
    if (!requireHandle(bookHandleOf(self))) return;
    if (!requireArgument(bookHandleOf(dest), "md->handle", "Dest book is nil")) return;
    const auto table = copyFunctions();
    if (!checkCopyEntries(table, quire::copy::CopyKind::Book)) return;
    quire::copy::Copier copier(table, copyOptions(options), bookHandleOf(self), bookHandleOf(dest), debugTrace());
    copier.copyBook();
    reportWarnings(copier.warnings());
}

void sheetCopySheetToBook(REALobject self, REALobject dest, REALobject options) {
    if (!requireArgument(dest, "destBook", "destBook is nil")) return;
    if (!checkSheetCopy(self, bookHandleOf(dest))) return;
    copySheet(self, bookHandleOf(dest), nullptr, options);
}

void sheetCopySheetToSheet(REALobject self, REALobject dest, REALobject options) {
    if (!requireArgument(dest, "destSheet", "destSheet is nil")) return;
    if (!checkSheetCopy(self, bookOfSheet(dest))) return;
    copySheet(self, bookOfSheet(dest), sheetOf(dest), options);
}

void sheetCopyRow(REALobject self, REALobject dest, RBInteger sourceRow, RBInteger destRow, REALobject options) {
    if (!requireArgument(dest, "destSheet", "destSheet is nil")) return;
    if (!checkSheetCopy(self, bookOfSheet(dest))) return;
    const auto table = copyFunctions();
    if (!checkCopyEntries(table, quire::copy::CopyKind::Row)) return;
    quire::copy::Copier copier(table, copyOptions(options), bookOfSheet(self), bookOfSheet(dest), debugTrace());
    copier.copyRow(sheetOf(self), rowNumber(sourceRow), sheetOf(dest), rowNumber(destRow), true);
    reportWarnings(copier.warnings());
}

}  // namespace quire_plugin
