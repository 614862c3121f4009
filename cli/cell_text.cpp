#include "cell_text.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>

#include "text.h"

namespace quire::cli {

std::string shortestNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also for -0, which no spreadsheet shows
    char buffer[40];
    int precision = 1;
    for (; precision < 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    // %g turns to an exponent once the integer digits outnumber the precision ("1e+01" for 10):
    // whole digits are written out up to the size spreadsheets show them in full.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1 && magnitude < 1e15) {
        const int integerDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
        if (integerDigits > precision) precision = integerDigits;
    }
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    return buffer;
}

std::string isoDate(BookHandle book, double value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    // Spreadsheets show no date before their first day: such values stay numbers.
    if (value < 0 || !qrBookDateUnpackW(book, value, &year, &month, &day, &hour, &minute, &second, &msec) ||
        (value >= 1 && year == 0))
        return shortestNumber(value);
    char date[32] = "", time[32] = "";
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    if (msec) std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", hour, minute, second, msec);
    else std::snprintf(time, sizeof time, "%02d:%02d:%02d", hour, minute, second);
    const bool hasTime = hour || minute || second || msec;
    // A time of day without a date; in the 1904 date system the first day is a real date.
    if (value >= 0 && value < 1 && !qrBookIsDate1904W(book)) return time;
    return hasTime ? std::string(date) + "T" + time : std::string(date);
}

std::string errorText(int errorCode) {
    switch (errorCode) {
        case ErrorTypeNull: return "#NULL!";
        case ErrorTypeDiv0: return "#DIV/0!";
        case ErrorTypeValue: return "#VALUE!";
        case ErrorTypeRef: return "#REF!";
        case ErrorTypeName: return "#NAME?";
        case ErrorTypeNum: return "#NUM!";
        case ErrorTypeNA: return "#N/A";
        default: return "#N/A";
    }
}

CellText readCell(BookHandle book, SheetHandle sheet, int row, int col, bool formulas) {
    CellText cell;
    if (formulas && qrSheetIsFormulaW(sheet, row, col)) {
        cell.kind = CellText::Text;
        cell.text = "=" + toUtf8(qrSheetReadFormulaW(sheet, row, col, nullptr));
        return cell;
    }
    switch (qrSheetCellTypeW(sheet, row, col)) {
        case CellTypeNumber: {
            const double value = qrSheetReadNumW(sheet, row, col, nullptr);
            if (qrSheetIsDateW(sheet, row, col)) {
                cell.kind = CellText::Date;
                cell.text = isoDate(book, value);
            } else {
                cell.kind = CellText::Number;
                cell.text = shortestNumber(value);
            }
            break;
        }
        case CellTypeString:
            cell.kind = CellText::Text;
            cell.text = toUtf8(qrSheetReadStrW(sheet, row, col, nullptr));
            break;
        case CellTypeBoolean:
            cell.kind = CellText::Boolean;
            cell.text = qrSheetReadBoolW(sheet, row, col, nullptr) ? "TRUE" : "FALSE";
            break;
        case CellTypeError:
            cell.kind = CellText::Error;
            cell.text = errorText(qrSheetReadErrorW(sheet, row, col));
            break;
        default: break;  // empty and blank cells print nothing
    }
    return cell;
}

}  // namespace quire::cli
