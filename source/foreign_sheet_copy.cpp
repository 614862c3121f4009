// The copy behind insertSheet with a sheet of the other kind of book: the copy utilities, on the
// entry points this library links.
#include "foreign_sheet_copy.h"

#include "api/foreign_sheet_copy.h"
#include "api/handles.h"
#include "copy/copier.h"
#include "copy/linked_functions.h"

namespace quire {

namespace {

std::string copyThroughEntryPoints(ISheet& source, IBook& destBook, ISheet& dest) {
    static const copy::Functions functions = copy::linkedFunctions();
    copy::Copier copier(functions, copy::Options(), flat::toHandle(source.ownerBook()), flat::toHandle(&destBook));
    copier.copySheet(flat::toHandle(&source), flat::toHandle(&dest));
    return copier.warnings().summary();
}

}  // namespace

void installSheetCopy() noexcept { installForeignSheetCopy(&copyThroughEntryPoints); }

}  // namespace quire
