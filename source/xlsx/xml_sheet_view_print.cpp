// The view and print settings of an Open XML sheet: panes, gridlines, zoom, direction, page setup,
// margins, header and footer, page breaks and the tab colour.
//
// Setters write an attribute only where it differs from what its absence means, as the
// spreadsheet application does, and leave every other attribute and element of a loaded sheet
// as it was. Getters answer the meaning of an absent element or attribute.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "api/enums.h"
#include "common/sheet_limits.h"
#include "xlsx/cell_ref.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"

namespace quire {

namespace {

// The enumerations have the same values in both flavours.
static_assert(static_cast<int>(sheet::ST_Pane_topRight) == static_cast<int>(strict::ST_Pane_topRight) &&
                  static_cast<int>(sheet::ST_Pane_bottomLeft) == static_cast<int>(strict::ST_Pane_bottomLeft),
              "pane values differ between flavours");
// The setters below pass the sheet:: constants to the documents of both flavours, which these
// checks make meaningful.
static_assert(static_cast<int>(sheet::ST_PaneState_frozen) == static_cast<int>(strict::ST_PaneState_frozen),
              "pane states differ");
static_assert(static_cast<int>(sheet::ST_Orientation_landscape) == static_cast<int>(strict::ST_Orientation_landscape),
              "orientations differ");
static_assert(static_cast<int>(sheet::ST_SheetViewType_pageLayout) ==
                  static_cast<int>(strict::ST_SheetViewType_pageLayout),
              "view types differ");

// Both the view zoom and the print scale take 100 as what an absent attribute means, so a scale of
// 100 is written as no attribute at all.
constexpr int kDefaultZoom = 100;
constexpr int kMinZoom = 10, kMaxZoom = 400;  // the range spreadsheet programs accept
// The most breaks setBreak lets one list hold; adding one more throws.
constexpr int kMaxPageBreaks = 1026;
constexpr std::uint32_t kBreakEndOfRow = 16383;       // a row break runs over every column
constexpr std::uint32_t kBreakEndOfColumn = 1048575;  // a column break over every row

// The margins (inches) a sheet prints with while it has no pageMargins.
constexpr double kMarginLeftRight = 0.7;
constexpr double kMarginTopBottom = 0.75;
constexpr double kMarginHeaderFooter = 0.3;

// Out-of-range zooms are pulled to the nearest bound rather than rejected: 5 becomes 10, 1000
// becomes 400.
int clampZoom(int zoom) { return std::min(std::max(zoom, kMinZoom), kMaxZoom); }

// The first sheet view: the one every view setting belongs to.
template <class Worksheet>
auto findView(const Worksheet& sheet) -> decltype(&sheet.find_sheetViews()->get_sheetView(0)) {
    // Null when there is no sheetViews or it holds no sheetView. Each getter then answers its
    // setting's default.
    const auto* views = sheet.find_sheetViews();
    return views && views->size_sheetView() > 0 ? &views->get_sheetView(0) : nullptr;
}

template <class Worksheet>
auto& viewOf(Worksheet& sheet) {
    // Creates sheetViews and a first sheetView with workbookViewId 0 when none exist, so a setter
    // has a view to write to.
    auto& views = sheet.get_sheetViews();
    if (views.size_sheetView() == 0) views.append_sheetView().set_workbookViewId(0);
    return views.get_sheetView(0);
}

template <class Margins>
void setDefaultMargins(Margins& margins) {
    margins.set_left(kMarginLeftRight);
    margins.set_right(kMarginLeftRight);
    margins.set_top(kMarginTopBottom);
    margins.set_bottom(kMarginTopBottom);
    margins.set_header(kMarginHeaderFooter);
    margins.set_footer(kMarginHeaderFooter);
}

// pageMargins with all six margins: a new element takes the defaults first.
template <class Worksheet>
auto& marginsOf(Worksheet& sheet) {
    // Filling all six margins first keeps a new pageMargins from holding only the one margin a
    // setter writes. An existing element keeps its values.
    if (!sheet.find_pageMargins()) setDefaultMargins(sheet.get_pageMargins());
    return sheet.get_pageMargins();
}

// A margin as stored, or its default when the element or the attribute is absent.
template <class Margins, class IsSet, class Get>
double marginOr(const Margins* margins, IsSet isSet, Get get, double fallback) {
    // isSet and get are member function pointers, so one helper serves all six margins.
    return margins && (margins->*isSet)() ? (margins->*get)() : fallback;
}

template <class Options>
bool printOptionsEmpty(const Options& options) {
    // The element counts as empty only when none of its five flags is set and foreign() reports
    // nothing, so anything else it carries keeps it.
    return !options.isset_horizontalCentered() && !options.isset_verticalCentered() && !options.isset_headings() &&
           !options.isset_gridLines() && !options.isset_gridLinesSet() && !options.foreign();
}

// Sets one printOptions flag: true is written, false is the absent attribute; an element left
// without anything is removed, and a false flag does not create one.
template <class Worksheet, class Set, class Unset>
void setPrintOption(Worksheet& sheet, bool on, Set set, Unset unset) {
    // Clearing a flag on a sheet without printOptions changes nothing, so no element is created
    // just to hold an absence.
    if (!on && !sheet.find_printOptions()) return;
    auto& options = sheet.get_printOptions();
    if (on) (options.*set)(true);
    else (options.*unset)();
    // Removing the emptied element leaves no bare printOptions behind.
    if (printOptionsEmpty(options)) sheet.unset_printOptions();
}

template <class Breaks>
void countBreaks(Breaks& breaks) {
    // count and manualBreakCount are rewritten from the list after each add or remove, so they
    // stay in step with it.
    std::uint32_t manual = 0;
    for (std::size_t i = 0; i < breaks.size_brk(); ++i)
        if (breaks.get_brk(i).get_man()) ++manual;
    breaks.set_count(static_cast<std::uint32_t>(breaks.size_brk()));
    breaks.set_manualBreakCount(manual);
}

// Where a break with this id stands in the list, or its size.
template <class Breaks>
std::size_t findBreak(const Breaks& breaks, int id) {
    for (std::size_t i = 0; i < breaks.size_brk(); ++i) {
        const auto& brk = breaks.get_brk(i);
        if (brk.isset_id() && static_cast<int>(brk.get_id()) == id) return i;
    }
    // The list's size serves as the not-found answer, the way npos does for strings.
    return breaks.size_brk();
}

// Adds (manual, in id order) or removes the break before `id` of rowBreaks or colBreaks, which
// `list` finds, creates or removes.
template <class List>
void setBreak(List list, int id, bool add, std::uint32_t end) {
    auto* breaks = list.find();
    // With no list at all, position 0 and exists false together stand for not found.
    const std::size_t at = breaks ? findBreak(*breaks, id) : 0;
    const bool exists = breaks && at < breaks->size_brk();
    if (!add) {
        if (!exists) throw qrerror("pagebreak not found");
        breaks->delete_brk(at);
        // Removing the last break removes its whole list; otherwise only the counts are brought up
        // to date.
        if (breaks->size_brk() == 0) list.unset();
        else countBreaks(*breaks);
        return;
    }
    if (exists) throw qrerror("pagebreak already exists");
    // Both the duplicate check and the limit are tested before list.get() can create a list, so a
    // failing add leaves the sheet as it was.
    if (breaks && breaks->size_brk() >= static_cast<std::size_t>(kMaxPageBreaks))
        throw qrerror("number of pagebreaks is exceed limit");
    auto& target = list.get();
    std::size_t position = 0;
    while (position < target.size_brk() && static_cast<int>(target.get_brk(position).get_id()) < id) ++position;
    auto& brk = target.insert_brk(position);
    brk.set_id(static_cast<std::uint32_t>(id));
    // max is how far the break runs, as passed by the caller: the last column for a row break, the
    // last row for a column break.
    brk.set_max(end);
    brk.set_man(true);
    countBreaks(target);
}

template <class Breaks>
int breakAt(const Breaks* breaks, int index) {
    // A sheet without the list has no valid index, so every index is out of range there.
    if (!breaks || index < 0 || static_cast<std::size_t>(index) >= breaks->size_brk())
        throw qrerror("index is out of range");
    const auto& brk = breaks->get_brk(static_cast<std::size_t>(index));
    // A break without id has no position to report, so it throws instead of answering 0.
    if (!brk.isset_id()) throw qrerror("c_CT_Break without id");
    return static_cast<int>(brk.get_id());
}

template <class Breaks>
int breakCount(const Breaks* breaks) {
    return breaks ? static_cast<int>(breaks->size_brk()) : 0;
}

// The four bytes alpha, red, green, blue of an opaque colour.
lmx::c_binary opaqueRgb(int red, int green, int blue) {
    // Each component is masked to its low byte, so out-of-range values wrap instead of failing:
    // 256 gives 0 and -1 gives 255. The leading 0xFF alpha makes the colour opaque.
    return lmx::c_binary({0xFF, static_cast<unsigned char>(red & 0xFF), static_cast<unsigned char>(green & 0xFF),
                          static_cast<unsigned char>(blue & 0xFF)});
}

}  // namespace

// ---- Panes and the view ----

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::split(int row, int col) {
    message().guardVoid([&] {
        // A cell outside the sheet's limits throws before any view is created or changed.
        kOpenXmlSheet.checkCell(row, col);
        auto& view = viewOf(this->document());
        if (row == 0 && col == 0) {
            // Nothing above or left of the first cell: the panes are unfrozen.
            view.unset_pane();
            return;
        }
        auto& pane = view.get_pane();
        // The pane is reset first, so nothing is left over from an earlier split.
        pane.reset();
        // A split of zero is the attribute's absence.
        if (col > 0) pane.set_xSplit(col);
        if (row > 0) pane.set_ySplit(row);
        // The scrolling pane starts at the split itself, so topLeftCell is the cell at (row, col).
        // The active pane that follows is topRight for row 0, bottomLeft for column 0 and
        // bottomRight when both are positive.
        pane.set_topLeftCell(cellRef(row, col));
        // The pane that scrolls, and "frozen": what the spreadsheet application writes. Other
        // readers (Gnumeric) take "frozenSplit" for no frozen panes at all.
        pane.set_activePane(row == 0 ? sheet::ST_Pane_topRight
                                     : (col == 0 ? sheet::ST_Pane_bottomLeft : sheet::ST_Pane_bottomRight));
        pane.set_state(sheet::ST_PaneState_frozen);
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::splitInfo(int* row, int* col) {
    return message().guard(false, [&]() -> bool {
        const auto* view = findView(this->document());
        const auto* pane = view ? view->find_pane() : nullptr;
        if (!pane) throw qrerror("worksheet is not splitted");
        // An absent split attribute reads as zero, which is how split stores a zero split. A sheet
        // split only by columns therefore reports row 0.
        if (row) *row = static_cast<int>(pane->get_ySplit());
        if (col) *col = static_cast<int>(pane->get_xSplit());
        return true;
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::getTopLeftView(int* row, int* col) {
    message().guardVoid([&] {
        int r = 0, c = 0;
        const auto* view = findView(this->document());
        // A topLeftCell that does not parse is reported as the first cell, the same as an absent
        // one.
        if (view && view->isset_topLeftCell() && !parseCellRef(view->get_topLeftCell(), r, c)) r = c = 0;
        if (row) *row = r;
        if (col) *col = c;
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setTopLeftView(int row, int col) {
    message().guardVoid([&] {
        kOpenXmlSheet.checkCell(row, col);
        auto& view = viewOf(this->document());
        if (row == 0 && col == 0) view.unset_topLeftCell();
        else view.set_topLeftCell(cellRef(row, col));
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::displayGridlines() {
    message().ok();
    const auto* view = findView(this->document());
    // A sheet without a view shows gridlines; with a view, the attribute or its default answers.
    return !view || view->get_showGridLines();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setDisplayGridlines(bool show) {
    message().guardVoid([&] {
        // Showing gridlines is the default, so turning them on creates no view on a sheet that has
        // none.
        if (show && !findView(this->document())) return;
        auto& view = viewOf(this->document());
        if (show) view.unset_showGridLines();
        else view.set_showGridLines(false);
    });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::zoom() {
    message().ok();
    const auto* view = findView(this->document());
    // Without a view the zoom is 100; with a view, zoomScale gives the stored value or its
    // default.
    return view ? static_cast<int>(view->get_zoomScale()) : kDefaultZoom;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setZoom(int zoom) {
    message().guardVoid([&] {
        const int scale = clampZoom(zoom);
        // A zoom that clamps to 100 on a sheet without a view would only write absences, so it
        // changes nothing.
        if (scale == kDefaultZoom && !findView(this->document())) return;
        auto& view = viewOf(this->document());
        // The scale of the view's own kind goes with it, as the application writes them.
        const auto mode = view.get_view();
        // Applies a setter and unsetter pair: 100 removes the attribute, and any other scale
        // writes it.
        auto set = [&](auto setter, auto unsetter) {
            if (scale == kDefaultZoom) (view.*unsetter)();
            else (view.*setter)(static_cast<std::uint32_t>(scale));
        };
        using View = std::remove_reference_t<decltype(view)>;
        set(&View::set_zoomScale, &View::unset_zoomScale);
        // Besides zoomScale, only the scale of the view's current kind is touched. A pageLayout
        // view gets zoomScalePageLayoutView, pageBreakPreview gets zoomScaleSheetLayoutView, and
        // any other kind gets zoomScaleNormal.
        if (mode == sheet::ST_SheetViewType_pageLayout)
            set(&View::set_zoomScalePageLayoutView, &View::unset_zoomScalePageLayoutView);
        else if (mode == sheet::ST_SheetViewType_pageBreakPreview)
            set(&View::set_zoomScaleSheetLayoutView, &View::unset_zoomScaleSheetLayoutView);
        else set(&View::set_zoomScaleNormal, &View::unset_zoomScaleNormal);
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::rightToLeft() {
    message().ok();
    const auto* view = findView(this->document());
    return view && view->get_rightToLeft();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setRightToLeft(bool rightToLeft) {
    message().guardVoid([&] {
        // Left to right is the default, so turning right-to-left off creates no view.
        if (!rightToLeft && !findView(this->document())) return;
        auto& view = viewOf(this->document());
        if (rightToLeft) view.set_rightToLeft(true);
        else view.unset_rightToLeft();
    });
}

// ---- Print options ----

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printGridlines() {
    message().ok();
    const auto* options = this->document().find_printOptions();
    // Each print flag reads false without printOptions, which matches setPrintOption removing the
    // element once no flag is left.
    return options && options->get_gridLines();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintGridlines(bool print) {
    message().guardVoid([&] {
        using Options = std::remove_reference_t<decltype(this->document().get_printOptions())>;
        setPrintOption(this->document(), print, &Options::set_gridLines, &Options::unset_gridLines);
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::hCenter() {
    message().ok();
    const auto* options = this->document().find_printOptions();
    return options && options->get_horizontalCentered();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setHCenter(bool hCenter) {
    message().guardVoid([&] {
        using Options = std::remove_reference_t<decltype(this->document().get_printOptions())>;
        setPrintOption(this->document(), hCenter, &Options::set_horizontalCentered, &Options::unset_horizontalCentered);
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::vCenter() {
    message().ok();
    const auto* options = this->document().find_printOptions();
    return options && options->get_verticalCentered();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setVCenter(bool vCenter) {
    message().guardVoid([&] {
        using Options = std::remove_reference_t<decltype(this->document().get_printOptions())>;
        setPrintOption(this->document(), vCenter, &Options::set_verticalCentered, &Options::unset_verticalCentered);
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printRowCol() {
    message().ok();
    const auto* options = this->document().find_printOptions();
    return options && options->get_headings();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintRowCol(bool print) {
    message().guardVoid([&] {
        using Options = std::remove_reference_t<decltype(this->document().get_printOptions())>;
        setPrintOption(this->document(), print, &Options::set_headings, &Options::unset_headings);
    });
}

// ---- Page setup ----

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::printZoom() {
    message().ok();
    const auto* setup = this->document().find_pageSetup();
    // A sheet without pageSetup prints at 100; with pageSetup, the scale attribute or its default
    // answers.
    return setup ? static_cast<int>(setup->get_scale()) : kDefaultZoom;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintZoom(int zoom) {
    message().guardVoid([&] {
        auto& sheet = this->document();
        const int scale = clampZoom(zoom);
        // Unlike the view setters, this creates pageSetup even when the scale is 100.
        auto& setup = sheet.get_pageSetup();
        if (scale == kDefaultZoom) setup.unset_scale();
        else setup.set_scale(static_cast<std::uint32_t>(scale));
        // A scale and fitting to pages exclude each other: the scale is what was asked for last.
        if (auto* properties = sheet.find_sheetPr())
            if (auto* pageSetUp = properties->find_pageSetUpPr()) pageSetUp->unset_fitToPage();
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::getPrintFit(int* wPages, int* hPages) {
    message().ok();
    auto& sheet = this->document();
    const auto* setup = sheet.find_pageSetup();
    // Without pageSetup both page counts read as 1. The flag returned is separate and says whether
    // fitting is on, so counts come back even when it is off.
    if (wPages) *wPages = setup ? static_cast<int>(setup->get_fitToWidth()) : 1;
    if (hPages) *hPages = setup ? static_cast<int>(setup->get_fitToHeight()) : 1;
    const auto* properties = sheet.find_sheetPr();
    const auto* pageSetUp = properties ? properties->find_pageSetUpPr() : nullptr;
    return pageSetUp && pageSetUp->get_fitToPage();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintFit(int wPages, int hPages) {
    message().guardVoid([&] {
        auto& sheet = this->document();
        // Turning fitting on creates sheetPr and pageSetUpPr as needed; setPrintZoom is what turns
        // it off again.
        sheet.get_sheetPr().get_pageSetUpPr().set_fitToPage(true);
        auto& setup = sheet.get_pageSetup();
        // One page is what an absent attribute means.
        if (wPages == 1) setup.unset_fitToWidth();
        else setup.set_fitToWidth(static_cast<std::uint32_t>(std::max(wPages, 0)));
        // Negative counts are written as 0, for height as for width.
        if (hPages == 1) setup.unset_fitToHeight();
        else setup.set_fitToHeight(static_cast<std::uint32_t>(std::max(hPages, 0)));
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::landscape() {
    message().ok();
    const auto* setup = this->document().find_pageSetup();
    return setup && setup->get_orientation() == sheet::ST_Orientation_landscape;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setLandscape(bool landscape) {
    message().guardVoid([&] {
        // Portrait is written too rather than removed, and pageSetup is created for either
        // orientation.
        this->document().get_pageSetup().set_orientation(landscape ? sheet::ST_Orientation_landscape
                                                                   : sheet::ST_Orientation_portrait);
    });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::paper() {
    message().ok();
    const auto* setup = this->document().find_pageSetup();
    // 0 stands for an absent paperSize, the printer's default, and setPaper turns any value up to
    // 0 back into that absence.
    return setup && setup->isset_paperSize() ? static_cast<int>(setup->get_paperSize()) : 0;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPaper(int paper) {
    message().guardVoid([&] {
        auto& setup = this->document().get_pageSetup();
        // The printer's default paper is the attribute's absence.
        if (paper <= 0) setup.unset_paperSize();
        else setup.set_paperSize(static_cast<std::uint32_t>(paper));
    });
}

// ---- Header and footer ----

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::header() {
    message().ok();
    const auto* headerFooter = this->document().find_headerFooter();
    // Only the odd-page header is read. The text lives in stringResult_ until the next call that
    // fills it.
    stringResult_ = headerFooter ? headerFooter->get_oddHeader() : std::wstring();
    return stringResult_.c_str();
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::footer() {
    message().ok();
    const auto* headerFooter = this->document().find_headerFooter();
    stringResult_ = headerFooter ? headerFooter->get_oddFooter() : std::wstring();
    return stringResult_.c_str();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setHeader(const TCHAR* header, double margin) {
    return message().guard(false, [&]() -> bool {
        auto& sheet = this->document();
        // A null or empty text removes the odd header without creating headerFooter. In either
        // case the header margin is written, and a new pageMargins gets the defaults first.
        if (header && *header) sheet.get_headerFooter().set_oddHeader(header);
        else if (auto* headerFooter = sheet.find_headerFooter()) headerFooter->unset_oddHeader();
        marginsOf(sheet).set_header(margin);
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setFooter(const TCHAR* footer, double margin) {
    return message().guard(false, [&]() -> bool {
        auto& sheet = this->document();
        // Works as setHeader does, with the odd footer and the footer margin.
        if (footer && *footer) sheet.get_headerFooter().set_oddFooter(footer);
        else if (auto* headerFooter = sheet.find_headerFooter()) headerFooter->unset_oddFooter();
        marginsOf(sheet).set_footer(margin);
        return true;
    });
}

// ---- Margins ----

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::headerMargin() {
    message().ok();
    using Margins = std::remove_reference_t<decltype(this->document().get_pageMargins())>;
    // Each margin getter answers its own edge's default when pageMargins or the attribute is
    // absent: 0.3 for header and footer, 0.7 for left and right, 0.75 for top and bottom.
    return marginOr(this->document().find_pageMargins(), &Margins::isset_header, &Margins::get_header,
                    kMarginHeaderFooter);
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::footerMargin() {
    message().ok();
    using Margins = std::remove_reference_t<decltype(this->document().get_pageMargins())>;
    return marginOr(this->document().find_pageMargins(), &Margins::isset_footer, &Margins::get_footer,
                    kMarginHeaderFooter);
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::marginLeft() {
    message().ok();
    using Margins = std::remove_reference_t<decltype(this->document().get_pageMargins())>;
    return marginOr(this->document().find_pageMargins(), &Margins::isset_left, &Margins::get_left, kMarginLeftRight);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setMarginLeft(double margin) {
    // Margins are stored as given, with no range check. The first margin written on a sheet fills
    // in the other five with their defaults.
    message().guardVoid([&] { marginsOf(this->document()).set_left(margin); });
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::marginRight() {
    message().ok();
    using Margins = std::remove_reference_t<decltype(this->document().get_pageMargins())>;
    return marginOr(this->document().find_pageMargins(), &Margins::isset_right, &Margins::get_right, kMarginLeftRight);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setMarginRight(double margin) {
    message().guardVoid([&] { marginsOf(this->document()).set_right(margin); });
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::marginTop() {
    message().ok();
    using Margins = std::remove_reference_t<decltype(this->document().get_pageMargins())>;
    return marginOr(this->document().find_pageMargins(), &Margins::isset_top, &Margins::get_top, kMarginTopBottom);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setMarginTop(double margin) {
    message().guardVoid([&] { marginsOf(this->document()).set_top(margin); });
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::marginBottom() {
    message().ok();
    using Margins = std::remove_reference_t<decltype(this->document().get_pageMargins())>;
    return marginOr(this->document().find_pageMargins(), &Margins::isset_bottom, &Margins::get_bottom,
                    kMarginTopBottom);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setMarginBottom(double margin) {
    message().guardVoid([&] { marginsOf(this->document()).set_bottom(margin); });
}

// ---- Page breaks ----

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::getHorPageBreak(int index) {
    // A failing lookup answers -1, whether the index is out of range or the break has no id.
    return message().guard(-1, [&] { return breakAt(this->document().find_rowBreaks(), index); });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::getHorPageBreakSize() {
    message().ok();
    return breakCount(this->document().find_rowBreaks());
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::getVerPageBreak(int index) {
    return message().guard(-1, [&] { return breakAt(this->document().find_colBreaks(), index); });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::getVerPageBreakSize() {
    message().ok();
    return breakCount(this->document().find_colBreaks());
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setHorPageBreak(int row, bool pageBreak) {
    return message().guard(false, [&]() -> bool {
        // The row is checked against the sheet's limits before any break list is touched.
        kOpenXmlSheet.checkRow(row);
        auto& sheet = this->document();
        // A local adapter gives setBreak the find, get and unset of rowBreaks, so the same code
        // serves colBreaks below.
        struct {
            Worksheet& sheet;
            auto* find() { return sheet.find_rowBreaks(); }
            auto& get() { return sheet.get_rowBreaks(); }
            void unset() { sheet.unset_rowBreaks(); }
        } list{sheet};
        // A row break spans every column, so its max is the last column.
        setBreak(list, row, pageBreak, kBreakEndOfRow);
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setVerPageBreak(int col, bool pageBreak) {
    return message().guard(false, [&]() -> bool {
        kOpenXmlSheet.checkCol(col);
        auto& sheet = this->document();
        struct {
            Worksheet& sheet;
            auto* find() { return sheet.find_colBreaks(); }
            auto& get() { return sheet.get_colBreaks(); }
            void unset() { sheet.unset_colBreaks(); }
        } list{sheet};
        setBreak(list, col, pageBreak, kBreakEndOfColumn);
        return true;
    });
}

// ---- Tab colour ----

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setTabRgbColor(int red, int green, int blue) {
    message().guardVoid([&] {
        // reset clears whatever the tab colour held before, so the rgb written is not combined
        // with an earlier value.
        auto& color = this->document().get_sheetPr().get_tabColor();
        color.reset();
        color.set_rgb(opaqueRgb(red, green, blue));
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setTabColor(int color) {
    message().guardVoid([&] {
        auto& sheet = this->document();
        // In rgb mode the int is a packed 0xRRGGBB colour; otherwise it is a palette index.
        const bool rgb = book_ && book_->rgbMode();
        message().ok();
        // ColorNone and ColorAuto are special only outside rgb mode. In rgb mode they are taken as
        // packed colours like any other int.
        if (!rgb && (color == ColorNone || color == ColorAuto)) {
            // No colour: the tab goes back to the application's own.
            if (auto* properties = sheet.find_sheetPr()) properties->unset_tabColor();
            return;
        }
        // Any other negative value is not a palette index and fails before sheetPr is created.
        if (!rgb && color < 0) throw qrerror("invalid color");
        auto& tab = sheet.get_sheetPr().get_tabColor();
        tab.reset();
        // For example, 0x336699 gives red 0x33, green 0x66 and blue 0x99. The bits the shifts
        // leave above each byte are masked off by opaqueRgb.
        if (rgb) tab.set_rgb(opaqueRgb(color >> 16, color >> 8, color));
        else tab.set_indexed(static_cast<std::uint32_t>(color));
    });
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
