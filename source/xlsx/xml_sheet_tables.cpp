// The tables of an Open XML sheet, listed from their own parts.
#include "common/text_codec.h"
#include "xlsx/cell_ref.h"
#include "xlsx/package_names.h"
#include "xlsx/parts.h"
#include "xlsx/relationships.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"

namespace quire {

// Lists the sheet's tables through its tableParts element. tableSize counts the relationship ids
// listed there. table() follows the id at an index through the sheet's relationships to the table
// part, resolving the target against the sheet's folder. It then reports the table's range, its
// header and totals row counts and its name. Both report through message(): tableSize clears it,
// and table() hands back its null default when a step throws.
template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::tableSize() {
    message().ok();
    const auto* parts = this->document().find_tableParts();
    return parts ? static_cast<int>(parts->size_tablePart()) : 0;
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                              int* headerRowCount, int* totalsRowCount) {
    return message().guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        const auto* parts = this->document().find_tableParts();
        if (!parts || index < 0 || static_cast<std::size_t>(index) >= parts->size_tablePart())
            throw qrerror("index is out of range");
        // Relationships are only asked for on a sheet bound into a book, so an unbound sheet is
        // reported the same way as a sheet without relationships.
        const Relationships* rels = isBound() ? sheetRelationships(false) : nullptr;
        if (!rels) throw qrerror("sheet relationships is not found");
        // A tablePart holds only a relationship id, and that relationship's target names the table
        // part to look up.
        const std::string target = rels->target(toUtf8(parts->get_tablePart(static_cast<std::size_t>(index)).get_id()));
        // Targets are relative to the sheet's folder ("../tables/table1.xml") or absolute.
        const std::string sheetFolder = package::partFolder(book_->sheetPath(indexInBook()));
        // An empty target, a part that is not found and a part that is not a table all end in the
        // same error below.
        auto* part = target.empty()
                         ? nullptr
                         : dynamic_cast<Table<Tag>*>(book_->findPart(package::resolveRelative(sheetFolder, target)));
        if (!part) throw qrerror("table is not found");
        const auto& table = part->document();

        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        // A ref that does not parse as a range is reported as a missing table, not as a range
        // error.
        if (!parseRangeRef(table.get_ref(), r1, r2, c1, c2)) throw qrerror("table is not found");
        if (rowFirst) *rowFirst = r1;
        if (rowLast) *rowLast = r2;
        if (colFirst) *colFirst = c1;
        if (colLast) *colLast = c2;
        // The attributes' defaults when the file leaves them out: one header row, no totals row.
        if (headerRowCount)
            *headerRowCount = table.isset_headerRowCount() ? static_cast<int>(table.get_headerRowCount()) : 1;
        if (totalsRowCount)
            *totalsRowCount = table.isset_totalsRowCount() ? static_cast<int>(table.get_totalsRowCount()) : 0;
        // The name falls back to displayName when name is absent. The text lives in stringResult_,
        // so the pointer returned holds only until the next call that fills it.
        const std::wstring& name = table.isset_name() ? table.get_name() : table.get_displayName();
        stringResult_ = name;
        return stringResult_.c_str();
    });
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
