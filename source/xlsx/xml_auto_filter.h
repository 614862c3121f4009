#pragma once
// The autofilter of an Open XML sheet over the sheet's autoFilter element.
#include <map>
#include <memory>

#include "api/IAutoFilterT.h"
#include "xlsx/xml_filter_column.h"

namespace quire {

template <class TCHAR, class Tag>
class XMLSheetImplT;

// Owned by its sheet, made once and kept while the sheet lives. It holds no pointer into the
// document: the element is found again on each call, and made again by the setters when the
// sheet's removeFilter took it away. Filter column objects are kept per colId, so that a
// column asked for twice is the same object.
template <class TCHAR, class Tag>
class XMLAutoFilterT : public IAutoFilterT<TCHAR> {
public:
    using Sheet = XMLSheetImplT<TCHAR, Tag>;
    using AutoFilter = typename FilterElements<Tag>::AutoFilter;
    using FilterColumn = typename FilterElements<Tag>::FilterColumn;
    using Column = XMLFilterColumnT<TCHAR, Tag>;

    explicit XMLAutoFilterT(Sheet& sheet);
    ~XMLAutoFilterT() override;
    XMLAutoFilterT(const XMLAutoFilterT&) = delete;
    XMLAutoFilterT& operator=(const XMLAutoFilterT&) = delete;

    bool getRef(int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    // The rectangle must lie in the sheet and its last row and column must not come before
    // its first ones: a reversed ref would be written into the file otherwise.
    void setRef(int rowFirst, int rowLast, int colFirst, int colLast) override;
    IFilterColumnT<TCHAR>* column(int colId) override;
    int columnSize() override;
    IFilterColumnT<TCHAR>* columnByIndex(int index) override;
    bool getSortRange(int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool getSort(int* columnIndex, bool* descending) override;
    // Writes the sort state (the rows below the header sorted by one column); the cells stay
    // where they are, as a spreadsheet program re-sorts them when asked.
    bool setSort(int columnIndex, bool descending) override;

    // ---- Toward the filter columns and the sheet ----
    AutoFilter* find() const;
    AutoFilter& element();
    // The filterColumn of that colId; null when there is none.
    FilterColumn* findColumn(int colId) const;
    // Made when missing, kept in colId order.
    FilterColumn& columnElement(int colId);
    void removeColumn(int colId);
    BookMessage& message();

private:
    Column& columnObject(int colId);
    // The ref, "ref is not found" / "ref has unrecognized format" otherwise.
    void parsedRef(int& rowFirst, int& rowLast, int& colFirst, int& colLast) const;

    Sheet& sheet_;
    std::map<int, std::unique_ptr<Column>> columns_;
    BookMessage unboundMessage_;
};

}  // namespace quire
