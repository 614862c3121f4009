/*
 * Gives one column of a sheet's auto filter, named by colId_, an interface of typed filters,
 * reaching the column through owner_. Readers look the column up with find and report a missing
 * filter kind through the book's message; writers get the column with element, first remove
 * whatever filter kind it held so one kind remains, then build the new one. Interface operator
 * numbers map to the file's operator values through one table in both directions. Returned strings
 * live in text_ and secondText_ and are overwritten by the next call that fills them.
 */
#include "xlsx/xml_filter_column.h"

#include "api/enums.h"
#include "common/qrerror.h"
#include "xlsx/xml_auto_filter.h"

namespace quire {

namespace {

// The operator table uses the transitional values for both flavours, so the Strict values must be
// equal; this check covers three of the six.
static_assert(static_cast<int>(sheet::ST_FilterOperator_greaterThan) ==
                      static_cast<int>(strict::ST_FilterOperator_greaterThan) &&
                  static_cast<int>(sheet::ST_FilterOperator_notEqual) ==
                      static_cast<int>(strict::ST_FilterOperator_notEqual) &&
                  static_cast<int>(sheet::ST_FilterOperator_lessThanOrEqual) ==
                      static_cast<int>(strict::ST_FilterOperator_lessThanOrEqual),
              "filter operators differ between flavours");

// setTop10 refuses any count or percentage outside 1 to 500.
constexpr double kTop10Min = 1, kTop10Max = 500;

// The interface's operators in their order, as the file's operator values.
constexpr int kFileOperators[] = {
    sheet::ST_FilterOperator_equal,        sheet::ST_FilterOperator_greaterThan,
    sheet::ST_FilterOperator_greaterThanOrEqual, sheet::ST_FilterOperator_lessThan,
    sheet::ST_FilterOperator_lessThanOrEqual,    sheet::ST_FilterOperator_notEqual,
};
// Six operators, so valid interface values run from 0 to 5.
constexpr int kOperatorCount = sizeof kFileOperators / sizeof kFileOperators[0];

// For example op 1 gives greaterThan, while 6 or -1 throws before anything is changed.
int fileOperator(int op) {
    if (op < 0 || op >= kOperatorCount) throw qrerror("operator is out of range");
    return kFileOperators[op];
}

// An unknown value reads as equal.
int interfaceOperator(int fileValue) {
    for (int op = 0; op < kOperatorCount; ++op)
        if (kFileOperators[op] == fileValue) return op;
    return OperatorEqual;
}

// A column holds one filter: the kinds of the file's choice, and the extension list that
// carries the kinds newer programs add.
template <class FilterColumn>
void removeFilters(FilterColumn& column) {
    // All seven kinds are unset, including the extension list, so a newer kind held there does not
    // survive a new filter.
    column.unset_filters();
    column.unset_top10();
    column.unset_customFilters();
    column.unset_dynamicFilter();
    column.unset_colorFilter();
    column.unset_iconFilter();
    column.unset_extLst();
}

template <class Condition>
void setCondition(Condition& condition, int fileOp, const wchar_t* value) {
    // The equal operator is left unwritten, and a null value leaves val unset, which
    // getCustomFilter then reports by returning false.
    if (fileOp != sheet::ST_FilterOperator_equal) condition.set_operator(fileOp);
    if (value) condition.set_val(value);
}

}  // namespace

template <class TCHAR, class Tag>
BookMessage& XMLFilterColumnT<TCHAR, Tag>::message() {
    return owner_.message();
}

template <class TCHAR, class Tag>
typename XMLFilterColumnT<TCHAR, Tag>::FilterColumn* XMLFilterColumnT<TCHAR, Tag>::find() const {
    return owner_.findColumn(colId_);
}

template <class TCHAR, class Tag>
typename XMLFilterColumnT<TCHAR, Tag>::FilterColumn& XMLFilterColumnT<TCHAR, Tag>::element() {
    return owner_.columnElement(colId_);
}

template <class TCHAR, class Tag>
int XMLFilterColumnT<TCHAR, Tag>::index() {
    message().ok();
    return colId_;
}

template <class TCHAR, class Tag>
int XMLFilterColumnT<TCHAR, Tag>::filterType() {
    // The first kind found in this order wins; a missing column or one with no kind set sets the
    // message and returns FilterNotSet.
    return message().guard(static_cast<int>(FilterNotSet), [&]() -> int {
        const FilterColumn* column = find();
        if (column) {
            if (column->isset_filters()) return FilterValue;
            if (column->isset_top10()) return FilterTop10;
            if (column->isset_customFilters()) return FilterCustom;
            if (column->isset_dynamicFilter()) return FilterDynamic;
            if (column->isset_colorFilter()) return FilterColor;
            if (column->isset_iconFilter()) return FilterIcon;
            if (column->isset_extLst()) return FilterExt;
        }
        message().set("filter if not found");
        return FilterNotSet;
    });
}

template <class TCHAR, class Tag>
int XMLFilterColumnT<TCHAR, Tag>::filterSize() {
    // Only entries with values are counted; the blank flag set by addFilter is not an entry.
    return message().guard(0, [&] {
        const FilterColumn* column = find();
        const auto* filters = column ? column->find_filters() : nullptr;
        if (!filters) throw qrerror("value filter is not found");
        return static_cast<int>(filters->size_filter());
    });
}

template <class TCHAR, class Tag>
const TCHAR* XMLFilterColumnT<TCHAR, Tag>::filter(int index) {
    // The text is copied into text_, so the pointer returned is valid until the next call to
    // filter or getCustomFilter.
    return message().guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        const FilterColumn* column = find();
        const auto* filters = column ? column->find_filters() : nullptr;
        if (!filters) throw qrerror("value filter is not found");
        if (index < 0 || static_cast<std::size_t>(index) >= filters->size_filter())
            throw qrerror("index is out of range");
        const auto& entry = filters->get_filter(static_cast<std::size_t>(index));
        // An entry without a value is refused the same way as an index past the end.
        if (!entry.isset_val()) throw qrerror("index is out of range");
        text_ = entry.get_val();
        return text_.c_str();
    });
}

