// The view and print settings of an Open XML sheet: panes, gridlines, zoom, direction, page setup,
// margins, header and footer, page breaks and the tab colour.
#include "xlsx/xml_sheet_impl.h"

#include "common/sheet_limits.h"
#include "xlsx/xml_book_impl.h"

namespace quire {

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::split(int row, int col) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::splitInfo(int* row, int* col) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::getTopLeftView(int* row, int* col) {
    unsupported();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setTopLeftView(int row, int col) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::displayGridlines() {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setDisplayGridlines(bool show) {
    unsupported();
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::zoom() {
    return unsupported<int>(0);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setZoom(int zoom) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::rightToLeft() {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setRightToLeft(bool rightToLeft) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printGridlines() {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintGridlines(bool print) {
    unsupported();
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::printZoom() {
    return unsupported<int>(0);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintZoom(int zoom) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::getPrintFit(int* wPages, int* hPages) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintFit(int wPages, int hPages) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::landscape() {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setLandscape(bool landscape) {
    unsupported();
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::paper() {
    return unsupported<int>(0);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPaper(int paper) {
    unsupported();
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::header() {
    return unsupported<const TCHAR*>(nullptr);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setHeader(const TCHAR* header, double margin) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::headerMargin() {
    return unsupported<double>(0.0);
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::footer() {
    return unsupported<const TCHAR*>(nullptr);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setFooter(const TCHAR* footer, double margin) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::footerMargin() {
    return unsupported<double>(0.0);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::hCenter() {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setHCenter(bool hCenter) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::vCenter() {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setVCenter(bool vCenter) {
    unsupported();
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::marginLeft() {
    return unsupported<double>(0.0);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setMarginLeft(double margin) {
    unsupported();
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::marginRight() {
    return unsupported<double>(0.0);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setMarginRight(double margin) {
    unsupported();
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::marginTop() {
    return unsupported<double>(0.0);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setMarginTop(double margin) {
    unsupported();
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::marginBottom() {
    return unsupported<double>(0.0);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setMarginBottom(double margin) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printRowCol() {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintRowCol(bool print) {
    unsupported();
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::getHorPageBreak(int index) {
    return unsupported<int>(0);
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::getHorPageBreakSize() {
    return unsupported<int>(0);
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::getVerPageBreak(int index) {
    return unsupported<int>(0);
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::getVerPageBreakSize() {
    return unsupported<int>(0);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setHorPageBreak(int row, bool pageBreak) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setVerPageBreak(int col, bool pageBreak) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setTabRgbColor(int red, int green, int blue) {
    unsupported();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setTabColor(int color) {
    unsupported();
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
