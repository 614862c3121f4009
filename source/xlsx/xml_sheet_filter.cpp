// The autofilter of an Open XML sheet: the filter object, and applying and removing the filter.
//
// applyFilter evaluates each filterColumn over the rows of the ref below its header row, up to
// the last row that holds cells (rows past it hold nothing and are left as they are). A row
// that fails one column's filter is hidden, a row that passes every one is shown. Cells are
// seen as they are shown: strings as their text, numbers through the built-in formats that
// filter_criteria knows (the general format for the rest), booleans as TRUE and FALSE, errors
// as their code text.
// - value filters (filters): an entry equal to the shown text (letters compared without
//   case) or to the number; blank cells when the blank flag is set; dates by dateGroupItem;
// - top10: the highest or lowest items or percent of the column's numbers; the threshold is
//   written back as filterVal, as the application does;
// - customFilters: one or two conditions joined by and/or; `*`, `?` and `~` on text;
// - dynamicFilter: above and below average (the average is written back as val); the filters
//   relative to today's date are not evaluated: every row passes them, since the answer would
//   change with the day the book is opened;
// - colorFilter, iconFilter and filters kept in the extension list need the cells' formats
//   and conditional formats as drawn: every row passes them;
// - a filterColumn whose colId lies outside the ref filters nothing.
// The sheet is marked filterMode while a column carries a filter, and the hidden built-in
// name _xlnm._FilterDatabase names the ref, as the application writes them.
//
// removeFilter takes the autoFilter element, the filterMode mark and _FilterDatabase away.
// Rows the filter hid are shown again: when the sheet was in filterMode, every hidden row of
// the ref below the header (rows hidden by hand cannot be told apart there). The sheet's
// autofilter object stays valid; its getters find nothing and its setters start a new
// autoFilter element.
#include <cmath>
#include <functional>
#include <vector>

#include "api/enums.h"
#include "xlsx/cell_ref.h"
#include "xlsx/filter_criteria.h"
#include "xlsx/xml_auto_filter.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"

