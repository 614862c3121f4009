// Copying a whole sheet into a new sheet. The worksheet document of an Open XML sheet of the
// same flavour is copied as it stands; style indexes, differential format indexes and shared
// string indexes in it belong to the source's book, so when that is another book they are
// pointed at copies made in this one. Any other sheet is copied cell by cell through the
// interface, as the binary engine copies sheets of other books.
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "api/enums.h"
#include "common/text_codec.h"
#include "xlsx/file_cell_types.h"
#include "xlsx/package_names.h"
#include "xlsx/relationships.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_format_impl.h"
#include "xlsx/xml_shared_strings.h"
#include "xlsx/xml_sheet_impl.h"
#include "xlsx/xml_styles.h"

namespace quire {

namespace {

constexpr int kNotCopiedYet = -2;

// Index -> index of its copy, each copied on first use. An index the source does not hold,
// or one `copy` answers -1 for, names nothing in the copy either: -1.
class IndexMap {
public:
    explicit IndexMap(std::size_t sourceCount) : targets_(sourceCount, kNotCopiedYet) {}

    template <class Copy>
    int operator()(std::uint32_t index, Copy&& copy) {
        if (index >= targets_.size()) return -1;
        int& target = targets_[index];
        if (target == kNotCopiedYet) target = copy(index);
        return target;
    }

private:
    std::vector<int> targets_;
};

}  // namespace

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::copyFrom(ISheetT<TCHAR>& source) {
    auto* openXml = dynamic_cast<XMLSheetImplT*>(&source);
    if (!openXml) {
        makeEmpty();
        copyCellsThroughInterface(source);
        return;
    }
    this->document() = openXml->document();
    // The copy cannot share the source's drawings or tables: their parts belong to the source
    // sheet. Printer settings are a part of the source sheet as well. Hyperlinks keep the
    // source's relationship ids until copyHyperlinkTargets gives them the copy's own.
    auto& sheet = this->document();
    sheet.unset_drawing();
    sheet.unset_legacyDrawing();
    sheet.unset_legacyDrawingHF();
    sheet.unset_picture();
    sheet.unset_tableParts();
    sheet.unset_oleObjects();
    sheet.unset_controls();
    if (auto* pageSetup = sheet.find_pageSetup()) pageSetup->unset_id();
    if (openXml->book_ != book_) adoptStylesAndStrings(*openXml);
    readColumnStyles();
    cellsChanged();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::copyHyperlinkTargets(XMLSheetImplT& source) {
    auto* links = this->document().find_hyperlinks();
    if (!links) return;
    Relationships* sourceRels = source.isBound() ? source.sheetRelationships(false) : nullptr;
    for (std::size_t i = links->size_hyperlink(); i-- > 0;) {
        auto& link = links->get_hyperlink(i);
        if (!link.isset_id()) continue;
        const std::string target = sourceRels ? sourceRels->target(toUtf8(link.get_id())) : std::string();
        if (!target.empty()) {
            link.set_id(fromUtf8(sheetRelationships(true)->add(package::kRelHyperlink, target, true)));
        } else if (link.isset_location()) {
            link.unset_id();  // a target that cannot be found: the link keeps its place in the book
        } else {
            links->delete_hyperlink(i);
        }
    }
    if (links->size_hyperlink() == 0) this->document().unset_hyperlinks();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::adoptStylesAndStrings(const XMLSheetImplT& source) {
    Styles<Tag>* sourceStyles = source.book_ ? source.book_->findStyles() : nullptr;
    IndexMap formats(sourceStyles ? static_cast<std::size_t>(sourceStyles->formatCount()) : 0);
    auto copyFormat = [&](std::uint32_t index) -> int {
        IFormatT<TCHAR>* copy = book_->addFormat(sourceStyles->format(static_cast<int>(index)));
        if (!copy) throw qrerror(book_->message().text());
        return book_->styles().formatIndex(copy);
    };
    auto remapFormat = [&](std::uint32_t index) { return formats(index, copyFormat); };

    const auto* sourceTable = source.book_ ? source.book_->findSharedStrings() : nullptr;
    IndexMap strings(sourceTable ? static_cast<std::size_t>(sourceTable->size()) : 0);
    auto copyString = [&](std::uint32_t index) -> int {
        return book_->sharedStrings().appendCopy(*sourceTable, static_cast<int>(index));
    };

    auto& sheet = this->document();
    if (auto* data = sheet.find_sheetData()) {
        for (std::size_t r = 0; r < data->size_row(); ++r) {
            Row& row = data->get_row(r);
            if (row.isset_s()) {
                const int target = remapFormat(row.get_s());
                if (target >= 0) row.set_s(static_cast<std::uint32_t>(target));
                else row.unset_s();
            }
            for (Cell& cell : row.cells()) {
                // A cell without a style shows its book's first format: the source's, here.
                if (cell.isset_s() || cell.isset_v() || cell.isset_f() || cell.isset_is()) {
                    const int target = remapFormat(cell.get_s());
                    if (target >= 0) cell.set_s(static_cast<std::uint32_t>(target));
                    else cell.unset_s();
                }
                // An empty value is an empty string, whatever the table holds.
                if (cell.get_t() != kTypeShared || !cell.isset_v() || cell.get_v().empty()) continue;
                const std::string_view v = cell.get_v();
                std::uint32_t index = 0;
                const auto parsed = std::from_chars(v.data(), v.data() + v.size(), index);
                const int target =
                    parsed.ec == std::errc() && parsed.ptr == v.data() + v.size() ? strings(index, copyString) : -1;
                if (target < 0) {
                    // The source itself cannot read this string: the copy keeps the cell without it.
                    cell.unset_t();
                    cell.unset_v();
                    continue;
                }
                cell.set_v(std::to_string(target));
                book_->sharedStrings().countReference();
            }
        }
    }
    for (std::size_t i = 0; i < sheet.size_cols(); ++i) {
        auto& cols = sheet.get_cols(i);
        for (std::size_t j = 0; j < cols.size_col(); ++j) {
            auto& col = cols.get_col(j);
            if (!col.isset_style()) continue;
            const int target = remapFormat(col.get_style());
            if (target >= 0) col.set_style(static_cast<std::uint32_t>(target));
            else col.unset_style();
        }
    }

    // Conditional formats name differential formats of the styles part.
    const auto* sourceDxfs = sourceStyles ? sourceStyles->document().find_dxfs() : nullptr;
    IndexMap dxfs(sourceDxfs ? sourceDxfs->size_dxf() : 0);
    auto copyDxf = [&](std::uint32_t index) -> int {
        auto& list = book_->styles().document().get_dxfs();
        auto& added = list.append_dxf();
        added = sourceDxfs->get_dxf(index);
        list.set_count(static_cast<std::uint32_t>(list.size_dxf()));
        return static_cast<int>(list.size_dxf() - 1);
    };
    auto remapDxf = [&](std::uint32_t index) { return dxfs(index, copyDxf); };
    for (std::size_t i = 0; i < sheet.size_conditionalFormatting(); ++i) {
        auto& formatting = sheet.get_conditionalFormatting(i);
        for (std::size_t j = 0; j < formatting.size_cfRule(); ++j) {
            auto& rule = formatting.get_cfRule(j);
            if (!rule.isset_dxfId()) continue;
            const int target = remapDxf(rule.get_dxfId());
            if (target >= 0) rule.set_dxfId(static_cast<std::uint32_t>(target));
            else rule.unset_dxfId();
        }
    }
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::copyCellsThroughInterface(ISheetT<TCHAR>& source) {
    // Each format of the source is copied into this book once, on its first use.
    std::map<IFormatT<TCHAR>*, IFormatT<TCHAR>*> copied;
    auto mapFormat = [&](IFormatT<TCHAR>* format) -> IFormatT<TCHAR>* {
        if (!format) return nullptr;
        const auto found = copied.find(format);
        if (found != copied.end()) return found->second;
        IFormatT<TCHAR>* copy = book_->addFormat(format);
        if (!copy) throw qrerror(book_->message().text());
        return copied.emplace(format, copy).first->second;
    };
    // The writes report their failures through the book's message.
    auto check = [&](bool written) {
        if (!written) throw qrerror(message().text());
    };
    const int rowEnd = source.lastRow(), colEnd = source.lastCol();
    for (int r = source.firstRow(); r < rowEnd; ++r) {
        for (int c = source.firstCol(); c < colEnd; ++c) {
            const int type = source.cellType(r, c);
            if (type == CellTypeEmpty) continue;
            IFormatT<TCHAR>* format = mapFormat(source.cellFormat(r, c));
            if (source.isFormula(r, c)) {
                if (const TCHAR* expr = source.readFormula(r, c, nullptr)) {
                    const std::basic_string<TCHAR> formula = expr;
                    // The cached result goes with the formula where the engines share its kind.
                    if (type == CellTypeNumber) {
                        check(writeFormulaNum(r, c, formula.c_str(), source.readNum(r, c, nullptr), format));
                    } else if (type == CellTypeString) {
                        const TCHAR* text = source.readStr(r, c, nullptr);
                        check(writeFormulaStr(r, c, formula.c_str(), text ? text : L"", format));
                    } else if (type == CellTypeBoolean) {
                        check(writeFormulaBool(r, c, formula.c_str(), source.readBool(r, c, nullptr), format));
                    } else {
                        check(writeFormula(r, c, formula.c_str(), format));
                    }
                    continue;
                }
            }
            switch (type) {
                case CellTypeNumber: check(writeNum(r, c, source.readNum(r, c, nullptr), format)); break;
                case CellTypeString: {
                    const TCHAR* text = source.readStr(r, c, nullptr);
                    const std::basic_string<TCHAR> value = text ? text : L"";
                    check(writeStr(r, c, value.c_str(), format, 2));
                    break;
                }
                case CellTypeBoolean:
                    check(writeBool(r, c, source.readBool(r, c, nullptr), format, ErrorTypeNoError));
                    break;
                case CellTypeError: check(writeBool(r, c, false, format, source.readError(r, c))); break;
                case CellTypeBlank: check(writeBlank(r, c, format)); break;
                default: break;
            }
        }
    }
    for (int i = 0; i < source.mergeSize(); ++i) {
        int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
        if (source.merge(i, &rowFirst, &rowLast, &colFirst, &colLast))
            check(setMerge(rowFirst, rowLast, colFirst, colLast));
    }
}

template void XMLSheetImplT<wchar_t, excelNormal_tag>::copyFrom(ISheetT<wchar_t>&);
template void XMLSheetImplT<wchar_t, excelNormal_tag>::copyHyperlinkTargets(XMLSheetImplT&);
template void XMLSheetImplT<wchar_t, excelStrict_tag>::copyHyperlinkTargets(XMLSheetImplT&);
template void XMLSheetImplT<wchar_t, excelStrict_tag>::copyFrom(ISheetT<wchar_t>&);

}  // namespace quire
