// AutoFilter and FilterColumn entry points of the C interface: each forwards to one
// IAutoFilter or IFilterColumn operation.
#include "handles.h"

using namespace quire::flat;

extern "C" {

// AutoFilter

int qrAutoFilterGetRefW(AutoFilterHandle autoFilter, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    // The four int pointers are IAutoFilter::getRef's out-parameters for the filtered range, and
    // its int result is returned.
    return asAutoFilter(autoFilter)->getRef(rowFirst, rowLast, colFirst, colLast);
}

// setRef takes the range in row-first, row-last, col-first, col-last order, the same order getRef
// fills.
void qrAutoFilterSetRefW(AutoFilterHandle autoFilter, int rowFirst, int rowLast, int colFirst, int colLast) {
    asAutoFilter(autoFilter)->setRef(rowFirst, rowLast, colFirst, colLast);
}

// colId goes to IAutoFilter::column, and the filter column comes back wrapped as a handle.
FilterColumnHandle qrAutoFilterColumnW(AutoFilterHandle autoFilter, int colId) {
    return toHandle(asAutoFilter(autoFilter)->column(colId));
}

int qrAutoFilterColumnSizeW(AutoFilterHandle autoFilter) { return asAutoFilter(autoFilter)->columnSize(); }

// This looks a column up by its position, where qrAutoFilterColumnW looks one up by colId.
FilterColumnHandle qrAutoFilterColumnByIndexW(AutoFilterHandle autoFilter, int index) {
    return toHandle(asAutoFilter(autoFilter)->columnByIndex(index));
}

int qrAutoFilterGetSortRangeW(AutoFilterHandle autoFilter, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return asAutoFilter(autoFilter)->getSortRange(rowFirst, rowLast, colFirst, colLast);
}

// descendingOut wraps the caller's int pointer so the interface can fill a bool through it.
// columnIndex is passed straight through.
int qrAutoFilterGetSortW(AutoFilterHandle autoFilter, int* columnIndex, int* descending) {
    BoolOut descendingOut(descending);
    return asAutoFilter(autoFilter)->getSort(columnIndex, descendingOut.get());
}

// descending is turned into a bool with isTrue, and columnIndex is passed unchanged.
int qrAutoFilterSetSortW(AutoFilterHandle autoFilter, int columnIndex, int descending) {
    return asAutoFilter(autoFilter)->setSort(columnIndex, isTrue(descending));
}

// FilterColumn

int qrFilterColumnIndexW(FilterColumnHandle filterColumn) { return asFilterColumn(filterColumn)->index(); }

// The filter type comes back as a plain int, with no conversion here.
int qrFilterColumnFilterTypeW(FilterColumnHandle filterColumn) { return asFilterColumn(filterColumn)->filterType(); }

int qrFilterColumnFilterSizeW(FilterColumnHandle filterColumn) { return asFilterColumn(filterColumn)->filterSize(); }

// index picks one of the filterSize values that addFilter collects.
const wchar_t* qrFilterColumnFilterW(FilterColumnHandle filterColumn, int index) {
    return asFilterColumn(filterColumn)->filter(index);
}

void qrFilterColumnAddFilterW(FilterColumnHandle filterColumn, const wchar_t* value) {
    asFilterColumn(filterColumn)->addFilter(value);
}

// Both bool out-parameters go through BoolOut so the caller can pass int pointers. value is a
// double pointer passed straight through.
int qrFilterColumnGetTop10W(FilterColumnHandle filterColumn, double* value, int* top, int* percent) {
    BoolOut topOut(top);
    BoolOut percentOut(percent);
    return asFilterColumn(filterColumn)->getTop10(value, topOut.get(), percentOut.get());
}

void qrFilterColumnSetTop10W(FilterColumnHandle filterColumn, double value, int top, int percent) {
    asFilterColumn(filterColumn)->setTop10(value, isTrue(top), isTrue(percent));
}

int qrFilterColumnGetCustomFilterW(FilterColumnHandle filterColumn, int* op1, const wchar_t** value1, int* op2,
                                   const wchar_t** value2, int* andOp) {
    // The operators go through locals and are stored only where the caller asked for them.
    int op1Value = 0;
    int op2Value = 0;
    BoolOut andOpOut(andOp);
    // The interface gets nullptr for any operator the caller did not ask for. Because the locals
    // start at 0, an operator the call leaves unwritten comes back to the caller as 0.
    const bool found = asFilterColumn(filterColumn)
                           ->getCustomFilter(op1 != nullptr ? &op1Value : nullptr, value1,
                                             op2 != nullptr ? &op2Value : nullptr, value2, andOpOut.get());
    if (op1 != nullptr) *op1 = op1Value;
    if (op2 != nullptr) *op2 = op2Value;
    // found is a bool, so the int result is 1 or 0.
    return found;
}

// andOp becomes the bool that joins the two conditions, and both operators go through as plain
// ints.
void qrFilterColumnSetCustomFilterExW(FilterColumnHandle filterColumn, int op1, const wchar_t* value1, int op2,
                                      const wchar_t* value2, int andOp) {
    asFilterColumn(filterColumn)->setCustomFilter(op1, value1, op2, value2, isTrue(andOp));
}

void qrFilterColumnSetCustomFilterW(FilterColumnHandle filterColumn, int op1, const wchar_t* value1) {
    // One condition: no second operator or value, joined by "or".
    asFilterColumn(filterColumn)->setCustomFilter(op1, value1, 0, nullptr, false);
}

// Forwards to IFilterColumn::clear with no arguments.
void qrFilterColumnClearW(FilterColumnHandle filterColumn) { asFilterColumn(filterColumn)->clear(); }

}  // extern "C"
