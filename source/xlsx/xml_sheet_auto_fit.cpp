// Column auto-fit of an Open XML sheet: the shared fitting over this sheet's cells, with the
// number format texts of its styles part.
#include "api/auto_fit.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"
#include "xlsx/xml_styles.h"

namespace quire {

namespace {

// Wraps the sheet, the book's text measure and a lookup of custom number format texts; with no
// styles part every id maps to null. The lambda captures the styles pointer itself, not a copy of
// the part.
template <class Sheet, class Book>
ColumnFitSource fitSourceOf(Sheet& sheet, Book& book) {
    auto* styles = book.findStyles();
    return {sheet, book.textMeasure(), [styles](int id) -> const wchar_t* {
                const std::wstring* text = styles ? styles->customNumFormat(id) : nullptr;
                return text ? text->c_str() : nullptr;
            }};
}

}  // namespace

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::fittedWidth(int col, int rowFirst, int rowLast) {
    // Without a book there is nothing to measure with, and -1.0 is returned instead of a width.
    return book_ ? fittedColumnWidth(fitSourceOf(*this, *book_), col, rowFirst, rowLast) : -1.0;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setFittedWidth(int col, double width) {
    auto& sheet = this->document();
    const auto number = static_cast<std::uint32_t>(col + 1);
    // Finds the element of the first cols block whose min..max holds the 1-based number; col 2
    // gives number 3, which an element with min 1 and max 5 covers.
    auto covering = [&]() -> decltype(&sheet.get_cols(0).get_col(0)) {
        if (!sheet.size_cols()) return nullptr;
        auto& cols = sheet.get_cols(0);
        for (std::size_t i = 0; i < cols.size_col(); ++i)
            if (cols.get_col(i).get_min() <= number && number <= cols.get_col(i).get_max()) return &cols.get_col(i);
        return nullptr;
    };
    const auto* existing = covering();
    if (!existing) {
        setCol(col, col, width, nullptr, false);
        return;
    }
    // Copied before setCol, whose hidden flag it passes on, so the old attributes can be put back
    // afterwards.
    const auto kept = *existing;
    if (!setCol(col, col, width, nullptr, kept.get_hidden())) return;
    // Style, outline level, collapsed state and the rest stay as they were.
    auto* made = covering();
    // Searched again rather than reusing existing, whose element setCol may have changed; the copy
    // then narrows to this one column with the fitted width.
    if (!made) return;
    *made = kept;
    made->set_min(number);
    made->set_max(number);
    made->set_width(width);
    made->set_customWidth(true);
    // The column style cache follows the kept style, -1 when there is none, and is written only
    // once it has been filled.
    if (!colStyles_.empty()) colStyles_[static_cast<std::size_t>(col)] = kept.isset_style() ? static_cast<int>(kept.get_style()) : -1;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) {
    message().guardVoid([&] {
        if (!book_) return;
        // fitArea reports each fitted column through setFittedWidth, so the rules above apply to
        // every column of the area.
        fitArea(fitSourceOf(*this, *book_), rowFirst, colFirst, rowLast, colLast,
                [&](int col, double width) { setFittedWidth(col, width); });
    });
    message().ok();
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
