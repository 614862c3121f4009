// Defined names of an Open XML sheet: print area, print titles and named ranges, kept as the
// workbook's definedName elements local to the sheet.
#include "xlsx/xml_sheet_impl.h"

#include "common/sheet_limits.h"
#include "xlsx/xml_book_impl.h"

namespace quire {

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printRepeatRows(int* rowFirst, int* rowLast) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintRepeatRows(int rowFirst, int rowLast) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printRepeatCols(int* colFirst, int* colLast) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintRepeatCols(int colFirst, int colLast) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) {
    unsupported();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::clearPrintRepeats() {
    unsupported();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::clearPrintArea() {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::getNamedRange(const TCHAR* name, int* rowFirst, int* rowLast, int* colFirst,
                                              int* colLast, int scopeId, bool* hidden) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setNamedRange(const TCHAR* name, int rowFirst, int rowLast, int colFirst, int colLast,
                                              int scopeId) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::delNamedRange(const TCHAR* name, int scopeId) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::namedRangeSize() {
    return unsupported<int>(0);
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                                   int* scopeId, bool* hidden) {
    return unsupported<const TCHAR*>(nullptr);
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