template <class TCHAR, class Tag>
void XMLFilterColumnT<TCHAR, Tag>::addFilter(const TCHAR* value) {
    message().guardVoid([&] {
        FilterColumn& column = element();
        // A column that already has a value filter keeps its entries, so repeated calls add to the
        // list; any other kind is cleared first.
        if (!column.isset_filters()) removeFilters(column);
        auto& filters = column.get_filters();
        // A null or empty value sets the blank flag instead of adding an empty entry.
        if (!value || !*value) filters.set_blank(true);
        else filters.append_filter().set_val(value);
    });
}

template <class TCHAR, class Tag>
bool XMLFilterColumnT<TCHAR, Tag>::getTop10(double* value, bool* top, bool* percent) {
    // Each output pointer may be null and is then skipped.
    return message().guard(false, [&] {
        const FilterColumn* column = find();
        const auto* top10 = column ? column->find_top10() : nullptr;
        if (!top10) throw qrerror("top10 filter is not found");
        if (value) *value = top10->get_val();
        if (top) *top = top10->get_top();
        if (percent) *percent = top10->get_percent();
        return true;
    });
}

template <class TCHAR, class Tag>
void XMLFilterColumnT<TCHAR, Tag>::setTop10(double value, bool top, bool percent) {
    message().guardVoid([&] {
        // Written as "not (value in range)" so that NaN is refused too.
        if (!(value >= kTop10Min && value <= kTop10Max)) throw qrerror("setTop10: value is out of range");
        FilterColumn& column = element();
        // The old filter is removed only after the value has been accepted.
        removeFilters(column);
        auto& top10 = column.get_top10();
        top10.set_val(value);
        // top is written only when false and percent only when true; in the other cases the
        // attribute stays unset.
        if (!top) top10.set_top(false);
        if (percent) top10.set_percent(true);
    });
}

template <class TCHAR, class Tag>
bool XMLFilterColumnT<TCHAR, Tag>::getCustomFilter(int* op1, const TCHAR** value1, int* op2, const TCHAR** value2,
                                                   bool* andOp) {
    // The outputs are reset before the guard so that a failure leaves zeros and nulls rather than
    // stale values.
    if (op1) *op1 = 0;
    if (value1) *value1 = nullptr;
    if (op2) *op2 = 0;
    if (value2) *value2 = nullptr;
    if (andOp) *andOp = false;
    return message().guard(false, [&] {
        const FilterColumn* column = find();
        const auto* custom = column ? column->find_customFilters() : nullptr;
        // A customFilters element without conditions counts as no custom filter.
        if (!custom || custom->size_customFilter() == 0) throw qrerror("custom filter is not found");
        const auto& first = custom->get_customFilter(0);
        if (op1) *op1 = interfaceOperator(first.get_operator());
        if (value1 && first.isset_val()) {
            text_ = first.get_val();
            *value1 = text_.c_str();
        }
        if (custom->size_customFilter() > 1) {
            const auto& second = custom->get_customFilter(1);
            if (op2) *op2 = interfaceOperator(second.get_operator());
            if (value2 && second.isset_val()) {
                secondText_ = second.get_val();
                *value2 = secondText_.c_str();
            }
        }
        if (andOp) *andOp = custom->get_and();
        // True only when the first condition has a value, even though the operators may have been
        // filled.
        return first.isset_val();
    });
}

template <class TCHAR, class Tag>
void XMLFilterColumnT<TCHAR, Tag>::setCustomFilter(int op1, const TCHAR* value1, int op2, const TCHAR* value2,
                                                   bool andOp) {
    message().guardVoid([&] {
        // Both operators are checked before anything changes.
        const int first = fileOperator(op1);
        // op2 is checked only when value2 is given, so setCustomFilter(0, L"5", 99, nullptr,
        // false) succeeds with one condition.
        const int second = value2 ? fileOperator(op2) : 0;
        FilterColumn& column = element();
        removeFilters(column);
        auto& custom = column.get_customFilters();
        // The and flag is written only when there are two conditions to join.
        if (value2 && andOp) custom.set_and(true);
        setCondition(custom.append_customFilter(), first, value1);
        if (value2) setCondition(custom.append_customFilter(), second, value2);
    });
}

template <class TCHAR, class Tag>
void XMLFilterColumnT<TCHAR, Tag>::clear() {
    // The whole column is removed through the owner, not just its filter.
    message().guardVoid([&] { owner_.removeColumn(colId_); });
}

// Both flavours are instantiated here because the members are defined only in this file.
template class XMLFilterColumnT<wchar_t, excelNormal_tag>;
template class XMLFilterColumnT<wchar_t, excelStrict_tag>;

}  // namespace quire
