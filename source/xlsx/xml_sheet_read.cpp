// Reading a worksheet part. The cells are read straight from the part's bytes where the part
// holds only plain rows, cells, values, formulas and plain inline strings; the rest of the
// part, with sheetData left empty, goes through the general reader, which also reads whole any
// part the direct reading cannot take and gives the message for malformed input.
#include <string>
#include <utility>
#include <vector>

#include "ooxml/binding/sheet_data_scan.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"
#include "zip/ZipReader.h"

namespace quire {

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::readRows(const std::string& partName, const char* data, std::size_t size, int firstRow,
                                         int lastRow) {
    firstRowLimit_ = firstRow;
    lastRowLimit_ = lastRow;
    if (!readCellsDirectly(partName, data, size)) this->read(partName, data, size);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::readRowsFromFile(const std::string& partName, const std::string& path, int firstRow,
                                                 int lastRow) {
    firstRowLimit_ = firstRow;
    lastRowLimit_ = lastRow;
    this->readFile(partName, path);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::readCellsDirectly(const std::string& partName, const char* data, std::size_t size) {
    ooxml::sheet_data_span span;
    if (!ooxml::find_sheet_data(data, size, span)) return false;
    std::vector<Row> rows;
    ooxml::sheet_data_scanner<typename SheetData::types> scanner(span.prefix, firstRowLimit_, lastRowLimit_);
    const char* endTag = scanner.scan(span.content, data + size, rows);
    if (!endTag) return false;
    std::string rest(data, static_cast<std::size_t>(span.content - data));
    rest.append(endTag, static_cast<std::size_t>(data + size - endTag));
    adoptDirectRows(partName, rest, std::move(rows), [&] { this->read(partName, data, size); });
    return true;
}

template <class TCHAR, class Tag>
template <class ReadWhole>
void XMLSheetImplT<TCHAR, Tag>::adoptDirectRows(const std::string& partName, const std::string& rest,
                                                std::vector<Row>&& rows, ReadWhole&& readWhole) {
    try {
        this->read(partName, rest.data(), rest.size());
    } catch (const qrerror&) {
        // Read again whole, so that the message gives the line of the part itself.
        readWhole();
        return;
    }
    SheetData* sheetData = this->document().find_sheetData();
    // A sheetData the general reader did not take as the worksheet's (another namespace).
    if (!sheetData || sheetData->size_row() != 0) {
        readWhole();
        return;
    }
    sheetData->rows() = std::move(rows);
    cellsRead();
}

namespace {

// Thrown from the piece consumer to stop inflating a part that must be read whole after all.
struct ReadWholeInstead {};

}  // namespace

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::readRowsStreaming(const std::string& partName, zip::ZipReader& archive,
                                                  std::size_t entry, int firstRow, int lastRow) {
    firstRowLimit_ = firstRow;
    lastRowLimit_ = lastRow;
    auto readWhole = [&] {
        const std::string bytes = archive.extract(entry);
        this->read(partName, bytes.data(), bytes.size());
    };

    using Scanner = ooxml::sheet_data_scanner<typename SheetData::types>;
    enum class Stage { head, rows, tail } stage = Stage::head;
    std::string pending;  // inflated bytes not read yet
    std::string rest;     // the part without its rows: up to sheetData's content, then from its end tag
    std::string prefix;   // of sheetData's name, which the scanner's names are made with
    std::string rowEnd;   // "</row>" as the part spells it
    std::unique_ptr<Scanner> scanner;
    std::vector<Row> rows;

    // Reads the whole rows that `pending` holds; false when the part must be read whole.
    auto scanPending = [&](bool last) {
        std::size_t stop = pending.size();
        if (!last) {
            const std::size_t at = pending.rfind(rowEnd);
            if (at == std::string::npos) return true;  // no whole row yet
            stop = at + rowEnd.size();
        }
        const char* begin = pending.data();
        const char* endTag = scanner->scan(begin, begin + stop, rows, !last);
        if (!endTag) return false;
        if (endTag != begin + stop || last) {
            rest.append(endTag, static_cast<std::size_t>(pending.data() + pending.size() - endTag));
            pending.clear();
            stage = Stage::tail;
        } else {
            pending.erase(0, stop);
        }
        return true;
    };

    try {
        archive.extractInPieces(entry, [&](const char* data, std::size_t size) {
            if (stage == Stage::tail) {
                rest.append(data, size);
                return;
            }
            pending.append(data, size);
            if (stage == Stage::head) {
                ooxml::sheet_data_span span;
                // Not found yet, or never: the part is then held whole, as it would be anyway.
                if (!ooxml::find_sheet_data(pending.data(), pending.size(), span)) return;
                const auto contentAt = static_cast<std::size_t>(span.content - pending.data());
                prefix.assign(span.prefix);
                rowEnd = "</" + prefix + "row>";
                scanner = std::make_unique<Scanner>(prefix, firstRowLimit_, lastRowLimit_);
                rest.assign(pending, 0, contentAt);
                pending.erase(0, contentAt);
                stage = Stage::rows;
            }
            if (!scanPending(false)) throw ReadWholeInstead{};
        });
    } catch (const ReadWholeInstead&) {
        readWhole();
        return;
    }
    if (stage == Stage::head) {
        // No sheetData to read directly: `pending` is the whole part.
        this->read(partName, pending.data(), pending.size());
        return;
    }
    if (stage == Stage::rows && !scanPending(true)) {
        readWhole();
        return;
    }
    adoptDirectRows(partName, rest, std::move(rows), readWhole);
}

template void XMLSheetImplT<wchar_t, excelNormal_tag>::readRows(const std::string&, const char*, std::size_t, int, int);
template void XMLSheetImplT<wchar_t, excelStrict_tag>::readRows(const std::string&, const char*, std::size_t, int, int);
template void XMLSheetImplT<wchar_t, excelNormal_tag>::readRowsFromFile(const std::string&, const std::string&, int,
                                                                        int);
template void XMLSheetImplT<wchar_t, excelStrict_tag>::readRowsFromFile(const std::string&, const std::string&, int,
                                                                        int);
template void XMLSheetImplT<wchar_t, excelNormal_tag>::readRowsStreaming(const std::string&, zip::ZipReader&,
                                                                         std::size_t, int, int);
template void XMLSheetImplT<wchar_t, excelStrict_tag>::readRowsStreaming(const std::string&, zip::ZipReader&,
                                                                         std::size_t, int, int);
template bool XMLSheetImplT<wchar_t, excelNormal_tag>::readCellsDirectly(const std::string&, const char*, std::size_t);
template bool XMLSheetImplT<wchar_t, excelStrict_tag>::readCellsDirectly(const std::string&, const char*, std::size_t);

}  // namespace quire
