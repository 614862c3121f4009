// QrFilterColumnKit: one filtered column of an autofilter.
#include <cstddef>
#include <iterator>

#include "class_registration.h"
#include "accessor_macros.h"
#include "class_constants.h"
#include "object_constructor.h"

namespace quire_plugin {

namespace {

// Returns filterColumnOf(self); every method below calls it again for each use rather than keeping
// the handle in a local.
FilterColumnHandle fc(REALobject self) { return filterColumnOf(self); }

// Only getters are generated for these three, and the property table gives them null setters, so
// FilterSize, Index and FilterType are read-only in the host.
QR_GET_INTEGER(filterSize, fc, qrFilterColumnFilterSizeW)
QR_GET_INTEGER(index, fc, qrFilterColumnIndexW)
QR_GET_INTEGER(filterType, fc, qrFilterColumnFilterTypeW)

RBBoolean filterColumnGetCustomFilterEx(REALobject self, RBInteger* op1, REALstring* value1, RBInteger* op2,
                                        REALstring* value2, RBBoolean* andOp) {
    // A missing library entry or a null handle returns false before any out-parameter is written,
    // so the caller's byref variables keep their old values in that case.
    if (!QR_NEED(qrFilterColumnGetCustomFilterW) || !requireHandle(fc(self))) return false;
    // The locals start at zero and null, so every output gets a defined value even if the library
    // leaves some of them unwritten.
    int first = 0, second = 0, both = 0;
    const wchar_t* text1 = nullptr;
    const wchar_t* text2 = nullptr;
    // ok is only the library's status: the outputs below are copied whether the call succeeded or
    // not.
    int ok = QR_CALL(qrFilterColumnGetCustomFilterW)(fc(self), &first, &text1, &second, &text2, &both);
    // Each byref output is optional, and a null pointer skips it.
    if (op1) *op1 = first;
    if (op2) *op2 = second;
    if (andOp) *andOp = hostBool(both);
    // Both texts may share the book's string buffer: each is converted before the next is read.
    if (value1) assignString(value1, wideToHostString(text1));
    if (value2) assignString(value2, wideToHostString(text2));
    return hostBool(ok);
}

void filterColumnSetCustomFilterEx(REALobject self, RBInteger op1, REALstring value1, RBInteger op2, REALstring value2,
                                   RBBoolean andOp) {
    // Same guard as the getter, but with no result the caller cannot tell a skipped call from a
    // completed one.
    if (!QR_NEED(qrFilterColumnSetCustomFilterExW) || !requireHandle(fc(self))) return;
    // Both strings are converted into named locals before the call, so the wide pointers handed
    // over come from objects that live until the function ends.
    HostText first(value1), second(value2);
    // The op codes are narrowed from RBInteger to int, and andOp becomes 1 or 0; the host
    // declaration defaults andOp to false.
    QR_CALL(qrFilterColumnSetCustomFilterExW)
    (fc(self), static_cast<int>(op1), first.wide(), static_cast<int>(op2), second.wide(), andOp ? 1 : 0);
}

// SetCustomFilter is the one-condition form: it takes one operator and one value.
void filterColumnSetCustomFilter(REALobject self, RBInteger op, REALstring value) {
    if (!QR_NEED(qrFilterColumnSetCustomFilterW) || !requireHandle(fc(self))) return;
    HostText text(value);
    QR_CALL(qrFilterColumnSetCustomFilterW)(fc(self), static_cast<int>(op), text.wide());
}

// Same pattern as GetCustomFilterEx: a false return without writes on a failed guard, otherwise
// the three outputs are written and the library's flag is returned.
RBBoolean filterColumnGetTop10(REALobject self, double* value, RBBoolean* top, RBBoolean* percent) {
    if (!QR_NEED(qrFilterColumnGetTop10W) || !requireHandle(fc(self))) return false;
    double number = 0.0;
    int isTop = 0, isPercent = 0;
    int ok = QR_CALL(qrFilterColumnGetTop10W)(fc(self), &number, &isTop, &isPercent);
    if (value) *value = number;
    if (top) *top = hostBool(isTop);
    if (percent) *percent = hostBool(isPercent);
    return hostBool(ok);
}

// top and percent go to the library as 1 or 0; the host declaration defaults top to true and
// percent to false.
void filterColumnSetTop10(REALobject self, double value, RBBoolean top, RBBoolean percent) {
    if (!QR_NEED(qrFilterColumnSetTop10W) || !requireHandle(fc(self))) return;
    QR_CALL(qrFilterColumnSetTop10W)(fc(self), value, top ? 1 : 0, percent ? 1 : 0);
}

void filterColumnClear(REALobject self) {
    if (!QR_NEED(qrFilterColumnClearW) || !requireHandle(fc(self))) return;
    QR_CALL(qrFilterColumnClearW)(fc(self));
}

// The filter text is converted into a local that lives until the call returns.
void filterColumnAddFilter(REALobject self, REALstring filter) {
    if (!QR_NEED(qrFilterColumnAddFilterW) || !requireHandle(fc(self))) return;
    HostText text(filter);
    QR_CALL(qrFilterColumnAddFilterW)(fc(self), text.wide());
}

REALstring filterColumnFilter(REALobject self, RBInteger index) {
    if (!QR_NEED(qrFilterColumnFilterW) || !requireHandle(fc(self))) return nullptr;
    // The index is narrowed to int and passed on as is; this wrapper checks no range. A failed
    // guard returns a null string.
    return wideToHostString(QR_CALL(qrFilterColumnFilterW)(fc(self), static_cast<int>(index)));
}

// Passes this class's own definition so releaseWrapper can tell which kind of wrapper it is
// freeing.
void destructor(REALobject self) { releaseWrapper(self, filterColumnClass()); }

// Handle and Owner map to fields of ObjectData; the other three read through the generated getters
// and have no setter.
REALproperty properties[] = {
    QR_FIELD_PROPERTY("Handle", "Integer", handle, true),       QR_FIELD_PROPERTY("Owner", "Variant", owner, false),
    QR_PROPERTY("FilterSize", "Integer", &filterSize, nullptr), QR_PROPERTY("Index", "Integer", &index, nullptr),
    QR_PROPERTY("FilterType", "Integer", &filterType, nullptr),
};

// Each entry is cast to REALproc, so the compiler checks nothing: the declaration string the host
// parses must match the C signature beside it, byref parameters as pointers and no return type as
// void.
REALmethodDefinition methods[] = {
    {reinterpret_cast<REALproc>(&filterColumnGetCustomFilterEx), nullptr,
     "GetCustomFilterEx(byref Op1 as Integer, byref Value1 as String, byref Op2 as Integer, byref Value2 as String, "
     "byref andOp as Boolean) as boolean",
     kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&filterColumnSetCustomFilterEx), nullptr,
     "SetCustomFilterEx(Op1 as Integer, Value1 as String, Op2 as Integer, Value2 as String, andOp as Boolean = false)",
     kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&filterColumnSetCustomFilter), nullptr,
     "SetCustomFilter(Op as Integer, Value as String)", kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&filterColumnGetTop10), nullptr,
     "GetTop10(byref value as double, byref top as boolean, byref percent as boolean) as boolean", kMethodFlags, 0,
     nullptr},
    {reinterpret_cast<REALproc>(&filterColumnSetTop10), nullptr,
     "SetTop10(value as double, top as boolean = true, percent as boolean = false)", kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&filterColumnClear), nullptr, "Clear", kMethodFlags, 0, nullptr},
    {reinterpret_cast<REALproc>(&filterColumnAddFilter), nullptr, "AddFilter(Filter as String)", kMethodFlags, 0,
     nullptr},
    {reinterpret_cast<REALproc>(&filterColumnFilter), nullptr, "Filter(index as integer) as String", kMethodFlags, 0,
     nullptr},
    {reinterpret_cast<REALproc>(&objectConstructor), nullptr, "Constructor", kConstructorFlags, 0, nullptr},
};

}  // namespace

// A function-local static, built on the first call, so the host registration and destructor both
// see the same record; the instance data size is sizeof(ObjectData).
REALclassDefinition& filterColumnClass() {
    static REALclassDefinition definition =
        classDefinition({"QrFilterColumnKit", sizeof(ObjectData), nullptr, reinterpret_cast<REALproc>(&destructor),
                         properties, std::size(properties), methods, std::size(methods), filterColumnConstants().list,
                         filterColumnConstants().count});
    return definition;
}

}  // namespace quire_plugin