namespace quire {

namespace {

constexpr wchar_t kFilterDatabase = 0x0D;  // the built-in name's code

static_assert(static_cast<int>(sheet::ST_DynamicFilterType_aboveAverage) ==
                      static_cast<int>(strict::ST_DynamicFilterType_aboveAverage) &&
                  static_cast<int>(sheet::ST_DynamicFilterType_belowAverage) ==
                      static_cast<int>(strict::ST_DynamicFilterType_belowAverage) &&
                  static_cast<int>(sheet::ST_FilterOperator_greaterThan) ==
                      static_cast<int>(strict::ST_FilterOperator_greaterThan),
              "filter enumerations differ between flavours");

const wchar_t* errorText(int code) {
    switch (code) {
        case ErrorTypeNull: return L"#NULL!";
        case ErrorTypeDiv0: return L"#DIV/0!";
        case ErrorTypeValue: return L"#VALUE!";
        case ErrorTypeRef: return L"#REF!";
        case ErrorTypeName: return L"#NAME?";
        case ErrorTypeNum: return L"#NUM!";
        case ErrorTypeNA: return L"#N/A";
        default: return L"";
    }
}

// Year, month, day, hour, minute, second of a date cell; false when it is none.
using DateParts = std::function<bool(const FilterCell&, int (&)[6])>;

template <class FilterColumn>
bool hasFilter(const FilterColumn& column) {
    return column.isset_filters() || column.isset_top10() || column.isset_customFilters() ||
           column.isset_dynamicFilter() || column.isset_colorFilter() || column.isset_iconFilter() ||
           column.isset_extLst();
}

template <class Filters>
bool passesValues(const Filters& filters, const FilterCell& cell, const DateParts& dateParts) {
    if (cell.kind == FilterCell::Kind::Blank || (cell.kind == FilterCell::Kind::Text && cell.text.empty()))
        return filters.get_blank();
    for (std::size_t i = 0; i < filters.size_filter(); ++i) {
        const auto& entry = filters.get_filter(i);
        if (entry.isset_val() && matchesFilterValue(entry.get_val(), cell)) return true;
    }
    int parts[6];
    if (filters.size_dateGroupItem() > 0 && dateParts(cell, parts)) {
        for (std::size_t i = 0; i < filters.size_dateGroupItem(); ++i) {
            const auto& item = filters.get_dateGroupItem(i);
            DateGroup group;
            group.year = static_cast<int>(item.get_year());
            group.month = static_cast<int>(item.get_month());
            group.day = static_cast<int>(item.get_day());
            group.hour = static_cast<int>(item.get_hour());
            group.minute = static_cast<int>(item.get_minute());
            group.second = static_cast<int>(item.get_second());
            group.grouping = item.get_dateTimeGrouping();
            if (inDateGroup(group, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5])) return true;
        }
    }
    return false;
}

template <class CustomFilters>
bool passesCustom(const CustomFilters& custom, const FilterCell& cell) {
    const std::size_t count = custom.size_customFilter() < 2 ? custom.size_customFilter() : 2;
    if (count == 0) return true;
    // The file's operator values, in the interface's order of operators.
    static const int fileOperators[] = {
        sheet::ST_FilterOperator_equal,           sheet::ST_FilterOperator_greaterThan,
        sheet::ST_FilterOperator_greaterThanOrEqual, sheet::ST_FilterOperator_lessThan,
        sheet::ST_FilterOperator_lessThanOrEqual,    sheet::ST_FilterOperator_notEqual,
    };
    bool result[2] = {false, false};
    for (std::size_t i = 0; i < count; ++i) {
        const auto& condition = custom.get_customFilter(i);
        int op = OperatorEqual;
        for (int k = 0; k < 6; ++k)
            if (fileOperators[k] == condition.get_operator()) op = k;
        result[i] = passesCondition(op, condition.get_val(), cell);
    }
    if (count == 1) return result[0];
    return custom.get_and() ? result[0] && result[1] : result[0] || result[1];
}

// Applies one column's filter: `keep` loses the rows that fail it.
template <class FilterColumn>
void filterColumn(FilterColumn& column, const std::vector<FilterCell>& cells, const DateParts& dateParts,
                  std::vector<char>& keep) {
    std::function<bool(const FilterCell&)> passes;
    std::vector<double> numbers;
    for (const FilterCell& cell : cells)
        if (cell.kind == FilterCell::Kind::Number) numbers.push_back(cell.number);

    if (const auto* filters = column.find_filters()) {
        passes = [filters, &dateParts](const FilterCell& cell) { return passesValues(*filters, cell, dateParts); };
    } else if (auto* top10 = column.find_top10()) {
        double threshold = 0;
        const bool top = top10->get_top();
        if (!top10Threshold(numbers, top10->get_val(), top, top10->get_percent(), threshold)) {
            top10->unset_filterVal();
            passes = [](const FilterCell&) { return false; };
        } else {
            top10->set_filterVal(threshold);
            passes = [=](const FilterCell& cell) {
                return cell.kind == FilterCell::Kind::Number && (top ? cell.number >= threshold : cell.number <= threshold);
            };
        }
    } else if (const auto* custom = column.find_customFilters()) {
        passes = [custom](const FilterCell& cell) { return passesCustom(*custom, cell); };
    } else if (auto* dynamic = column.find_dynamicFilter()) {
        const int type = dynamic->get_type();
        const bool above = type == sheet::ST_DynamicFilterType_aboveAverage;
        if ((above || type == sheet::ST_DynamicFilterType_belowAverage) && !numbers.empty()) {
            double sum = 0;
            for (double n : numbers) sum += n;
            const double average = sum / numbers.size();
            dynamic->set_val(average);
            passes = [=](const FilterCell& cell) {
                return cell.kind == FilterCell::Kind::Number && (above ? cell.number > average : cell.number < average);
            };
        }
    }
    if (!passes) return;  // nothing this sheet can evaluate: every row passes
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (keep[i] && !passes(cells[i])) keep[i] = 0;
}

}  // namespace

template <class TCHAR, class Tag>
IAutoFilterT<TCHAR>* XMLSheetImplT<TCHAR, Tag>::autoFilter() {
    return message().guard(static_cast<IAutoFilterT<TCHAR>*>(nullptr), [&]() -> IAutoFilterT<TCHAR>* {
        this->document().get_autoFilter();
        if (!autoFilter_) autoFilter_ = std::make_unique<XMLAutoFilterT<TCHAR, Tag>>(*this);
        return autoFilter_.get();
    });
}

