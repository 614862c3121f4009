// Hyperlinks, protection, data validation and ignored errors of an Open XML sheet.
#include "xlsx/xml_sheet_impl.h"

#include "common/sheet_limits.h"
#include "xlsx/xml_book_impl.h"

namespace quire {

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::hyperlinkSize() {
    return unsupported<int>(0);
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return unsupported<const TCHAR*>(nullptr);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::delHyperlink(int index) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::addHyperlink(const TCHAR* hyperlink, int rowFirst, int rowLast, int colFirst,
                                             int colLast) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::protect() {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setProtectEx(bool protect, const TCHAR* password, int enhancedProtection) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, int iError) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::addDataValidation(int type, int op, int rowFirst, int rowLast, int colFirst,
                                                  int colLast, const TCHAR* value1, const TCHAR* value2,
                                                  bool allowBlank, bool hideDropDown, bool showInputMessage,
                                                  bool showErrorMessage, const TCHAR* promptTitle, const TCHAR* prompt,
                                                  const TCHAR* errorTitle, const TCHAR* error, int errorStyle) {
    unsupported();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::addDataValidationDouble(int type, int op, int rowFirst, int rowLast, int colFirst,
                                                        int colLast, double value1, double value2, bool allowBlank,
                                                        bool hideDropDown, bool showInputMessage, bool showErrorMessage,
                                                        const TCHAR* promptTitle, const TCHAR* prompt,
                                                        const TCHAR* errorTitle, const TCHAR* error, int errorStyle) {
    unsupported();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::removeDataValidations() {
    unsupported();
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
