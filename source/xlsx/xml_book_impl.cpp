/*
 * Implements a workbook over an Open XML package held as a table of parts keyed by part name. The
 * workbook document is itself in that table as this object. Loading reads a zip archive: content
 * types first, then the workbook and its relationships, then each typed entry as a bound sheet,
 * styles, strings, drawing, table, comments or raw bytes. Saving writes every part of the table
 * into a new archive. Shortcut pointers to the content types, the workbook relationships, the
 * string table and the styles point into the table and are cleared when their part is removed.
 * Public calls run inside message_, together with the value each returns on failure.
 */
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_font_impl.h"
#include "xlsx/xml_format_impl.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/dates.h"
#include "api/enums.h"
#include "api/palette.h"
#include "common/sheet_names.h"
#include "common/text_codec.h"
#include "xlsx/defined_name_text.h"
#include "xlsx/numeric_locale.h"
#include "xlsx/package_names.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"
#include "common/ascii_case.h"
#include "common/palette_mode_scope.h"

namespace quire {
namespace {

// Message used by unsupported() for calls this engine does not carry out.
constexpr const char* kNotYet = "not supported yet";

// True for any of the four workbook main-part content types. Load uses it to find the workbook
// entry and to skip further workbook-typed entries.
bool isWorkbookType(const std::string& type) {
    return type == package::kXlsxMain || type == package::kXlsmMain || type == package::kXltxMain ||
           type == package::kXltmMain;
}

// Turns a part name into a zip entry name, e.g. "/xl/workbook.xml" becomes "xl/workbook.xml".
std::string withoutLeadingSlash(const std::string& name) { return name.substr(1); }

// A temporary file that is removed when the operation ends, however it ends.
struct TempFileGuard {
    std::string path;
    // Runs on every exit from the scope that owns the guard, including by exception; an empty path
    // means there is nothing to remove.
    ~TempFileGuard() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

}  // namespace

template <class TCHAR, class Tag>
XMLBookImplT<TCHAR, Tag>::XMLBookImplT() : XmlFile<Workbook>("workbook") {
    makeNewBook();
}

template <class TCHAR, class Tag>
XMLBookImplT<TCHAR, Tag>::~XMLBookImplT() {
    // Deletes every owned part; the workbook entry is this object and is skipped inside
    // clearTable.
    clearTable();
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::clearTable() {
    // The table owns its parts through raw pointers, except the workbook entry, which is this
    // object and must not be deleted here.
    for (auto& entry : parts_)
        if (entry.second != this) delete entry.second;
    parts_.clear();
    // The shortcut pointers aimed into the parts just deleted, so they are reset as well.
    contentTypes_ = nullptr;
    workbookRels_ = nullptr;
    sharedStrings_ = nullptr;
    styles_ = nullptr;
    pictures_.clear();
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::makeNewBook() {
    clearTable();
    this->document().reset();
    workbookName_ = package::kWorkbookPart;

    auto workbookRels = std::make_unique<Relationships>();
    workbookRels_ = workbookRels.get();
    // The workbook relationships must exist before styles() below, which fails without them.
    insertPart("/xl/_rels/workbook.xml.rels", std::move(workbookRels));

    auto packageRels = std::make_unique<Relationships>();
    // The package relationships point at the workbook by its path without the leading slash.
    packageRels->add(package::kRelOfficeDocument, "xl/workbook.xml");
    insertPart("/_rels/.rels", std::move(packageRels));

    // Called only for its effect, so that a new book has a workbookPr element; the returned
    // reference is not used.
    this->document().get_workbookPr();
    // The workbook joins the table under its own name so that save writes it like any other part;
    // clearTable and removePart both skip this entry.
    parts_[workbookName_] = this;

    auto types = std::make_unique<ContentTypes>();
    types->addDefault("rels", package::kRelationshipsType);
    types->addDefault("xml", package::kXmlType);
    types->setOverride(workbookName_, package::kXlsxMain);
    contentTypes_ = types.get();
    insertPart(package::kContentTypesPart, std::move(types));

    // Makes the default styles part with its content type and relationship, after which the
    // default font is measured from its first font.
    styles();
    measureDefaultFont();
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::measureDefaultFont() {
    // With no styles or no fonts, text measurement gets an empty font name and size 0.
    if (!styles_ || styles_->fontCount() == 0) {
        textMeasure_.setDefaultFont(std::wstring(), 0);
        return;
    }
    auto* first = styles_->font(0);
    const TCHAR* name = first->name();
    // A null font name is passed on as an empty string.
    textMeasure_.setDefaultFont(name ? name : L"", first->size());
}

// ---- Part table ----

template <class TCHAR, class Tag>
XFile* XMLBookImplT<TCHAR, Tag>::findPart(const std::string& name) const {
    const auto found = parts_.find(name);
    return found == parts_.end() ? nullptr : found->second;
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::insertPart(const std::string& name, std::unique_ptr<XFile> part) {
    // Replacing a name first deletes the old part and clears any shortcut to it; the table then
    // owns the new part.
    removePart(name);
    parts_[name] = part.release();
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::removePart(const std::string& name) {
    const auto found = parts_.find(name);
    // Unknown names and the workbook's own entry are left alone, since deleting that entry would
    // delete the book itself.
    if (found == parts_.end() || found->second == this) return;
    XFile* part = found->second;
    if (part == contentTypes_) contentTypes_ = nullptr;
    if (part == workbookRels_) workbookRels_ = nullptr;
    if (part == sharedStrings_) sharedStrings_ = nullptr;
    if (part == styles_) styles_ = nullptr;
    // Pictures whose media are in this part are forgotten together with it.
    pictures_.erase(std::remove_if(pictures_.begin(), pictures_.end(),
                                   [&](const BookPicture& p) { return p.mediaPart == name; }),
                    pictures_.end());
    parts_.erase(found);
    // The part is erased from the table before it is deleted; any pointer to it held elsewhere
    // must not be used afterward.
    delete part;
}

template <class TCHAR, class Tag>
std::string XMLBookImplT<TCHAR, Tag>::relationshipsPartOf(const std::string& partName) const {
    // Returns the relationships part name only when such a part is in the table, and an empty
    // string otherwise.
    const std::string name = package::relationshipsPartName(partName);
    return findPart(name) ? name : std::string();
}

template <class TCHAR, class Tag>
SharedStrings<Tag>& XMLBookImplT<TCHAR, Tag>::sharedStrings() {
    // The string table is made on first use at its fixed part name, with a content type override
    // and a workbook relationship, so the package stays consistent for a save.
    if (!sharedStrings_) {
        if (!contentTypes_) throw qrerror("workbook content types are not found");
        if (!workbookRels_) throw qrerror("workbook relationships are not found");
        auto part = std::make_unique<SharedStrings<Tag>>();
        auto* strings = part.get();
        insertPart(package::kSharedStringsPart, std::move(part));
        contentTypes_->setOverride(package::kSharedStringsPart, package::kSharedStringsType);
        workbookRels_->add(package::kRelSharedStrings, "sharedStrings.xml");
        sharedStrings_ = strings;
    }
    return *sharedStrings_;
}

template <class TCHAR, class Tag>
Styles<Tag>& XMLBookImplT<TCHAR, Tag>::styles() {
    if (!styles_) {
        if (!contentTypes_) throw qrerror("workbook content types are not found");
        if (!workbookRels_) throw qrerror("workbook relationships are not found");
        auto part = std::make_unique<Styles<Tag>>();
        // makeDefault fills the new part before it is registered in the table.
        part->makeDefault();
        auto* styles = part.get();
        insertPart(package::kStylesPart, std::move(part));
        contentTypes_->setOverride(package::kStylesPart, package::kStylesType);
        workbookRels_->add(package::kRelStyles, "styles.xml");
        styles_ = styles;
    }
    return *styles_;
}

// ---- Sheets in the workbook ----

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::checkedSheetCount() const {
    // A workbook with no sheets element counts 0 sheets rather than failing.
    const auto* sheets = this->document().find_sheets();
    return sheets ? static_cast<int>(sheets->size_sheet()) : 0;
}

template <class TCHAR, class Tag>
typename XMLBookImplT<TCHAR, Tag>::SheetElement& XMLBookImplT<TCHAR, Tag>::sheetElement(int index) {
    if (index < 0 || index >= checkedSheetCount()) throw qrerror("sheet index is out of range");
    return this->document().get_sheets().get_sheet(static_cast<std::size_t>(index));
}

template <class TCHAR, class Tag>
std::string XMLBookImplT<TCHAR, Tag>::sheetPath(int index) const {
    if (index < 0 || index >= checkedSheetCount()) throw qrerror("index is out of range");
    if (!workbookRels_) throw qrerror("workbook relationships are not found");
    const auto& sheet = this->document().find_sheets()->get_sheet(static_cast<std::size_t>(index));
    // The sheet element's relationship id leads through the workbook relationships to a target,
    // which resolveWorkbookTarget turns into a part name. An id with no target gives an empty
    // path.
    const std::string target = workbookRels_->target(toUtf8(sheet.get_id()));
    if (target.empty()) return {};
    return package::resolveWorkbookTarget(target);
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::sheetIndexOf(const Sheet* sheet) const {
    const int count = checkedSheetCount();
    for (int i = 0; i < count; ++i) {
        const std::string path = sheetPath(i);
        // Compares part objects, so the result is the position of this exact sheet object, or -1
        // when no sheet element leads to it.
        if (!path.empty() && findPart(path) == sheet) return i;
    }
    return -1;
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::sheetNameIsFree(const std::wstring& name, int exceptIndex) const {
    const int count = checkedSheetCount();
    for (int i = 0; i < count; ++i) {
        if (i == exceptIndex) continue;
        // sameSheetName decides whether two names match. exceptIndex lets a rename ignore the
        // sheet's own current name, and -1 checks against every sheet.
        if (sameSheetName(this->document().find_sheets()->get_sheet(static_cast<std::size_t>(i)).get_name(), name))
            return false;
    }
    return true;
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::visibleSheetCount() const {
    int visible = 0;
    const int count = checkedSheetCount();
    for (int i = 0; i < count; ++i) {
        const auto& sheet = this->document().find_sheets()->get_sheet(static_cast<std::size_t>(i));
        // A sheet counts as visible when its state attribute is absent or 0.
        if (!sheet.isset_state() || sheet.get_state() == 0) ++visible;
    }
    return visible;
}

template <class TCHAR, class Tag>
std::string XMLBookImplT<TCHAR, Tag>::makeSheetPath() const {
    if (!workbookRels_) throw qrerror("makeSheetPath error: workbook relationships are not found");
    std::vector<std::wstring> used;
    const auto& rels = workbookRels_->document();
    // Targets already used by worksheet relationships are collected so that a new sheet never
    // reuses one.
    for (std::size_t i = 0; i < rels.size_Relationship(); ++i)
        if (rels.get_Relationship(i).get_Type() == fromUtf8(package::kRelWorksheet))
            used.push_back(rels.get_Relationship(i).get_Target());
    // Tries sheet1.xml, sheet2.xml and so on, and returns the first whose target and part are both
    // free. With sheet1 and sheet3 taken, it returns /xl/worksheets/sheet2.xml.
    for (int n = 1;; ++n) {
        const std::string candidate = "worksheets/sheet" + std::to_string(n) + ".xml";
        const std::wstring wide = fromUtf8(candidate);
        // A part of that name left by another writer must not be overwritten either.
        if (std::find(used.begin(), used.end(), wide) == used.end() && !findPart("/xl/" + candidate))
            return "/xl/" + candidate;
    }
}

template <class TCHAR, class Tag>
ISheetT<TCHAR>* XMLBookImplT<TCHAR, Tag>::addSheet(const TCHAR* name, ISheetT<TCHAR>* initSheet) {
    // Appending is inserting at the current sheet count.
    return insertSheet(sheetCount(), name, initSheet);
}

template <class TCHAR, class Tag>
ISheetT<TCHAR>* XMLBookImplT<TCHAR, Tag>::insertSheet(int index, const TCHAR* name, ISheetT<TCHAR>* initSheet) {
    return message_.guard<ISheetT<TCHAR>*>(nullptr, [&]() -> ISheetT<TCHAR>* {
        const int count = checkedSheetCount();
        // index may equal the count, which appends the sheet.
        if (index < 0 || index > count) throw qrerror("index is out of range");
        bool cut = false;
        // acceptSheetName rejects a null name and, through the callback, a name already in use.
        // Its cut flag is reported as kSheetNameCutWarning only after the insertion has succeeded.
        const std::wstring sheetName = acceptSheetName(
            name, "sheet name can't be 0", [&](const std::wstring& n) { return !sheetNameIsFree(n, -1); }, cut);
        if (!contentTypes_) throw qrerror("workbook content types are not found");
        if (!workbookRels_) throw qrerror("workbook relationships are not found");

        auto part = std::make_unique<Sheet>();
        // The new part is bound to this book before its content is copied or made empty, and bound
        // again once it sits in the table.
        part->bind(this);
        if (initSheet) part->copyFrom(*initSheet);
        else part->makeEmpty();
        // Local names go with a copy made within this book.
        auto* source = dynamic_cast<Sheet*>(initSheet);
        // A source sheet from another book gives no local names; only a copy within this book
        // duplicates them below.
        if (source && source->book() != this) source = nullptr;
        const std::string path = makeSheetPath();
        Sheet* sheet = part.get();
        insertPart(path, std::move(part));
        contentTypes_->setOverride(path, package::kWorksheetType);
        // The relationship target is the part name without "/xl/", e.g.
        // "/xl/worksheets/sheet2.xml" gives "worksheets/sheet2.xml".
        const std::string id = workbookRels_->add(package::kRelWorksheet, path.substr(4));

        // The new sheetId is one past the largest in use, so ids stay unique after deletions; ids
        // 1, 2 and 5 give 6.
        std::uint32_t sheetId = 0;
        auto& sheets = this->document().get_sheets();
        for (std::size_t i = 0; i < sheets.size_sheet(); ++i)
            sheetId = std::max(sheetId, sheets.get_sheet(i).get_sheetId());
        auto& element = sheets.insert_sheet(static_cast<std::size_t>(index));
        element.set_name(sheetName);
        element.set_sheetId(sheetId + 1);
        element.set_id(fromUtf8(id));
        sheet->bind(this);
        // Hyperlink targets, the drawing and the comments are copied only when the source is a
        // sheet of this implementation, from this book or another.
        if (auto* openXml = dynamic_cast<Sheet*>(initSheet)) {
            sheet->copyHyperlinkTargets(*openXml);
            sheet->copyDrawing(*openXml);
            sheet->copyComments(*openXml);
        }

        // Later sheets move up by one: the active tab and the scopes of names follow them.
        // Without a book view the first sheet is the active one, and it moves too.
        const auto* viewsBefore = this->document().find_bookViews();
        // When a sheet goes in front and no view exists, an empty view is appended so that the
        // loop below can move the active first sheet along to its new place.
        if (count > 0 && index == 0 && (!viewsBefore || viewsBefore->size_workbookView() == 0))
            this->document().get_bookViews().append_workbookView();
        if (auto* views = this->document().find_bookViews()) {
            for (std::size_t i = 0; i < views->size_workbookView(); ++i) {
                auto& view = views->get_workbookView(i);
                // Only active tabs at or after the insertion point move up; with count 0 nothing
                // shifts.
                if (count > 0 && static_cast<int>(view.get_activeTab()) >= index)
                    view.set_activeTab(view.get_activeTab() + 1);
            }
        }
        if (auto* names = this->document().find_definedNames()) {
            // The count is taken before any append, so the copies added below are neither shifted
            // nor copied again.
            const std::size_t existing = names->size_definedName();
            for (std::size_t i = 0; i < existing; ++i) {
                auto& definedName = names->get_definedName(i);
                if (!definedName.isset_localSheetId()) continue;
                const int scope = static_cast<int>(definedName.get_localSheetId());
                // Scopes at or after the new index move up one: inserting at 1 turns scope 1 into
                // 2 and leaves scope 0 alone.
                if (scope >= index) definedName.set_localSheetId(static_cast<std::uint32_t>(scope + 1));
            }
            if (source) {
                // Looked up after both the sheet element and the scopes have moved, so sourceIndex
                // is the source's new position and matches the shifted scopes.
                const int sourceIndex = sheetIndexOf(source);
                for (std::size_t i = 0; i < existing; ++i) {
                    // Taken by value before the append below, so the copy does not go through a
                    // reference into the list that is being grown.
                    const auto copy = names->get_definedName(i);
                    if (copy.isset_localSheetId() && static_cast<int>(copy.get_localSheetId()) == sourceIndex) {
                        auto& added = names->append_definedName();
                        added = copy;
                        added.set_localSheetId(static_cast<std::uint32_t>(index));
                    }
                }
            }
        }
        if (cut) message_.set(kSheetNameCutWarning);
        return sheet;
    });
}

template <class TCHAR, class Tag>
ISheetT<TCHAR>* XMLBookImplT<TCHAR, Tag>::getSheet(int index) {
    return message_.guard<ISheetT<TCHAR>*>(nullptr, [&]() -> ISheetT<TCHAR>* {
        if (index < 0 || index >= checkedSheetCount()) throw qrerror("sheet not found");
        // The part found at the sheet's path must be a worksheet object; a chart sheet or a raw
        // part gives "sheet not found".
        auto* sheet = dynamic_cast<Sheet*>(findPart(sheetPath(index)));
        if (!sheet) throw qrerror("sheet not found");
        // Each access rebinds the sheet to this book.
        sheet->bind(this);
        return sheet;
    });
}

template <class TCHAR, class Tag>
const TCHAR* XMLBookImplT<TCHAR, Tag>::getSheetName(int index) {
    return message_.guard<const TCHAR*>(nullptr, [&]() -> const TCHAR* {
        // The name is copied into stringResult_, so the returned pointer stays valid until the
        // next call that fills that buffer.
        stringResult_ = sheetElement(index).get_name();
        return stringResult_.c_str();
    });
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::sheetType(int index) {
    // 0 stands for a worksheet and 1 for a chart sheet. 2 is returned both for any other part and
    // on failure.
    return message_.guard<int>(2, [&]() -> int {
        if (index < 0 || index >= checkedSheetCount()) throw qrerror("sheet not found");
        XFile* part = findPart(sheetPath(index));
        if (!part) throw qrerror("sheet not found");
        if (dynamic_cast<Sheet*>(part)) return 0;
        if (dynamic_cast<XMLChartSheet*>(part)) return 1;
        return 2;
    });
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::sheetCount() {
    message_.ok();
    return checkedSheetCount();
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::moveSheet(int srcIndex, int dstIndex) {
    return message_.guard(false, [&]() -> bool {
        const int count = checkedSheetCount();
        if (srcIndex < 0 || srcIndex >= count) throw qrerror("srcIndex is out of range");
        if (dstIndex < 0 || dstIndex > count) throw qrerror("dstIndex is out of range");
        // dstIndex is the position the sheet goes before, so dstIndex equal to srcIndex or
        // srcIndex + 1 would leave the order unchanged; both are refused.
        if (srcIndex == dstIndex) throw qrerror("there is no sense: srcIndex is equal to dstIndex");
        if (srcIndex == dstIndex - 1) throw qrerror("there is no sense: srcIndex is equal to dstIndex - 1");
        // Removing the sheet first shifts the later positions down, so a forward move lands at
        // dstIndex - 1; moving 0 before 3 puts the sheet at 2.
        const int finalIndex = dstIndex > srcIndex ? dstIndex - 1 : dstIndex;
        auto& sheets = this->document().get_sheets();
        // Copied by value because the element is deleted on the next line.
        const SheetElement moved = sheets.get_sheet(static_cast<std::size_t>(srcIndex));
        sheets.delete_sheet(static_cast<std::size_t>(srcIndex));
        sheets.insert_sheet(static_cast<std::size_t>(finalIndex)) = moved;
        // Every index between the two places shifts by one toward the old place.
        auto newIndex = [&](int old) {
            if (old == srcIndex) return finalIndex;
            if (srcIndex < finalIndex && old > srcIndex && old <= finalIndex) return old - 1;
            if (finalIndex < srcIndex && old >= finalIndex && old < srcIndex) return old + 1;
            return old;
        };
        // Only the scopes of defined names are remapped here; the workbook views are not touched.
        if (auto* names = this->document().find_definedNames()) {
            for (std::size_t i = 0; i < names->size_definedName(); ++i) {
                auto& definedName = names->get_definedName(i);
                if (definedName.isset_localSheetId())
                    definedName.set_localSheetId(
                        static_cast<std::uint32_t>(newIndex(static_cast<int>(definedName.get_localSheetId()))));
            }
        }
        return true;
    });
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::removeSheetElement(int index, bool removeNames) {
    auto& sheets = this->document().get_sheets();
    // The name is copied before anything is deleted so it can be compared with the sheet each
    // defined name refers to.
    const std::wstring name = sheets.get_sheet(static_cast<std::size_t>(index)).get_name();
    if (auto* names = this->document().find_definedNames()) {
        // Walks backward so that deleting entry i-1 leaves the entries not yet visited in place.
        for (std::size_t i = names->size_definedName(); i > 0; --i) {
            auto& definedName = names->get_definedName(i - 1);
            // A name about the removed sheet has nothing left to name.
            bool remove = removeNames && sameSheetName(firstReferencedSheet(definedName.get_value()), name);
            if (definedName.isset_localSheetId()) {
                const int scope = static_cast<int>(definedName.get_localSheetId());
                // A name scoped to the removed sheet has no sheet left to belong to.
                if (scope == index) remove = true;
                // A surviving name scoped after the removed sheet moves down one, e.g. removing
                // sheet 1 turns scope 3 into 2.
                if (!remove && scope > index) definedName.set_localSheetId(static_cast<std::uint32_t>(scope - 1));
            }
            if (remove) names->delete_definedName(i - 1);
        }
        // An emptied definedNames element is removed entirely rather than kept empty.
        if (names->size_definedName() == 0) this->document().unset_definedNames();
    }
    sheets.delete_sheet(static_cast<std::size_t>(index));
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::delSheet(int index) {
    return message_.guard(false, [&]() -> bool {
        const int count = checkedSheetCount();
        if (index < 0 || index >= count) throw qrerror("index is out of range");
        if (count == 1) throw qrerror("can't remove the last sheet in workbook");
        const std::string path = sheetPath(index);
        // The path and the id are read before removeSheetElement deletes the element they come
        // from.
        const std::string id = toUtf8(sheetElement(index).get_id());
        // The sheet's own relationships part goes first. Then come the element and its names, the
        // content type override, the workbook relationship and finally the sheet part.
        if (!path.empty()) removePart(package::relationshipsPartName(path));
        removeSheetElement(index, true);
        if (contentTypes_ && !path.empty()) contentTypes_->removeOverride(path);
        if (workbookRels_) workbookRels_->removeById(id);
        if (!path.empty()) removePart(path);
        if (auto* views = this->document().find_bookViews()) {
            for (std::size_t i = 0; i < views->size_workbookView(); ++i) {
                auto& view = views->get_workbookView(i);
                const int active = static_cast<int>(view.get_activeTab());
                // Active tabs after the removed sheet move down one, and a tab past the new last
                // sheet is set to count - 2. With 3 sheets, removing 2 while 2 is active gives 1;
                // removing 0 while 0 is active keeps 0.
                if (active > index || active >= count - 1)
                    view.set_activeTab(static_cast<std::uint32_t>(active > index ? active - 1 : count - 2));
            }
        }
        return true;
    });
}

// ---- Workbook settings ----

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::activeSheet() {
    message_.ok();
    const auto* views = this->document().find_bookViews();
    // Without a view the first sheet counts as active.
    if (!views || views->size_workbookView() == 0) return 0;
    return static_cast<int>(views->get_workbookView(0).get_activeTab());
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::setActiveSheet(int index) {
    message_.guardVoid([&] {
        const int count = checkedSheetCount();
        if (index < 0 || index >= count) throw qrerror("index is out of range");
        auto& views = this->document().get_bookViews();
        // A view is made when none exists, so the active tab can always be recorded.
        if (views.size_workbookView() == 0) views.append_workbookView();
        views.get_workbookView(0).set_activeTab(static_cast<std::uint32_t>(index));
        // tabSelected is unset on the first view of each worksheet, so only the new activeTab
        // marks the active sheet; parts that are not worksheets are skipped.
        for (int i = 0; i < count; ++i) {
            auto* sheet = dynamic_cast<Sheet*>(findPart(sheetPath(i)));
            if (!sheet) continue;
            auto* sheetViews = sheet->document().find_sheetViews();
            if (sheetViews && sheetViews->size_sheetView() > 0) sheetViews->get_sheetView(0).unset_tabSelected();
        }
    });
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::isDate1904() {
    message_.ok();
    const auto* pr = this->document().find_workbookPr();
    return pr && pr->get_date1904();
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::setDate1904(bool date1904) {
    message_.ok();
    auto& pr = this->document().get_workbookPr();
    // The attribute is written when turning the option on or when it is already present; turning
    // it off on a book without it leaves the document unchanged.
    if (pr.isset_date1904() || date1904) pr.set_date1904(date1904);
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::isTemplate() {
    return message_.guard(false, [&]() -> bool {
        if (!contentTypes_) throw qrerror("workbook content types are not found");
        // Only the kXltxMain type counts as a template; every other workbook type reports false.
        return contentTypes_->contentType(workbookName_) == package::kXltxMain;
    });
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::setTemplate(bool tmpl) {
    message_.guardVoid([&] {
        if (!contentTypes_) throw qrerror("workbook content types are not found");
        // setTemplate(false) writes kXlsxMain, which replaces whatever workbook type was there.
        contentTypes_->setOverride(workbookName_, tmpl ? package::kXltxMain : package::kXlsxMain);
    });
}

// ---- Loading ----

template <class TCHAR, class Tag>
std::string XMLBookImplT<TCHAR, Tag>::narrowFileName(const TCHAR* fileName) const {
    // Outside UTF-8 mode the name is converted with the C library's current locale. When a
    // character can't be converted, wcstombs returns -1 and the UTF-8 conversion is used instead.
    if (!locale_.utf8Mode) {
        const std::size_t needed = std::wcstombs(nullptr, fileName, 0);
        if (needed != static_cast<std::size_t>(-1)) {
            std::string narrow(needed, '\0');
            std::wcstombs(&narrow[0], fileName, needed + 1);
            return narrow;
        }
    }
    return toUtf8(fileName);
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::load(const TCHAR* fileName, const TCHAR* tempFile) {
    return loadPartially(fileName, -1, -1, -1, tempFile);
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::loadSheet(const TCHAR* fileName, int sheetIndex, const TCHAR* tempFile) {
    return loadPartially(fileName, sheetIndex, -1, -1, tempFile);
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::loadPartially(const TCHAR* fileName, int sheetIndex, int firstRow, int lastRow,
                                             const TCHAR* tempFile) {
    LoadRequest request;
    request.sheetIndex = sheetIndex;
    // Row bounds apply only when a single sheet is chosen; otherwise they are forced to -1.
    request.firstRow = sheetIndex >= 0 ? firstRow : -1;
    request.lastRow = sheetIndex >= 0 ? lastRow : -1;
    // A null or empty temp name leaves the parts to be read through memory.
    if (tempFile && *tempFile) request.tempFile = narrowFileName(tempFile);
    return loadFile(fileName, request);
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::loadInfo(const TCHAR* fileName) {
    LoadRequest request;
    // infoOnly keeps the content types and the workbook, and skips the relationships and all other
    // parts.
    request.infoOnly = true;
    return loadFile(fileName, request);
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::loadFile(const TCHAR* fileName, const LoadRequest& request) {
    return message_.guard(false, [&]() -> bool {
        if (!fileName) throw qrerror("file name can't be 0");
        const std::string path = narrowFileName(fileName);
        zip::ZipReader archive;
        {
            // Opening the file once for reading gives a plain "can't open" message before the
            // archive reader is involved.
            std::FILE* probe = std::fopen(path.c_str(), "rb");
            if (!probe) throw qrerror("can't open file for reading");
            std::fclose(probe);
        }
        // The inflate ratio bound is set before open, so it is in place for every extraction that
        // follows.
        archive.setMaxInflateRatio(maxInflateRatio_);
        archive.open(path);
        loadPackage(archive, request);
        // Measured again because the loaded styles may have a different first font.
        measureDefaultFont();
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow, int lastRow) {
    return message_.guard(false, [&]() -> bool {
        // A null pointer or a zero size is refused before any archive work.
        if (!data || size == 0) throw qrerror("data is empty");
        LoadRequest request;
        request.sheetIndex = sheetIndex;
        request.firstRow = sheetIndex >= 0 ? firstRow : -1;
        request.lastRow = sheetIndex >= 0 ? lastRow : -1;
        zip::ZipReader archive;
        archive.setMaxInflateRatio(maxInflateRatio_);
        archive.open(data, size);
        loadPackage(archive, request);
        measureDefaultFont();
        return true;
    });
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::loadPackage(zip::ZipReader& archive, const LoadRequest& request) {
    NumericLocaleC numericLocale;
    // Any temp file is removed when loadPackage returns or throws.
    TempFileGuard temp;
    if (!request.tempFile.empty()) temp.path = request.tempFile;

    // The old package is discarded before reading begins, so a failure below leaves the book
    // without the parts it had before.
    clearTable();
    this->document().reset();
    workbookName_.clear();

    const std::size_t entries = archive.entryCount();
    std::vector<std::string> names(entries);
    std::size_t typesEntry = zip::ZipReader::npos;
    for (std::size_t i = 0; i < entries; ++i) {
        names[i] = package::normalisePartName(archive.entryNameUtf8(i));
        // The length check screens entries cheaply before the content types name is compared
        // without regard to case.
        if (typesEntry == zip::ZipReader::npos && names[i].size() == std::strlen(package::kContentTypesPart)) {
            if (asciiLower(names[i]) == "/[content_types].xml") typesEntry = i;
        }
    }
    // Two entries for one part leave it open which of them is the part: refused, not guessed.
    const auto samePart = package::firstSamePartNames(names);
    // firstSamePartNames gives npos as its second index when no two names match.
    if (samePart.second != std::string::npos) {
        const std::string first = archive.entryNameUtf8(samePart.first);
        const std::string second = archive.entryNameUtf8(samePart.second);
        throw qrerror(first == second
                          ? "load error: the archive holds two entries named " + first
                          : "load error: the archive entries " + first + " and " + second + " name the same part");
    }
    if (typesEntry == zip::ZipReader::npos) throw qrerror("load error: workbook content types are not found");
    {
        const std::string bytes = archive.extract(typesEntry);
        auto types = std::make_unique<ContentTypes>();
        // The content types must parse; a failure here ends the load.
        types->read(names[typesEntry], bytes.data(), bytes.size());
        contentTypes_ = types.get();
        insertPart(names[typesEntry], std::move(types));
    }

    // Reads entry i through memory or, when asked, through the temporary file.
    auto readEntry = [&](std::size_t i, auto&& fromMemory, auto&& fromFile) {
        // With a temp file, every extraction overwrites the same file, so each part must be fully
        // read before the next entry is extracted.
        if (temp.path.empty()) {
            const std::string bytes = archive.extract(i);
            fromMemory(bytes);
        } else {
            archive.extractToFile(i, temp.path);
            fromFile(temp.path);
        }
    };

    // The workbook and its relationships come first, whatever their place in the archive,
    // so that the sheet to keep is known before the sheets are read.
    std::size_t workbookEntry = zip::ZipReader::npos;
    // The first entry with a workbook main type is the workbook; any later workbook-typed entry is
    // skipped in the main loop.
    for (std::size_t i = 0; i < entries && workbookEntry == zip::ZipReader::npos; ++i)
        if (i != typesEntry && isWorkbookType(contentTypes_->contentType(names[i]))) workbookEntry = i;
    if (workbookEntry == zip::ZipReader::npos) throw qrerror("workbook main xml file is not found");
    // An empty workbook entry is refused before parsing.
    if (archive.entrySize(workbookEntry) == 0) throw qrerror("data is empty");
    readEntry(
        workbookEntry, [&](const std::string& bytes) { this->read(names[workbookEntry], bytes.data(), bytes.size()); },
        [&](const std::string& file) { this->readFile(names[workbookEntry], file); });
    workbookName_ = names[workbookEntry];
    // Once registered, the workbook is visible to findPart and the sheet lookups like any other
    // part.
    parts_[workbookName_] = this;

    const std::string relsName = package::relationshipsPartName(workbookName_);
    std::size_t relsEntry = zip::ZipReader::npos;
    // The name looked for is relationshipsPartName of the workbook's part name, compared with the
    // normalised entry names.
    for (std::size_t i = 0; i < entries; ++i)
        if (names[i] == relsName) relsEntry = i;
    if (relsEntry != zip::ZipReader::npos && !request.infoOnly) {
        // The relationships entry must also be declared with the relationships content type, or
        // the load fails.
        if (contentTypes_->contentType(relsName) != package::kRelationshipsType)
            throw qrerror("load error: workbook relationships are not found");
        auto rels = std::make_unique<Relationships>();
        Relationships* target = rels.get();
        readEntry(
            relsEntry, [&](const std::string& bytes) { target->read(relsName, bytes.data(), bytes.size()); },
            [&](const std::string& file) { target->readFile(relsName, file); });
        workbookRels_ = target;
        insertPart(relsName, std::move(rels));
    } else if (!request.infoOnly) {
        throw qrerror("workbook relationships not found");
    }

    std::string keptSheet;
    if (request.sheetIndex >= 0 && !request.infoOnly) {
        if (request.sheetIndex >= checkedSheetCount()) throw qrerror("sheetIndex is out of range");
        // The path is taken before keepOnlySheet removes the other elements, after which the kept
        // sheet's index becomes 0.
        keptSheet = sheetPath(request.sheetIndex);
        keepOnlySheet(request.sheetIndex);
    }

    for (std::size_t i = 0; i < entries; ++i) {
        if (i == typesEntry || i == workbookEntry || i == relsEntry) continue;
        const std::string& name = names[i];
        const std::string type = contentTypes_->contentType(name);
        // Entries with no content type are not kept, so they are absent from a later save.
        if (type.empty()) continue;
        if (request.infoOnly) continue;
        const bool worksheet = type == package::kWorksheetType;
        // Worksheets other than the kept one are not loaded at all.
        if (worksheet && !keptSheet.empty() && name != keptSheet) continue;
        // A second workbook-typed entry is skipped.
        if (isWorkbookType(type)) continue;

        std::unique_ptr<XFile> part;
        auto bindXml = [&](auto xmlPart) {
            auto* raw = xmlPart.get();
            readEntry(
                i, [&](const std::string& bytes) { raw->read(name, bytes.data(), bytes.size()); },
                [&](const std::string& file) { raw->readFile(name, file); });
            part = std::move(xmlPart);
        };
        // Parts that no book operation reads yet are kept as their bytes when other writers
        // bent the schema in them, rather than refusing the whole package.
        auto bindOrKeep = [&](auto xmlPart) {
            try {
                bindXml(std::move(xmlPart));
            } catch (const qrerror&) {
                // The raw entry is extracted afresh, and the partly filled bound object is
                // discarded.
                part = std::make_unique<BinaryFile>(archive.extract(i));
            }
        };
        bool sheetLike = worksheet;
        std::string sniffed;
        // A generic XML part whose first 100 bytes contain a worksheet start tag is read as a
        // sheet. The check needs the bytes in memory, so it is skipped when loading through a temp
        // file.
        if (!sheetLike && type == package::kXmlType && temp.path.empty()) {
            sniffed = archive.extract(i);
            sheetLike = sniffed.substr(0, 100).find("<worksheet xmlns=") != std::string::npos;
        }
        if (sheetLike) {
            auto sheet = std::make_unique<Sheet>();
            auto* raw = sheet.get();
            if (!sniffed.empty()) {
                // The sniffed bytes are parsed directly rather than extracted a second time.
                raw->readRows(name, sniffed.data(), sniffed.size(), request.firstRow, request.lastRow);
            } else if (temp.path.empty()) {
                // readRowsStreaming receives the archive and the entry index instead of extracted
                // bytes.
                raw->readRowsStreaming(name, archive, i, request.firstRow, request.lastRow);
            } else {
                archive.extractToFile(i, temp.path);
                raw->readRowsFromFile(name, temp.path, request.firstRow, request.lastRow);
            }
            part = std::move(sheet);
        } else if (type == package::kRelationshipsType) {
            auto rels = std::make_unique<Relationships>();
            auto* raw = rels.get();
            // A relationships part that fails to parse is kept as raw bytes instead of ending the
            // load.
            try {
                readEntry(
                    i, [&](const std::string& bytes) { raw->read(name, bytes.data(), bytes.size()); },
                    [&](const std::string& file) { raw->readFile(name, file); });
                part = std::move(rels);
            } catch (const qrerror&) {
                part = std::make_unique<BinaryFile>(archive.extract(i));
            }
        } else if (type == package::kStylesType) {
            // Styles and strings are bound without a fallback, so a parse error in either ends the
            // load.
            bindXml(std::make_unique<Styles<Tag>>());
        } else if (type == package::kSharedStringsType) {
            bindXml(std::make_unique<SharedStrings<Tag>>());
        } else if (type == package::kDrawingType) {
            bindOrKeep(std::make_unique<Drawing<Tag>>());
        } else if (type == package::kTableType) {
            bindOrKeep(std::make_unique<Table<Tag>>());
        } else if (type == package::kCommentsType) {
            bindOrKeep(std::make_unique<Comments<Tag>>());
        } else {
            // Sniffed bytes are reused when present instead of being extracted again.
            std::string bytes = sniffed.empty() ? archive.extract(i) : std::move(sniffed);
            if (type == package::kChartsheetType) part = std::make_unique<XMLChartSheet>(std::move(bytes));
            else part = std::make_unique<BinaryFile>(std::move(bytes));
        }
        insertPart(name, std::move(part));
        // Any content type that begins with "image" registers a picture under its part name.
        if (type.compare(0, 5, "image") == 0) registerLoadedPicture(name);
    }

    if (workbookRels_) {
        // The transitional relationship type is tried first, then the strict one; no target gives
        // an empty name.
        auto findByType = [&](const char* transitional, const char* strict) -> std::string {
            std::string target = workbookRels_->targetOfType(transitional);
            if (target.empty()) target = workbookRels_->targetOfType(strict);
            return target.empty() ? std::string() : package::resolveWorkbookTarget(target);
        };
        // dynamic_cast leaves the shortcut null when the target part is missing or of another
        // class.
        sharedStrings_ = dynamic_cast<SharedStrings<Tag>*>(
            findPart(findByType(package::kRelSharedStrings, package::kRelStrictSharedStrings)));
        styles_ = dynamic_cast<Styles<Tag>*>(findPart(findByType(package::kRelStyles, package::kRelStrictStyles)));
    }
    // Each worksheet is bound to this book once all parts exist.
    for (auto& entry : parts_)
        if (auto* sheet = dynamic_cast<Sheet*>(entry.second)) sheet->bind(this);
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::keepOnlySheet(int index) {
    const int count = checkedSheetCount();
    // Later sheets are removed first, then earlier ones from the back, so index stays valid until
    // the earlier removals; the kept sheet ends up at 0.
    for (int i = count - 1; i > index; --i) removeSheetElement(i, true);
    for (int i = index - 1; i >= 0; --i) removeSheetElement(i, true);
    // Only views that set an active tab are pointed at the single remaining sheet.
    if (auto* views = this->document().find_bookViews())
        for (std::size_t i = 0; i < views->size_workbookView(); ++i)
            if (views->get_workbookView(i).isset_activeTab()) views->get_workbookView(i).set_activeTab(0);
}

// ---- Saving ----

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::dropCalculationChain() {
    // The calculation chain is removed on every save: its content type override, a workbook
    // relationship by either target form, and the part itself.
    if (contentTypes_) contentTypes_->removeOverride(package::kCalcChainPart);
    if (workbookRels_) workbookRels_->removeByTarget("calcChain.xml");
    if (workbookRels_) workbookRels_->removeByTarget(package::kCalcChainPart);
    removePart(package::kCalcChainPart);
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::saveTo(const std::string& path, bool inMemory, bool useTempFile) {
    if (!contentTypes_) throw qrerror("workbook content types are not found");
    NumericLocaleC numericLocale;
    dropCalculationChain();
    auto& calcPr = this->document().get_calcPr();
    // A calcId is written only when none is set, and fullCalcOnLoad is set on every save.
    if (!calcPr.isset_calcId()) calcPr.set_calcId(125725);
    calcPr.set_fullCalcOnLoad(true);
    for (auto& entry : parts_)
        if (auto* sheet = dynamic_cast<Sheet*>(entry.second))
            if (!sheet->isBound()) sheet->bind(this);
    // A string table whose count the file gave unusably is written with the true one.
    if (sharedStrings_ && sharedStrings_->document().count_unknown()) {
        std::size_t references = 0;
        for (auto& entry : parts_)
            if (auto* sheet = dynamic_cast<Sheet*>(entry.second)) references += sheet->sharedStringCellCount();
        // The sum is clamped to the 32-bit range of the count attribute.
        sharedStrings_->document().set_count(static_cast<std::uint32_t>(std::min<std::size_t>(references, UINT32_MAX)));
    }

    zip::ZipWriter writer;
    if (inMemory) {
        writer.createInMemory();
    } else {
        // Opening in append mode checks that the file can be written without truncating an
        // existing one.
        std::FILE* probe = std::fopen(path.c_str(), "ab");
        if (!probe) throw qrerror("can't open file for writing");
        std::fclose(probe);
        writer.create(path);
    }
    std::string tempPath;
    if (useTempFile && !inMemory) {
        // The temp file sits beside the target. A backslash separator is tried before a slash, and
        // with neither the name is relative to the current directory.
        std::size_t slash = path.rfind('\\');
        if (slash == std::string::npos) slash = path.rfind('/');
        tempPath = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "quire-temp.xml";
    }
    std::string buffer;
    for (auto& entry : parts_) {
        const std::string entryName = withoutLeadingSlash(entry.first);
        if (!tempPath.empty()) {
            // Every part uses the one temp file, which is added to the archive and then removed by
            // the guard at the end of the iteration.
            TempFileGuard temp{tempPath};
            entry.second->write(tempPath, buffer);
            writer.addFile(entryName, tempPath);
        } else if (auto* xml = dynamic_cast<XmlPart*>(entry.second)) {
            // Deflated as the text is made: a sheet's text is never held whole. On sheet and
            // string-table text, level 5 comes within half a percent of the default level's
            // size in 60% of its time.
            writer.openEntry(entryName, 5);
            xml->writeTo([&writer](const char* data, std::size_t size) { writer.writeEntry(data, size); });
            writer.closeEntry();
        } else {
            // Parts that are not XML parts are made whole in the reused buffer and then added.
            buffer.clear();
            entry.second->write(std::string(), buffer);
            writer.add(entryName, buffer.data(), buffer.size());
        }
    }
    writer.close();
    if (inMemory) {
        zip::ZipBuffer archive = writer.takeBuffer();
        // The archive bytes are copied into savedBuffer_, which saveRaw hands out.
        savedBuffer_.assign(reinterpret_cast<const char*>(archive.data()), archive.size());
    }
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::save(const TCHAR* fileName, bool useTempFile) {
    return message_.guard(false, [&]() -> bool {
        if (!fileName) throw qrerror("file name can't be 0");
        if (!contentTypes_) throw qrerror("workbook content types are not found");
        // When the file name yields a workbook type, it replaces the current one before saving;
        // otherwise the current type stays.
        if (const char* type = package::workbookTypeForFileName(fileName))
            contentTypes_->setOverride(workbookName_, type);
        saveTo(narrowFileName(fileName), false, useTempFile);
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::saveRaw(const char** data, unsigned* size) {
    return message_.guard(false, [&]() -> bool {
        saveTo(std::string(), true, false);
        // The pointer is into savedBuffer_, so it stays valid until the next in-memory save or
        // until the book is released.
        if (data) *data = savedBuffer_.data();
        if (size) *size = static_cast<unsigned>(savedBuffer_.size());
        return true;
    });
}

// ---- Formats and fonts: the styles engine answers these ----

template <class TCHAR, class Tag>
template <class Result>
Result XMLBookImplT<TCHAR, Tag>::unsupported(Result failure) {
    // The lambda throws kNotYet on every call, so the guard ends with the given failure value.
    return message_.guard(failure, [&]() -> Result { throw qrerror(kNotYet); });
}

template <class TCHAR, class Tag>
Styles<Tag>& XMLBookImplT<TCHAR, Tag>::syncedStyles() {
    // The styles part is made if missing and given the book's current colour mode before any
    // format or font is handed out.
    Styles<Tag>& part = styles();
    part.setRgbMode(rgbMode_);
    return part;
}

template <class TCHAR, class Tag>
IFormatT<TCHAR>* XMLBookImplT<TCHAR, Tag>::addFormat(IFormatT<TCHAR>* initFormat) {
    return message_.guard<IFormatT<TCHAR>*>(nullptr, [&]() -> IFormatT<TCHAR>* {
        Styles<Tag>& part = syncedStyles();
        // A blank format is added first; with no initFormat it is returned as it is.
        auto* format = part.addFormat(nullptr);
        if (!initFormat) return format;
        // Colours copy as stored: both books read palette indexes for the duration.
        PaletteModeScope sourceMode(dynamic_cast<IFormatPrivate<TCHAR>*>(initFormat));
        PaletteModeScope partMode(&part);
        format->copyFrom(*initFormat);
        return format;
    });
}

template <class TCHAR, class Tag>
IFontT<TCHAR>* XMLBookImplT<TCHAR, Tag>::addFont(IFontT<TCHAR>* initFont) {
    return message_.guard<IFontT<TCHAR>*>(nullptr, [&]() -> IFontT<TCHAR>* {
        Styles<Tag>& part = syncedStyles();
        auto* font = part.addFont();
        if (!initFont) return font;
        PaletteModeScope sourceMode(dynamic_cast<IFontPrivate<TCHAR>*>(initFont));
        PaletteModeScope partMode(&part);
        font->copyFrom(*initFont);
        return font;
    });
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::addCustomNumFormat(const TCHAR* customNumFormat) {
    return message_.guard(0, [&]() -> int {
        if (!customNumFormat) throw qrerror("custom number format can't be 0");
        // A 0 from the styles part is taken to mean that no further custom format can be added.
        const int id = styles().addCustomNumFormat(customNumFormat);
        if (id == 0) throw qrerror("maximum number of custom formats is exceeded");
        return id;
    });
}

template <class TCHAR, class Tag>
const TCHAR* XMLBookImplT<TCHAR, Tag>::customNumFormat(int fmt) {
    return message_.guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        const std::wstring* text = styles().customNumFormat(fmt);
        if (!text) throw qrerror("custom number format not found");
        stringResult_ = *text;
        return stringResult_.c_str();
    });
}

template <class TCHAR, class Tag>
IFormatT<TCHAR>* XMLBookImplT<TCHAR, Tag>::format(int index) {
    return message_.guard<IFormatT<TCHAR>*>(nullptr, [&]() -> IFormatT<TCHAR>* {
        // A book without a styles part reports an error here instead of making one.
        if (!styles_) throw qrerror("formats are not found");
        return syncedStyles().format(index);
    });
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::formatSize() {
    message_.ok();
    return styles_ ? styles_->formatCount() : 0;
}

template <class TCHAR, class Tag>
IFontT<TCHAR>* XMLBookImplT<TCHAR, Tag>::font(int index) {
    return message_.guard<IFontT<TCHAR>*>(nullptr, [&]() -> IFontT<TCHAR>* {
        if (!styles_) throw qrerror("fonts are not found");
        return syncedStyles().font(index);
    });
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::fontSize() {
    message_.ok();
    return styles_ ? styles_->fontCount() : 0;
}

template <class TCHAR, class Tag>
const TCHAR* XMLBookImplT<TCHAR, Tag>::defaultFont(int* fontSize) {
    return message_.guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        if (!styles_ || styles_->fontCount() == 0) throw qrerror("fonts are not found");
        auto* first = styles_->font(0);
        if (fontSize) *fontSize = first->size();
        stringResult_ = first->name();
        return stringResult_.c_str();
    });
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::setDefaultFont(const TCHAR* fontName, int fontSize) {
    message_.guardVoid([&] {
        if (!fontName) throw qrerror("font name can't be 0");
        Styles<Tag>& part = styles();
        if (part.fontCount() == 0) throw qrerror("fonts are not found");
        // Size is set before name, and the default font is then measured again so that text
        // measurement follows the change.
        part.font(0)->setSize(fontSize);
        part.font(0)->setName(fontName);
        measureDefaultFont();
    });
}

// ---- Dates, colours, modes ----

template <class TCHAR, class Tag>
double XMLBookImplT<TCHAR, Tag>::datePack(int year, int month, int day, int hour, int min, int sec, int msec) {
    message_.ok();
    // The packed value depends on the book's 1904 date setting.
    return quire::datePack(isDate1904(), year, month, day, hour, min, sec, msec);
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min, int* sec,
                                          int* msec) {
    // On failure the message is left as it was.
    if (!quire::dateUnpack(isDate1904(), value, year, month, day, hour, min, sec, msec)) return false;
    message_.ok();
    return true;
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::colorPack(int red, int green, int blue) {
    message_.ok();
    if (rgbMode_) return packRgbValue(red, green, blue);
    // The nearest colour of the default palette.
    const auto& palette = defaultPalette();
    // Picks the palette entry nearest by squared RGB distance, and the first entry wins a tie.
    // Each palette word holds red in its low byte, then green, then blue.
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < kPaletteSize; ++i) {
        const long r = static_cast<long>(palette[i] & 0xFF) - red;
        const long g = static_cast<long>((palette[i] >> 8) & 0xFF) - green;
        const long b = static_cast<long>((palette[i] >> 16) & 0xFF) - blue;
        const long distance = r * r + g * g + b * b;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    // Palette positions are offset by kPaletteFirstIndex, so entry 0 comes back as
    // kPaletteFirstIndex.
    return best + kPaletteFirstIndex;
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::colorUnpack(int color, int* red, int* green, int* blue) {
    message_.ok();
    int r = 0, g = 0, b = 0;
    if (rgbMode_) {
        // In RGB mode the colour holds red in bits 16-23, green in bits 8-15 and blue in bits 0-7,
        // the reverse byte order of a palette word.
        r = (color >> 16) & 0xFF;
        g = (color >> 8) & 0xFF;
        b = color & 0xFF;
    } else {
        const int entry = color - kPaletteFirstIndex;
        // For a colour outside the palette, the message is set and the outputs are not written.
        if (entry < 0 || entry >= kPaletteSize) {
            message_.set("invalid color");
            return;
        }
        const std::uint32_t word = defaultPalette()[static_cast<std::size_t>(entry)];
        r = static_cast<int>(word & 0xFF);
        g = static_cast<int>((word >> 8) & 0xFF);
        b = static_cast<int>((word >> 16) & 0xFF);
    }
    if (red) *red = r;
    if (green) *green = g;
    if (blue) *blue = b;
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::refR1C1() {
    message_.ok();
    return refR1C1_;
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::setRefR1C1(bool refR1C1) {
    message_.ok();
    refR1C1_ = refR1C1;
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::rgbMode() {
    message_.ok();
    return rgbMode_;
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::setRgbMode(bool rgbMode) {
    message_.ok();
    rgbMode_ = rgbMode;
    // A styles part that already exists takes the mode at once; one made later gets it through
    // syncedStyles.
    if (styles_) styles_->setRgbMode(rgbMode);
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::version() {
    message_.ok();
    return kLibraryVersion;
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::biffVersion() {
    message_.ok();
    return 0;
}

template <class TCHAR, class Tag>
bool XMLBookImplT<TCHAR, Tag>::setLocale(const char* locale) {
    return message_.guard(false, [&]() -> bool {
        // locale_ also decides later how narrowFileName converts file names.
        applyLocale(locale_, locale);
        return true;
    });
}

template <class TCHAR, class Tag>
const char* XMLBookImplT<TCHAR, Tag>::errorMessage() {
    return message_.c_str();
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::release() {
    // Deletes the book and, through the destructor, every part it owns; no pointer into the book
    // or its parts may be used afterward.
    delete this;
}

// Only these two TCHAR/Tag pairs are compiled from these definitions.
template class XMLBookImplT<wchar_t, excelNormal_tag>;
template class XMLBookImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