template <class TCHAR, class Tag>
FilterCell XMLSheetImplT<TCHAR, Tag>::filterCell(int row, int col) {
    FilterCell cell;
    IFormatT<TCHAR>* format = nullptr;
    switch (cellType(row, col)) {
        case CellTypeNumber:
            cell.kind = FilterCell::Kind::Number;
            cell.number = readNum(row, col, &format);
            cell.isDate = isDate(row, col);
            cell.text = displayedNumber(cell.number, format ? format->numFormat() : 0);
            break;
        case CellTypeString: {
            cell.kind = FilterCell::Kind::Text;
            const TCHAR* text = readStr(row, col, nullptr);
            if (text) cell.text = text;
            break;
        }
        case CellTypeBoolean:
            cell.kind = FilterCell::Kind::Boolean;
            cell.text = readBool(row, col, nullptr) ? L"TRUE" : L"FALSE";
            break;
        case CellTypeError:
            cell.kind = FilterCell::Kind::Error;
            cell.text = errorText(readError(row, col));
            break;
        default: break;
    }
    return cell;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::applyFilter() {
    message().guardVoid([&] {
        auto* filter = this->document().find_autoFilter();
        int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
        if (!filter || !filter->isset_ref()) throw qrerror("ref is not found");
        if (!parseRangeRef(filter->get_ref(), rowFirst, rowLast, colFirst, colLast))
            throw qrerror("ref has unrecognized format");
        if (colLast < colFirst) throw qrerror("ref.colLast < ref.colFirst");
        if (rowLast < rowFirst) throw qrerror("ref.rowLast < ref.rowFirst");

        const int firstData = rowFirst + 1;
        const int usedEnd = lastRow();  // one past the last row with cells
        const int lastData = rowLast < usedEnd - 1 ? rowLast : usedEnd - 1;
        const std::size_t rows = lastData >= firstData ? static_cast<std::size_t>(lastData - firstData + 1) : 0;
        std::vector<char> keep(rows, 1);
        const DateParts dateParts = [&](const FilterCell& cell, int (&parts)[6]) {
            int millisecond = 0;
            return cell.kind == FilterCell::Kind::Number && cell.isDate &&
                   book_->dateUnpack(cell.number, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5],
                                     &millisecond);
        };
        bool filtering = false;
        for (std::size_t i = 0; i < filter->size_filterColumn(); ++i) {
            auto& column = filter->get_filterColumn(i);
            const long colId = static_cast<long>(column.get_colId());
            if (!hasFilter(column) || colId > colLast - colFirst) continue;
            filtering = true;
            const int col = colFirst + static_cast<int>(colId);
            std::vector<FilterCell> cells;
            cells.reserve(rows);
            for (std::size_t r = 0; r < rows; ++r) cells.push_back(filterCell(firstData + static_cast<int>(r), col));
            filterColumn(column, cells, dateParts, keep);
        }
        for (std::size_t r = 0; r < rows; ++r) {
            const int row = firstData + static_cast<int>(r);
            if (!keep[r]) rowAt(row).set_hidden(true);
            else if (Row* existing = findRow(row)) existing->unset_hidden();
        }
        if (filtering) this->document().get_sheetPr().set_filterMode(true);
        else if (auto* properties = this->document().find_sheetPr()) properties->unset_filterMode();
        setBuiltInName(kFilterDatabase, rowFirst, rowLast, colFirst, colLast, true);
        message().ok();
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::removeFilter() {
    message().guardVoid([&] {
        auto& sheet = this->document();
        auto* properties = sheet.find_sheetPr();
        const bool filtered = properties && properties->get_filterMode();
        int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
        const auto* filter = sheet.find_autoFilter();
        if (filtered && filter && parseRangeRef(filter->get_ref(), rowFirst, rowLast, colFirst, colLast))
            for (int row = rowFirst + 1; row <= rowLast && row < lastRow(); ++row)
                if (Row* existing = findRow(row)) existing->unset_hidden();
        sheet.unset_autoFilter();
        if (properties) properties->unset_filterMode();
        if (isBound()) removeBuiltInName(kFilterDatabase);
        message().ok();
    });
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
