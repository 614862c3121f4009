#pragma once
// What the autofilter tests share: books of either flavour, the raw autoFilter of a sheet for
// the states the interface cannot make (a reversed or damaged ref, filters of other programs),
// and the text of one element of a saved worksheet.
#include <gtest/gtest.h>

#include <string>

#include "api/IBookT.h"
#include "xlsx/xml_book_impl.h"

namespace quire::test {

struct Flavour {
    const char* name;
    bool strict;
};

inline std::string flavourName(const ::testing::TestParamInfo<Flavour>& param) { return param.param.name; }

inline IBook* newBook(const Flavour& flavour) {
    if (flavour.strict) return new XMLBookImplT<wchar_t, excelStrict_tag>();
    return new XMLBookImplT<wchar_t, excelNormal_tag>();
}

// Runs `change` on the sheet's worksheet document, whichever flavour it is.
template <class Change>
void onDocument(ISheet* sheet, Change&& change) {
    if (auto* normal = dynamic_cast<XMLSheetImplT<wchar_t, excelNormal_tag>*>(sheet)) change(normal->document());
    else if (auto* strict = dynamic_cast<XMLSheetImplT<wchar_t, excelStrict_tag>*>(sheet)) change(strict->document());
}

inline void setRawRef(ISheet* sheet, const std::wstring& ref) {
    onDocument(sheet, [&](auto& document) { document.get_autoFilter().set_ref(ref); });
}

// The first element of that name in the XML text, from its start tag to its end; "" when
// there is none.
inline std::string elementText(const std::string& xml, const std::string& name) {
    const std::size_t start = xml.find("<" + name);
    if (start == std::string::npos) return "";
    const std::size_t tagEnd = xml.find('>', start);
    if (tagEnd == std::string::npos) return "";
    if (xml[tagEnd - 1] == '/') return xml.substr(start, tagEnd + 1 - start);
    const std::string close = "</" + name + ">";
    const std::size_t end = xml.find(close, tagEnd);
    return end == std::string::npos ? "" : xml.substr(start, end + close.size() - start);
}

}  // namespace quire::test
