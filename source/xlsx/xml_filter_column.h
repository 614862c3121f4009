#pragma once
// One filtered column of an Open XML autofilter: the sheet's filterColumn element of one colId.
#include <string>
#include <type_traits>
#include <utility>

#include "api/IFilterColumnT.h"
#include "api/book_message.h"
#include "xlsx/flavour.h"

namespace quire {

// The element classes of the autofilter in either flavour.
template <class Tag>
struct FilterElements {
    using Worksheet = typename XmlFlavour<Tag>::Worksheet;
    using AutoFilter = std::remove_reference_t<decltype(std::declval<Worksheet&>().get_autoFilter())>;
    using FilterColumn = std::remove_reference_t<decltype(std::declval<AutoFilter&>().get_filterColumn(0))>;
    using SortState = std::remove_reference_t<decltype(std::declval<AutoFilter&>().get_sortState())>;
};

template <class TCHAR, class Tag>
class XMLAutoFilterT;

// The object stands for a colId, not for an element: every call looks the element up again,
// so the handle stays sound when the element is removed (by `clear` or by the sheet's
// removeFilter) or the autofilter's elements are rearranged. Getters find nothing then; the
// setters make the element again.
template <class TCHAR, class Tag>
class XMLFilterColumnT : public IFilterColumnT<TCHAR> {
public:
    using FilterColumn = typename FilterElements<Tag>::FilterColumn;

    XMLFilterColumnT(XMLAutoFilterT<TCHAR, Tag>& owner, int colId) : owner_(owner), colId_(colId) {}

    int index() override;
    int filterType() override;
    int filterSize() override;
    const TCHAR* filter(int index) override;
    // An empty or null value selects the blank cells (the filters' blank flag).
    void addFilter(const TCHAR* value) override;
    bool getTop10(double* value, bool* top, bool* percent) override;
    void setTop10(double value, bool top, bool percent) override;
    bool getCustomFilter(int* op1, const TCHAR** value1, int* op2, const TCHAR** value2, bool* andOp) override;
    void setCustomFilter(int op1, const TCHAR* value1, int op2, const TCHAR* value2, bool andOp) override;
    // Removes the column's filterColumn element: a column without filter is not written.
    void clear() override;

    int colId() const { return colId_; }

private:
    FilterColumn* find() const;
    FilterColumn& element();
    BookMessage& message();

    XMLAutoFilterT<TCHAR, Tag>& owner_;
    int colId_;
    // String results, each valid until the next call that gives the same one.
    std::basic_string<TCHAR> text_;
    std::basic_string<TCHAR> secondText_;
};

}  // namespace quire
