/*
 * Macros that generate host-callable accessors around one library entry point. Each generated
 * function first tests QR_NEED(entry) and requireHandle(handleOf(self)), and if either fails it
 * returns a type-specific default without calling the library. Otherwise it calls QR_CALL(entry)
 * with the handle, converting values between host and library types along the way. handleOf(self)
 * is evaluated twice, once in the check and once in the call, so it must give the same handle both
 * times and have no side effects. The unnamed RBInteger parameter is accepted and ignored.
 */
#pragma once
// Property accessors that read or write one library value through one entry point. Each macro
// defines one accessor named `function` for the handle that `handleOf(self)` gives.
#include "glue.h"

// Returns 0 when the guard fails, so a zero result cannot tell a failed guard apart from a real
// zero; the library's result converts implicitly to RBInteger.
#define QR_GET_INTEGER(function, handleOf, entry)                        \
    RBInteger function(REALobject self, RBInteger) {                     \
        if (!QR_NEED(entry) || !requireHandle(handleOf(self))) return 0; \
        return QR_CALL(entry)(handleOf(self));                           \
    }
// The host's RBInteger value is narrowed with static_cast<int> before it reaches the library; on a
// failed guard nothing is written.
#define QR_SET_INTEGER(function, handleOf, entry)                      \
    void function(REALobject self, RBInteger, RBInteger value) {       \
        if (!QR_NEED(entry) || !requireHandle(handleOf(self))) return; \
        QR_CALL(entry)(handleOf(self), static_cast<int>(value));       \
    }
// The library result goes through hostBool so any library truth value becomes a host boolean; a
// failed guard reads as false.
#define QR_GET_BOOLEAN(function, handleOf, entry)                            \
    RBBoolean function(REALobject self, RBInteger) {                         \
        if (!QR_NEED(entry) || !requireHandle(handleOf(self))) return false; \
        return hostBool(QR_CALL(entry)(handleOf(self)));                     \
    }
// Host booleans are passed to the library as exactly 1 or 0.
#define QR_SET_BOOLEAN(function, handleOf, entry)                      \
    void function(REALobject self, RBInteger, RBBoolean value) {       \
        if (!QR_NEED(entry) || !requireHandle(handleOf(self))) return; \
        QR_CALL(entry)(handleOf(self), value ? 1 : 0);                 \
    }
// Returns 0.0 on a failed guard; the value passes through with no conversion.
#define QR_GET_DOUBLE(function, handleOf, entry)                           \
    double function(REALobject self, RBInteger) {                          \
        if (!QR_NEED(entry) || !requireHandle(handleOf(self))) return 0.0; \
        return QR_CALL(entry)(handleOf(self));                             \
    }
// The double is handed over unchanged; a failed guard makes this a no-op.
#define QR_SET_DOUBLE(function, handleOf, entry)                       \
    void function(REALobject self, RBInteger, double value) {          \
        if (!QR_NEED(entry) || !requireHandle(handleOf(self))) return; \
        QR_CALL(entry)(handleOf(self), value);                         \
    }
// Returns a null host string when the guard fails; otherwise the library's wide string is
// converted by wideToHostString.
#define QR_GET_STRING(function, handleOf, entry)                               \
    REALstring function(REALobject self, RBInteger) {                          \
        if (!QR_NEED(entry) || !requireHandle(handleOf(self))) return nullptr; \
        return wideToHostString(QR_CALL(entry)(handleOf(self)));               \
    }
// text is a local object, so whatever text.wide() gives stays in scope until the library call
// returns.
#define QR_SET_STRING(function, handleOf, entry)                       \
    void function(REALobject self, RBInteger, REALstring value) {      \
        if (!QR_NEED(entry) || !requireHandle(handleOf(self))) return; \
        HostText text(value);                                          \
        QR_CALL(entry)(handleOf(self), text.wide());                   \
    }

// A property entry; `getter` and `setter` are accessor functions or null.
#define QR_PROPERTY(name, type, getter, setter)                                                                 \
    REALproperty {                                                                                              \
        nullptr, name, type, kPropertyFlags, toProc(getter), toProc(setter), 0, nullptr, 0, nullptr, 0, nullptr \
    }
// The instance field of a library object class read (and written) by the host's own accessor.
#define QR_FIELD_PROPERTY(name, type, field, writable)                                                      \
    REALproperty {                                                                                          \
        nullptr, name, type, kPropertyFlags, REALstandardGetter, (writable) ? REALstandardSetter : nullptr, \
            static_cast<int32_t>(offsetof(ObjectData, field)), nullptr, 0, nullptr, 0, nullptr              \
    }
