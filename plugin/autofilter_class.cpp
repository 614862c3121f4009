// QrAutoFilterKit: the autofilter of a sheet.
#include <cstddef>
#include <iterator>

#include "class_registration.h"
#include "accessor_macros.h"
#include "object_constructor.h"

namespace quire_plugin {

namespace {

// Shorthand used by every accessor here to get this wrapper's autofilter handle.
AutoFilterHandle af(REALobject self) { return autoFilterOf(self); }
// Lets byref outputs be optional: a null pointer is skipped instead of dereferenced.
void put(RBInteger* output, int value) {
    if (output) *output = value;
}

// Read-only ColumnSize property; gives 0 when the guard fails.
QR_GET_INTEGER(columnSize, af, qrAutoFilterColumnSizeW)

RBBoolean autoFilterGetSort(REALobject self, RBInteger* columnIndex, RBBoolean* descending) {
    // On a failed guard the byref outputs are left untouched and false is returned.
    if (!QR_NEED(qrAutoFilterGetSortW) || !requireHandle(af(self))) return false;
    // Zero-initialised so the outputs hold 0 if the library leaves them unset.
    int column = 0, down = 0;
    int ok = QR_CALL(qrAutoFilterGetSortW)(af(self), &column, &down);
    // Outputs are written even when the library reports failure, so callers must check the Boolean
    // result first.
    put(columnIndex, column);
    if (descending) *descending = hostBool(down);
    return hostBool(ok);
}

void autoFilterSetSort(REALobject self, RBInteger columnIndex, RBBoolean descending) {
    if (!QR_NEED(qrAutoFilterSetSortW) || !requireHandle(af(self))) return;
    // descending is passed to the library as exactly 1 or 0.
    QR_CALL(qrAutoFilterSetSortW)(af(self), static_cast<int>(columnIndex), descending ? 1 : 0);
}

RBBoolean autoFilterGetSortRange(REALobject self, RBInteger* rowFirst, RBInteger* rowLast, RBInteger* colFirst,
                                 RBInteger* colLast) {
    // Same pattern as GetSort: guard, zeroed locals, copy to non-null outputs, and return the
    // library's status.
    if (!QR_NEED(qrAutoFilterGetSortRangeW) || !requireHandle(af(self))) return false;
    int rf = 0, rl = 0, cf = 0, cl = 0;
    int ok = QR_CALL(qrAutoFilterGetSortRangeW)(af(self), &rf, &rl, &cf, &cl);
    // Each of the four bounds is copied out independently, so any of them may be null.
    put(rowFirst, rf), put(rowLast, rl), put(colFirst, cf), put(colLast, cl);
    return hostBool(ok);
}

RBBoolean autoFilterGetRef(REALobject self, RBInteger* rowFirst, RBInteger* rowLast, RBInteger* colFirst,
                           RBInteger* colLast) {
    // Reads the filtered range in the same way as GetSortRange, using a different entry point.
    if (!QR_NEED(qrAutoFilterGetRefW) || !requireHandle(af(self))) return false;
    int rf = 0, rl = 0, cf = 0, cl = 0;
    int ok = QR_CALL(qrAutoFilterGetRefW)(af(self), &rf, &rl, &cf, &cl);
    put(rowFirst, rf), put(rowLast, rl), put(colFirst, cf), put(colLast, cl);
    return hostBool(ok);
}

void autoFilterSetRef(REALobject self, RBInteger rowFirst, RBInteger rowLast, RBInteger colFirst, RBInteger colLast) {
    // Each host bound is narrowed to int before the call.
    if (!QR_NEED(qrAutoFilterSetRefW) || !requireHandle(af(self))) return;
    QR_CALL(qrAutoFilterSetRefW)
    (af(self), static_cast<int>(rowFirst), static_cast<int>(rowLast), static_cast<int>(colFirst),
     static_cast<int>(colLast));
}

REALobject autoFilterColumnByIndex(REALobject self, RBInteger index) {
    // Needs both the size and the by-index entry points because the index is checked against the
    // live column count.
    if (!QR_NEED(qrAutoFilterColumnSizeW) || !QR_NEED(qrAutoFilterColumnByIndexW) || !requireHandle(af(self)))
        return nullptr;
    int count = QR_CALL(qrAutoFilterColumnSizeW)(af(self));
    // Valid indexes are 0 to count-1; with count 3, index 3 or -1 raises and returns nil.
    if (index < 0 || index >= count) {
        raiseOutOfRange("index", "ColumnByIndex", 0, count, index);
        return nullptr;
    }
    // Wraps the returned handle in a QrFilterColumnKit, passing self as the third argument to
    // wrapHandle.
    return wrapHandle(filterColumnClass(), QR_CALL(qrAutoFilterColumnByIndexW)(af(self), static_cast<int>(index)),
                      self);
}

REALobject autoFilterColumn(REALobject self, RBInteger colId) {
    // colId is passed straight to the library without a range check, unlike ColumnByIndex.
    if (!QR_NEED(qrAutoFilterColumnW) || !requireHandle(af(self))) return nullptr;
    return wrapHandle(filterColumnClass(), QR_CALL(qrAutoFilterColumnW)(af(self), static_cast<int>(colId)), self);
}

// Hands the instance back to releaseWrapper together with this class's definition.
void destructor(REALobject self) { releaseWrapper(self, autoFilterClass()); }

// Handle is a writable instance field and Owner is read-only; ColumnSize is read-only because its
// setter is null.
REALproperty properties[] = {
    QR_FIELD_PROPERTY("Handle", "Integer", handle, true),
    QR_FIELD_PROPERTY("Owner", "Variant", owner, false),
    QR_PROPERTY("ColumnSize", "Integer", &columnSize, nullptr),
};

// Each signature string must match its C function's parameters in order, and each byref argument
// arrives as a pointer.
REALmethodDefinition methods[] = {
    {reinterpret_cast<REALproc>(&autoFilterGetSort), nullptr,
     "GetSort(byref columnIndex as Integer, byref descending as boolean) as Boolean", kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&autoFilterSetSort), nullptr, "SetSort(columnIndex as Integer, descending as boolean)",
     kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&autoFilterGetSortRange), nullptr,
     "GetSortRange(byref rowFirst as Integer, byref rowLast as Integer, byref colFirst as Integer, byref colLast as "
     "Integer) as Boolean",
     kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&autoFilterGetRef), nullptr,
     "GetRef(byref rowFirst as Integer, byref rowLast as Integer, byref colFirst as Integer, byref colLast as Integer) "
     "as Boolean",
     kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&autoFilterSetRef), nullptr,
     "SetRef(rowFirst as Integer, rowLast as Integer, colFirst as Integer, colLast as Integer)", kMethodFlags, 0,
     nullptr},
    {reinterpret_cast<REALproc>(&autoFilterColumnByIndex), nullptr,
     "ColumnByIndex(colId as Integer) as QrFilterColumnKit", kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&autoFilterColumn), nullptr, "Column(colId as Integer) as QrFilterColumnKit",
     kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&objectConstructor), nullptr, "Constructor", kConstructorFlags, 0, nullptr},
};

}  // namespace

REALclassDefinition& autoFilterClass() {
    // Built once on first call and then reused; sizeof(ObjectData) is the instance size that the
    // field properties' offsetof values index into.
    static REALclassDefinition definition =
        classDefinition({"QrAutoFilterKit", sizeof(ObjectData), nullptr, reinterpret_cast<REALproc>(&destructor),
                         properties, std::size(properties), methods, std::size(methods)});
    return definition;
}

}  // namespace quire_plugin
