/*
 * Implements a sheet's autofilter API on the sheet document's autoFilter element, which each call
 * looks up again through the sheet. The element's ref gives the filtered rectangle. Filter columns
 * are child elements keyed by a colId counted from the ref's first column, kept in ascending colId
 * order, and each has one cached wrapper object in columns_. Failures are thrown as qrerror inside
 * message().guard, which is handed the value each call returns on failure. The sort state is
 * written under the autoFilter element over the rows below the header row.
 */
#include "xlsx/xml_auto_filter.h"

#include "common/qrerror.h"
#include "common/sheet_limits.h"
#include "xlsx/cell_ref.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"

namespace quire {

namespace {

// Each bound is copied only to an out-pointer the caller supplied, so a null pointer skips that
// bound.
void writeBounds(int rowFirst, int rowLast, int colFirst, int colLast, int* r1, int* r2, int* c1, int* c2) {
    if (r1) *r1 = rowFirst;
    if (r2) *r2 = rowLast;
    if (c1) *c1 = colFirst;
    if (c2) *c2 = colLast;
}

// The rows below the header row: a ref of the header alone sorts no rows but still names
// the first row after it.
int firstDataRow(int rowFirst) { return rowFirst < kOpenXmlSheet.lastRow ? rowFirst + 1 : rowFirst; }

}  // namespace

template <class TCHAR, class Tag>
XMLAutoFilterT<TCHAR, Tag>::XMLAutoFilterT(Sheet& sheet) : sheet_(sheet) {}

template <class TCHAR, class Tag>
XMLAutoFilterT<TCHAR, Tag>::~XMLAutoFilterT() = default;

template <class TCHAR, class Tag>
BookMessage& XMLAutoFilterT<TCHAR, Tag>::message() {
    // A sheet with no book reports to the filter's own unboundMessage_, so every call still has a
    // message object to write to.
    return sheet_.book() ? sheet_.book()->message() : unboundMessage_;
}

template <class TCHAR, class Tag>
typename XMLAutoFilterT<TCHAR, Tag>::AutoFilter* XMLAutoFilterT<TCHAR, Tag>::find() const {
    // The find_ accessor only looks the element up and gives null when the sheet has none;
    // element() is what the setters use to get or make it.
    return sheet_.document().find_autoFilter();
}

template <class TCHAR, class Tag>
typename XMLAutoFilterT<TCHAR, Tag>::AutoFilter& XMLAutoFilterT<TCHAR, Tag>::element() {
    return sheet_.document().get_autoFilter();
}

template <class TCHAR, class Tag>
typename XMLAutoFilterT<TCHAR, Tag>::FilterColumn* XMLAutoFilterT<TCHAR, Tag>::findColumn(int colId) const {
    const AutoFilter* filter = find();
    // The loop ends at once when there is no filter element. When a damaged file repeats a colId,
    // the first match wins.
    for (std::size_t i = 0; filter && i < filter->size_filterColumn(); ++i) {
        FilterColumn& column = filter->get_filterColumn(i);
        if (static_cast<int>(column.get_colId()) == colId) return &column;
    }
    return nullptr;
}

template <class TCHAR, class Tag>
typename XMLAutoFilterT<TCHAR, Tag>::FilterColumn& XMLAutoFilterT<TCHAR, Tag>::columnElement(int colId) {
    // An existing element is reused, so repeated calls with the same colId add nothing.
    if (FilterColumn* found = findColumn(colId)) return *found;
    AutoFilter& filter = element();
    std::size_t at = 0;
    while (at < filter.size_filterColumn() && static_cast<int>(filter.get_filterColumn(at).get_colId()) < colId) ++at;
    FilterColumn& column = filter.insert_filterColumn(at);
    column.set_colId(static_cast<std::uint32_t>(colId));
    return column;
}

template <class TCHAR, class Tag>
void XMLAutoFilterT<TCHAR, Tag>::removeColumn(int colId) {
    AutoFilter* filter = find();
    // Walks from the end so that deleting entry i leaves the positions still to be visited
    // unchanged, and every element with this colId is removed, duplicates included.
    for (std::size_t i = filter ? filter->size_filterColumn() : 0; i-- > 0;)
        if (static_cast<int>(filter->get_filterColumn(i).get_colId()) == colId) filter->delete_filterColumn(i);
}

template <class TCHAR, class Tag>
typename XMLAutoFilterT<TCHAR, Tag>::Column& XMLAutoFilterT<TCHAR, Tag>::columnObject(int colId) {
    // operator[] makes an empty slot on first use. The object is made once and owned by the map
    // through unique_ptr, so its address stays the same for later calls.
    std::unique_ptr<Column>& slot = columns_[colId];
    if (!slot) slot = std::make_unique<Column>(*this, colId);
    return *slot;
}

template <class TCHAR, class Tag>
void XMLAutoFilterT<TCHAR, Tag>::parsedRef(int& rowFirst, int& rowLast, int& colFirst, int& colLast) const {
    const AutoFilter* filter = find();
    // A missing element and a missing ref give the same message.
    if (!filter || !filter->isset_ref()) throw qrerror("ref is not found");
    if (!parseRangeRef(filter->get_ref(), rowFirst, rowLast, colFirst, colLast))
        throw qrerror("ref has unrecognized format");
}

template <class TCHAR, class Tag>
bool XMLAutoFilterT<TCHAR, Tag>::getRef(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    // The bounds are copied out only after the ref parsed, so a failed call leaves the caller's
    // variables as they were.
    return message().guard(false, [&] {
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        parsedRef(r1, r2, c1, c2);
        writeBounds(r1, r2, c1, c2, rowFirst, rowLast, colFirst, colLast);
        return true;
    });
}

template <class TCHAR, class Tag>
void XMLAutoFilterT<TCHAR, Tag>::setRef(int rowFirst, int rowLast, int colFirst, int colLast) {
    message().guardVoid([&] {
        // Every bound is checked before anything is written, so a rejected call leaves any
        // existing ref untouched. element() then makes the autoFilter element if the sheet had
        // none.
        kOpenXmlSheet.checkRow(rowFirst, "rowFirst");
        kOpenXmlSheet.checkRow(rowLast, "rowLast");
        kOpenXmlSheet.checkCol(colFirst, "colFirst");
        kOpenXmlSheet.checkCol(colLast, "colLast");
        if (rowLast < rowFirst) throw qrerror("ref.rowLast < ref.rowFirst");
        if (colLast < colFirst) throw qrerror("ref.colLast < ref.colFirst");
        element().set_ref(rangeRef(rowFirst, rowLast, colFirst, colLast));
    });
}

template <class TCHAR, class Tag>
IFilterColumnT<TCHAR>* XMLAutoFilterT<TCHAR, Tag>::column(int colId) {
    return message().guard(static_cast<IFilterColumnT<TCHAR>*>(nullptr), [&]() -> IFilterColumnT<TCHAR>* {
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        parsedRef(r1, r2, c1, c2);
        if (c2 < c1) throw qrerror("ref.colLast < ref.colFirst");
        // colId is counted from the ref's first column. A ref whose columns run from 2 to 5
        // accepts colIds 0 to 3.
        if (colId < 0 || colId > c2 - c1) throw qrerror("colId is out of range");
        columnElement(colId);
        // Looking the column up again confirms it sits in the document before its wrapper object
        // is handed out.
        if (!findColumn(colId)) throw qrerror("can't create XMLFilterColumnT()");
        return &columnObject(colId);
    });
}

template <class TCHAR, class Tag>
int XMLAutoFilterT<TCHAR, Tag>::columnSize() {
    // Counts filterColumn elements in the document, not cached wrapper objects; a sheet without an
    // autofilter gives 0.
    return message().guard(0, [&] {
        const AutoFilter* filter = find();
        return filter ? static_cast<int>(filter->size_filterColumn()) : 0;
    });
}

template <class TCHAR, class Tag>
IFilterColumnT<TCHAR>* XMLAutoFilterT<TCHAR, Tag>::columnByIndex(int index) {
    return message().guard(static_cast<IFilterColumnT<TCHAR>*>(nullptr), [&]() -> IFilterColumnT<TCHAR>* {
        const AutoFilter* filter = find();
        // index is a position in the element list, not a colId. The list is sorted only when
        // columnElement made its entries.
        if (!filter || index < 0 || static_cast<std::size_t>(index) >= filter->size_filterColumn())
            throw qrerror("index is out of range");
        // Two elements of one colId (a damaged file) give the object of that colId twice.
        return &columnObject(static_cast<int>(filter->get_filterColumn(static_cast<std::size_t>(index)).get_colId()));
    });
}

template <class TCHAR, class Tag>
bool XMLAutoFilterT<TCHAR, Tag>::getSortRange(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return message().guard(false, [&] {
        const AutoFilter* filter = find();
        // A sort state is looked for only under the autoFilter element. If none is there, or it
        // has no ref, the call fails with "sort state is not found".
        const auto* sort = filter ? filter->find_sortState() : nullptr;
        if (!sort || !sort->isset_ref()) throw qrerror("sort state is not found");
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        if (!parseRangeRef(sort->get_ref(), r1, r2, c1, c2)) throw qrerror("ref has unrecognized format");
        writeBounds(r1, r2, c1, c2, rowFirst, rowLast, colFirst, colLast);
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLAutoFilterT<TCHAR, Tag>::getSort(int* columnIndex, bool* descending) {
    return message().guard(false, [&] {
        const AutoFilter* filter = find();
        const auto* sort = filter ? filter->find_sortState() : nullptr;
        if (!sort || sort->size_sortCondition() == 0) throw qrerror("sort state is not found");
        // Only the first sort condition is reported; any further conditions are not read.
        const auto& condition = sort->get_sortCondition(0);
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        if (!parseRangeRef(condition.get_ref(), r1, r2, c1, c2)) throw qrerror("ref has unrecognized format");
        // Counted from the autofilter's first column, as setSort takes it; from the sort
        // range's own first column when the autofilter has no ref.
        int fr1 = 0, fr2 = 0, first = 0, fc2 = 0;
        // The base column comes from the autofilter's ref, then from the sort state's own ref, and
        // finally from the condition's own column, which makes the index 0.
        if (!filter->isset_ref() || !parseRangeRef(filter->get_ref(), fr1, fr2, first, fc2)) {
            if (!parseRangeRef(sort->get_ref(), fr1, fr2, first, fc2)) first = c1;
        }
        // For an autofilter over columns 1 to 4 and a condition on column 3, the index is 2.
        if (columnIndex) *columnIndex = c1 - first;
        if (descending) *descending = condition.get_descending();
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLAutoFilterT<TCHAR, Tag>::setSort(int columnIndex, bool descending) {
    return message().guard(false, [&] {
        const AutoFilter* filter = find();
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        // A sort needs a parsable autofilter ref, because the sorted rows and columns are derived
        // from it.
        if (!filter || !filter->isset_ref() || !parseRangeRef(filter->get_ref(), r1, r2, c1, c2))
            throw qrerror("AutoFilter ref is not specified");
        if (c2 < c1) throw qrerror("ref.colLast < ref.colFirst");
        if (columnIndex < 0 || columnIndex > c2 - c1) throw qrerror("columnIndex is out of range");
        // The header row is left out. A ref over rows 0 to 10 sorts rows 1 to 10, and a one-row
        // ref over row 0 gives first 1, with last clamped to 1 below. A header on the sheet's last
        // row sorts that row itself.
        const int first = firstDataRow(r1);
        const int last = r2 < first ? first : r2;
        auto& sort = element().get_sortState();
        // The sort state is reset before one condition is appended, so no condition from an
        // earlier sort is carried over.
        sort.reset();
        sort.set_ref(rangeRef(first, last, c1, c2));
        auto& condition = sort.append_sortCondition();
        // descending is written only when true, so an ascending sort leaves the attribute absent.
        if (descending) condition.set_descending(true);
        // The condition covers the single column c1 + columnIndex over the same rows as the sort
        // ref.
        condition.set_ref(rangeRef(first, last, c1 + columnIndex, c1 + columnIndex));
        return true;
    });
}

// Only these two TCHAR/Tag pairs are compiled from these definitions.
template class XMLAutoFilterT<wchar_t, excelNormal_tag>;
template class XMLAutoFilterT<wchar_t, excelStrict_tag>;

}  // namespace quire
