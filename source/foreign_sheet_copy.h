#pragma once
// The copy utilities as the copy behind insertSheet with a sheet of the other kind of book.

namespace quire {

void installSheetCopy() noexcept;

}  // namespace quire
