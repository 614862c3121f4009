// Hyperlinks, protection, data validation and ignored errors of an Open XML sheet.
#include <memory>
#include <sstream>

#include "api/password_hash.h"
#include "common/link_text.h"
#include "common/reference_text.h"
#include "common/sheet_limits.h"
#include "common/span_shift.h"
#include "common/text_codec.h"
#include "xlsx/cell_ref.h"
#include "xlsx/package_names.h"
#include "xlsx/relationships.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"

namespace quire {

namespace {

// Both corners go through the sheet's cell check and the two spans through the order checks. Every
// caller runs this before it touches the document, so a range that fails leaves the sheet
// unchanged.
void checkRange(int rowFirst, int rowLast, int colFirst, int colLast) {
    kOpenXmlSheet.checkCell(rowFirst, colFirst);
    kOpenXmlSheet.checkCell(rowLast, colLast);
    SheetLimits::checkRowOrder(rowFirst, rowLast);
    SheetLimits::checkColOrder(colFirst, colLast);
}

// Sheet protection options, lowest bit first: a set bit allows the action.
template <class Protection>
void applyAllowedActions(Protection& protection, int allowed) {
    // Each entry pairs one attribute's setter and unsetter with its polarity. The row's position
    // in the table below is its bit number in the allowed mask.
    struct Option {
        void (Protection::*set)(const bool&);
        void (Protection::*unset)();
        bool forbiddenWhenTrue;  // the attribute says "protected" rather than "not allowed"
    };
    // Objects is bit 0 and selectUnlockedCells is bit 14. Bits above 14 are never read.
    static const Option options[] = {
        {&Protection::set_objects, &Protection::unset_objects, true},
        {&Protection::set_scenarios, &Protection::unset_scenarios, true},
        {&Protection::set_formatCells, &Protection::unset_formatCells, false},
        {&Protection::set_formatColumns, &Protection::unset_formatColumns, false},
        {&Protection::set_formatRows, &Protection::unset_formatRows, false},
        {&Protection::set_insertColumns, &Protection::unset_insertColumns, false},
        {&Protection::set_insertRows, &Protection::unset_insertRows, false},
        {&Protection::set_insertHyperlinks, &Protection::unset_insertHyperlinks, false},
        {&Protection::set_deleteColumns, &Protection::unset_deleteColumns, false},
        {&Protection::set_deleteRows, &Protection::unset_deleteRows, false},
        {&Protection::set_selectLockedCells, &Protection::unset_selectLockedCells, true},
        {&Protection::set_sort, &Protection::unset_sort, false},
        {&Protection::set_autoFilter, &Protection::unset_autoFilter, false},
        {&Protection::set_pivotTables, &Protection::unset_pivotTables, false},
        {&Protection::set_selectUnlockedCells, &Protection::unset_selectUnlockedCells, true},
    };
    // A "forbidden" attribute is removed when its bit allows the action and written true
    // otherwise. An "allowed" attribute is written false when its bit allows the action and
    // removed otherwise. For example, allowed = 4 sets only bit 2, so formatCells becomes false,
    // the other allowed-style attributes are removed, and objects, scenarios and both select
    // attributes are written true.
    for (std::size_t bit = 0; bit < sizeof options / sizeof options[0]; ++bit) {
        const Option& option = options[bit];
        const bool allows = (allowed >> bit) & 1;
        if (option.forbiddenWhenTrue) {
            if (allows) (protection.*option.unset)();
            else (protection.*option.set)(true);
        } else {
            if (allows) (protection.*option.set)(false);
            else (protection.*option.unset)();
        }
    }
}

// The error-check kinds of an ignoredError, as the interface's bits.
template <class IgnoredError>
struct IgnoredErrorFlag {
    // The value this kind has in the caller's iError mask, one distinct power of two per row.
    int bit;
    const bool& (IgnoredError::*get)() const;
    void (IgnoredError::*set)(const bool&);
};

// Hands back the static table and its length through count. The table is built once and lives for
// the whole program, so the returned pointer stays valid.
template <class IgnoredError>
const IgnoredErrorFlag<IgnoredError>* ignoredErrorFlags(std::size_t& count) {
    static const IgnoredErrorFlag<IgnoredError> flags[] = {
        {1, &IgnoredError::get_evalError, &IgnoredError::set_evalError},
        {2, &IgnoredError::get_emptyCellReference, &IgnoredError::set_emptyCellReference},
        {4, &IgnoredError::get_numberStoredAsText, &IgnoredError::set_numberStoredAsText},
        {8, &IgnoredError::get_formulaRange, &IgnoredError::set_formulaRange},
        {16, &IgnoredError::get_formula, &IgnoredError::set_formula},
        {32, &IgnoredError::get_twoDigitTextYear, &IgnoredError::set_twoDigitTextYear},
        {64, &IgnoredError::get_unlockedFormula, &IgnoredError::set_unlockedFormula},
        {128, &IgnoredError::get_listDataValidation, &IgnoredError::set_listDataValidation},
    };
    count = sizeof flags / sizeof flags[0];
    return flags;
}

// ORs together the bits of every kind whose getter is true. An element with evalError and formula
// set gives 1 | 16 = 17.
template <class IgnoredError>
int flagsOf(const IgnoredError& error) {
    std::size_t count = 0;
    const auto* flags = ignoredErrorFlags<IgnoredError>(count);
    int bits = 0;
    for (std::size_t i = 0; i < count; ++i)
        if ((error.*flags[i].get)()) bits |= flags[i].bit;
    return bits;
}

// Whether one of the space-separated references of `sqref` holds the whole rectangle.
bool covers(const std::wstring& sqref, int rowFirst, int rowLast, int colFirst, int colLast) {
    // The references are split on whitespace. Only a single reference that contains the whole
    // rectangle counts, so two adjacent references that only cover it together return false.
    std::wistringstream refs(sqref);
    std::wstring ref;
    while (refs >> ref) {
        int r1, r2, c1, c2;
        // A reference that fails to parse is skipped rather than ending the search.
        if (parseRangeRef(ref, r1, r2, c1, c2) && r1 <= rowFirst && rowLast <= r2 && c1 <= colFirst && colLast <= c2)
            return true;
    }
    return false;
}

// These upper bounds, and zero as the lower bound, are what addDataValidation accepts for type and
// operator.
constexpr int kLastValidationType = 7;      // custom
constexpr int kLastValidationOperator = 7;  // greaterThanOrEqual

// Only these two operators carry a second value.
bool takesTwoValues(int op) { return op == 0 || op == 1; }  // between, notBetween

}  // namespace

// ---- Hyperlinks: ref and location in the sheet, targets as relationships of the sheet ----

template <class TCHAR, class Tag>
Relationships* XMLSheetImplT<TCHAR, Tag>::sheetRelationships(bool create) {
    // The relationships part is named after the sheet's own part path in the book.
    const std::string relsName = package::relationshipsPartName(book_->sheetPath(indexInBook()));
    if (auto* rels = dynamic_cast<Relationships*>(book_->findPart(relsName))) return rels;
    if (!create) return nullptr;
    // The override is added only when the name has no content type yet, so a part made again after
    // removal does not get a second entry. With no content-types part, this step is skipped.
    if (ContentTypes* types = book_->contentTypes(); types && types->contentType(relsName).empty())
        types->setOverride(relsName, package::kRelationshipsType);
    auto rels = std::make_unique<Relationships>();
    // The pointer is taken before ownership moves into the book. It stays usable because the book
    // now holds the part.
    Relationships* made = rels.get();
    book_->insertPart(relsName, std::move(rels));
    return made;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::hyperlinkSize() {
    message().ok();
    // A sheet without a hyperlinks element has zero links, not an error.
    const auto* links = this->document().find_hyperlinks();
    return links ? static_cast<int>(links->size_hyperlink()) : 0;
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    // Null is the failure value given to the guard for any error thrown below.
    return message().guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        const auto* links = this->document().find_hyperlinks();
        if (!links || index < 0 || static_cast<std::size_t>(index) >= links->size_hyperlink())
            throw qrerror("index is out of range");
        const auto& link = links->get_hyperlink(static_cast<std::size_t>(index));
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        // A ref that does not parse reports all four bounds as -1 rather than whatever the failed
        // parse left behind.
        if (!parseRangeRef(link.get_ref(), r1, r2, c1, c2)) r1 = r2 = c1 = c2 = -1;
        if (rowFirst) *rowFirst = r1;
        if (rowLast) *rowLast = r2;
        if (colFirst) *colFirst = c1;
        if (colLast) *colLast = c2;
        std::wstring target;
        // The external target is looked up only when the link has an id and the sheet is bound to
        // a book. Otherwise the result holds the in-document location alone.
        if (link.isset_id() && isBound())
            if (const Relationships* rels = sheetRelationships(false))
                target = fromUtf8(rels->target(toUtf8(link.get_id())));
        // The text is kept in the stringResult_ member, so the returned pointer stays valid until
        // the next call that overwrites that member.
        stringResult_ = joinLinkText(target, link.isset_location() ? link.get_location() : std::wstring());
        return stringResult_.c_str();
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::delHyperlink(int index) {
    return message().guard(false, [&] {
        auto* links = this->document().find_hyperlinks();
        if (!links || index < 0 || static_cast<std::size_t>(index) >= links->size_hyperlink())
            throw qrerror("index is out of range");
        // The id is copied before the delete, because the element is gone after it.
        const std::wstring id = links->get_hyperlink(static_cast<std::size_t>(index)).get_id();
        links->delete_hyperlink(static_cast<std::size_t>(index));
        // The relationship is shared if any remaining link still uses the same id, and then it
        // must stay.
        bool idInUse = false;
        for (std::size_t i = 0; i < links->size_hyperlink(); ++i)
            idInUse = idInUse || links->get_hyperlink(i).get_id() == id;
        // The last link removed also removes the empty hyperlinks element.
        if (links->size_hyperlink() == 0) this->document().unset_hyperlinks();
        // Removing the link already succeeded. Skipping the relationship cleanup still counts as
        // success.
        if (id.empty() || idInUse || !isBound()) return true;
        if (Relationships* rels = sheetRelationships(false)) {
            rels->removeById(toUtf8(id));
            // An emptied relationships part is dropped together with its content-type override,
            // which undoes what sheetRelationships(true) created.
            if (rels->count() == 0) {
                const std::string relsName = package::relationshipsPartName(book_->sheetPath(indexInBook()));
                if (ContentTypes* types = book_->contentTypes()) types->removeOverride(relsName);
                book_->removePart(relsName);
            }
        }
        return true;
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::addHyperlink(const TCHAR* hyperlink, int rowFirst, int rowLast, int colFirst,
                                             int colLast) {
    message().guardVoid([&] {
        if (!hyperlink) throw qrerror("hyperlink can't be 0");
        checkRange(rowFirst, rowLast, colFirst, colLast);
        // The text is split into an external target and an in-document location. Either part may
        // be empty.
        const LinkParts parts = splitLinkText(hyperlink);
        // The relationship first: the link is not added when the sheet has no book to hold it.
        std::string id;
        // Only a non-empty external target makes a relationship, so a location-only link gets no
        // id.
        if (!parts.target.empty())
            id = sheetRelationships(true)->add(package::kRelHyperlink, toUtf8(parts.target), true);
        // The hyperlinks element is created here if the sheet had none.
        auto& link = this->document().get_hyperlinks().append_hyperlink();
        link.set_ref(rangeRef(rowFirst, rowLast, colFirst, colLast));
        if (!id.empty()) link.set_id(fromUtf8(id));
        if (!parts.location.empty()) link.set_location(parts.location);
    });
}

// ---- Protection ----

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::protect() {
    message().ok();
    const auto* protection = this->document().find_sheetProtection();
    // Protection counts only when the element exists and its sheet attribute is true.
    return protection && protection->get_sheet();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setProtectEx(bool protect, const TCHAR* password, int enhancedProtection) {
    message().guardVoid([&] {
        // An unprotected sheet has no protection element, as the application writes it.
        if (!protect) {
            this->document().unset_sheetProtection();
            return;
        }
        // Sheet, objects and scenarios start as protected. A non-negative mask can then release
        // objects and scenarios through bits 0 and 1.
        auto& protection = this->document().get_sheetProtection();
        protection.set_sheet(true);
        protection.set_objects(true);
        protection.set_scenarios(true);
        if (enhancedProtection >= 0) applyAllowedActions(protection, enhancedProtection);
        const std::uint16_t verifier = passwordVerifier(password);
        // A zero verifier leaves the password out. Any other value is stored as two bytes with the
        // high byte first: 0xCE4B becomes {0xCE, 0x4B}.
        if (verifier == 0) {
            protection.unset_password();
        } else {
            protection.set_password(lmx::c_binary(
                {static_cast<unsigned char>(verifier >> 8), static_cast<unsigned char>(verifier & 0xFF)}));
        }
    });
}

// ---- Ignored errors ----

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, int iError) {
    return message().guard(false, [&] {
        checkRange(rowFirst, rowLast, colFirst, colLast);
        // Only the low eight bits name error kinds. For example, iError 0x101 keeps only 1, which
        // is evalError.
        const int kinds = iError & 0xFF;
        const std::wstring range = rangeRef(rowFirst, rowLast, colFirst, colLast);
        auto& errors = this->document().get_ignoredErrors();
        for (std::size_t i = 0; i < errors.size_ignoredError(); ++i) {
            auto& error = errors.get_ignoredError(i);
            // The range joins an element only when that element's kinds match exactly. Kinds 1 and
            // 3 therefore stay in separate elements.
            if (flagsOf(error) != kinds) continue;
            // A duplicate is found only when one single reference of the matching element already
            // holds the whole rectangle.
            if (covers(error.get_sqref(), rowFirst, rowLast, colFirst, colLast))
                throw qrerror("ignored error already exists");
            // An existing element grows its space-separated sqref instead of a new element being
            // added.
            error.set_sqref(error.get_sqref() + L" " + range);
            return true;
        }
        auto& error = errors.append_ignoredError();
        error.set_sqref(range);
        using IgnoredError = std::remove_reference_t<decltype(error)>;
        std::size_t count = 0;
        const auto* flags = ignoredErrorFlags<IgnoredError>(count);
        for (std::size_t i = 0; i < count; ++i)
            if (kinds & flags[i].bit) (error.*flags[i].set)(true);
        return true;
    });
}

// ---- Data validation ----

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::addDataValidation(int type, int op, int rowFirst, int rowLast, int colFirst,
                                                  int colLast, const TCHAR* value1, const TCHAR* value2,
                                                  bool allowBlank, bool hideDropDown, bool showInputMessage,
                                                  bool showErrorMessage, const TCHAR* promptTitle, const TCHAR* prompt,
                                                  const TCHAR* errorTitle, const TCHAR* error, int errorStyle) {
    message().guardVoid([&] {
        checkRange(rowFirst, rowLast, colFirst, colLast);
        // The writer spells these from fixed tables: nothing else may reach it.
        if (type < 0 || type > kLastValidationType) throw qrerror("validation type is out of range");
        if (op < 0 || op > kLastValidationOperator) throw qrerror("validation operator is out of range");
        auto& validations = this->document().get_dataValidations();
        auto& rule = validations.append_dataValidation();
        rule.set_sqref(rangeRef(rowFirst, rowLast, colFirst, colLast));
        rule.set_type(type);
        rule.set_operator(op);
        // Any style other than 1 or 2 is stored as 0. For example, 5 becomes 0.
        rule.set_errorStyle(errorStyle == 1 || errorStyle == 2 ? errorStyle : 0);
        // Null and empty values are both left out, so no empty formula is ever written.
        if (value1 && *value1) rule.set_formula1(value1);
        if (value2 && *value2) rule.set_formula2(value2);
        // Flags at their defaults are left out; showDropDown true hides the in-cell list.
        if (allowBlank) rule.set_allowBlank(true);
        if (hideDropDown) rule.set_showDropDown(true);
        if (showInputMessage) rule.set_showInputMessage(true);
        if (showErrorMessage) rule.set_showErrorMessage(true);
        // Unlike the formulas, the text fields are left out only when null. An empty string is
        // written as an empty attribute.
        if (promptTitle) rule.set_promptTitle(promptTitle);
        if (prompt) rule.set_prompt(prompt);
        if (errorTitle) rule.set_errorTitle(errorTitle);
        if (error) rule.set_error(error);
        // The count attribute is set again after every append, so it always matches the number of
        // rules.
        validations.set_count(static_cast<std::uint32_t>(validations.size_dataValidation()));
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::addDataValidationDouble(int type, int op, int rowFirst, int rowLast, int colFirst,
                                                        int colLast, double value1, double value2, bool allowBlank,
                                                        bool hideDropDown, bool showInputMessage, bool showErrorMessage,
                                                        const TCHAR* promptTitle, const TCHAR* prompt,
                                                        const TCHAR* errorTitle, const TCHAR* error, int errorStyle) {
    // The second bound only where the operator has one, as the application writes it.
    const std::wstring first = shortestNumberText(value1);
    // For any other operator the second text is empty, and addDataValidation then leaves formula2
    // out whatever value2 was.
    const std::wstring second = takesTwoValues(op) ? shortestNumberText(value2) : std::wstring();
    addDataValidation(type, op, rowFirst, rowLast, colFirst, colLast, first.c_str(), second.c_str(), allowBlank,
                      hideDropDown, showInputMessage, showErrorMessage, promptTitle, prompt, errorTitle, error,
                      errorStyle);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::removeDataValidations() {
    message().guardVoid([&] {
        // The whole element goes, with every rule in it. Calling this with no rules is an error.
        if (!this->document().find_dataValidations()) throw qrerror("data validations are not found");
        this->document().unset_dataValidations();
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::shiftHyperlinks(bool rows, int from, int count) {
    auto* links = this->document().find_hyperlinks();
    if (!links) return;
    // The walk runs from the last link down, because delHyperlink removes an element and moves the
    // later ones. Going downward keeps every index still to visit correct.
    for (std::size_t i = links->size_hyperlink(); i-- > 0;) {
        auto& link = links->get_hyperlink(i);
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        // A link whose ref does not parse is left as it is.
        if (!parseRangeRef(link.get_ref(), r1, r2, c1, c2)) continue;
        // When shiftSpan returns false, the link is deleted. Otherwise its ref is written again
        // from the shifted bounds.
        if (rows ? shiftSpan(r1, r2, from, count, kOpenXmlSheet.lastRow)
                 : shiftSpan(c1, c2, from, count, kOpenXmlSheet.lastCol))
            link.set_ref(rangeRef(r1, r2, c1, c2));
        else delHyperlink(static_cast<int>(i));  // with its relationship when no other link uses it
    }
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
