// Calling plugin members the way host code does: by declaration, with the host's argument kinds.
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "host_runtime.h"

namespace testhost {

namespace {

// Calls plugin class members the way host code would, choosing a member by its exact declaration
// text or by name with overload matching on the argument kinds. Declarations are parsed into
// parameter and return types. pick selects a MethodInfo, and invoke packs the instance, the
// arguments and any setter value into a Frame, calls through one fixed x86-64 call shape, and
// copies byref storage back into the caller's cells. create, call, callShared, assign, get and set
// first clear the recorded exception, and the call paths release arguments marked owned only after
// the plugin has returned. Properties are read or written either straight in instance data or
// through getter and setter functions.
struct Param {
    bool byref = false;
    std::string type;  // lower case
    std::string defaultText;
    bool hasDefault = false;
};
// Parsed form of one declaration; for a property-style declaration without parentheses, params
// stays empty and returnType holds whatever follows " as ".
struct Signature {
    std::string name;
    std::vector<Param> params;
    std::string returnType;  // lower case, empty for none
};

// Lowers ASCII letters only; the cast to unsigned char keeps bytes above 127 from reaching tolower
// as negative values.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// Strips spaces only, not tabs; empty or all-space input gives an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Splits a declaration into name, parameters and return type, e.g. "Add(x as Integer, ByRef y as
// Double = 1.5) as Boolean" gives name "Add", a by-value "integer", a byref "double" with default
// text "1.5", and return type "boolean".
Signature parse(const std::string& declaration) {
    Signature sig;
    size_t open = declaration.find('(');
    size_t asPos = declaration.find(" as ");
    // No parameter list, or " as " before the first "(": "Count as Integer" gives name "Count" and
    // return type "integer"; without " as " the whole trimmed text is the name.
    if (open == std::string::npos || (asPos != std::string::npos && asPos < open)) {
        sig.name = trim(declaration.substr(0, asPos));
        if (asPos != std::string::npos) sig.returnType = lower(trim(declaration.substr(asPos + 4)));
        return sig;
    }
    sig.name = trim(declaration.substr(0, open));
    // The last ')' closes the list, so the return type is looked for only in the text after it.
    size_t close = declaration.rfind(')');
    std::string inside = declaration.substr(open + 1, close - open - 1);
    std::string rest = declaration.substr(close + 1);
    if (rest.find(" as ") != std::string::npos) sig.returnType = lower(trim(rest.substr(rest.find(" as ") + 4)));
    size_t start = 0;
    // An empty or all-space list yields no parameters, so "Reset()" has zero params rather than
    // one empty one.
    while (!trim(inside).empty() && start <= inside.size()) {
        size_t comma = inside.find(',', start);
        std::string part = trim(inside.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        Param p;
        // The ByRef prefix is matched in any case and its six characters, space included, are cut
        // off before the type is read.
        if (lower(part).rfind("byref ", 0) == 0) {
            p.byref = true;
            part = part.substr(6);
        }
        // The default is split off first, so "n as Integer = 3" gives type "integer" and default
        // text "3".
        size_t eq = part.find(" = ");
        if (eq != std::string::npos) {
            p.hasDefault = true;
            p.defaultText = trim(part.substr(eq + 3));
            part = part.substr(0, eq);
        }
        // The type is lowered so every later comparison with "integer", "double" and so on ignores
        // case.
        p.type = lower(trim(part.substr(part.find(" as ") + 4)));
        sig.params.push_back(p);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return sig;
}

// Any type outside these five value types counts as an object class name, plugin classes and
// built-in ones alike.
bool isObjectType(const std::string& type) {
    return type != "integer" && type != "boolean" && type != "double" && type != "string" && type != "color";
}

// Decides whether an argument can fill a parameter during overload matching: a byref parameter
// needs a cell and a by-value one must not get one, and a cell fits any byref type.
bool fits(const Param& p, const Host::Arg& a) {
    if (p.byref != static_cast<bool>(a.cell)) return false;
    const Value& v = a.cell ? *a.cell : a.value;
    if (a.cell) return true;
    switch (v.kind) {
        // Integers widen but doubles never narrow: Int 5 fits "double" or "color", while Dbl 5.0
        // does not fit "integer".
        case Value::Int: return p.type == "integer" || p.type == "double" || p.type == "color";
        case Value::Dbl: return p.type == "double";
        case Value::Bool: return p.type == "boolean";
        case Value::String: return p.type == "string";
        // The object's class name must equal the parameter type apart from case; no subclass
        // relation is consulted.
        case Value::Object: return isObjectType(p.type) && lower(v.o->className) == p.type;
        // Nil is accepted only where a null pointer can be passed: strings and objects.
        case Value::Nil: return p.type == "string" || isObjectType(p.type);
    }
    return false;
}

// Turns default text into a Value: "nil" and the quoted empty literal give nil, true or false in
// any case give a Boolean, a double parameter parses "1.5" as 1.5, and anything else goes through
// stoll, which throws on non-numeric text.
Value defaultValue(const Param& p) {
    const std::string& t = p.defaultText;
    if (t == "nil") return nil();
    if (t == "\"\"") return nil();
    if (lower(t) == "true" || lower(t) == "false") return boolean(lower(t) == "true");
    if (p.type == "double") return dbl(std::stod(t));
    return integer(std::stoll(t));
}

// The x86-64 calling convention places integer-class and floating-point arguments in separate
// registers, so one untyped call shape serves every plugin function: six integer registers, eight
// floating-point registers, then integer arguments on the stack in order.
using IntCall = int64_t (*)(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, double, double, double, double,
                            double, double, double, double, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t,
                            int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t);
using DoubleCall = double (*)(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, double, double, double, double,
                              double, double, double, double, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t,
                              int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t);

// Collects arguments into two queues by register class; the position within each queue decides the
// register, e.g. add(self), add(2.0), add(7) puts self in rdi, 7 in rsi and 2.0 in xmm0.
struct Frame {
    std::vector<int64_t> ints;
    std::vector<double> doubles;
    void add(int64_t v) { ints.push_back(v); }
    void add(double v) { doubles.push_back(v); }
};

// The Frame is taken by value so padding leaves the caller's copy alone; it is padded with zeros
// to 22 integer slots (6 registers plus 16 stack) and 8 doubles, and values beyond those counts
// are dropped by resize. A callee that declares fewer parameters simply ignores the rest, because
// under this convention the caller owns the stack arguments.
int64_t invokeInt(void* fn, Frame f) {
    f.ints.resize(22, 0);
    f.doubles.resize(8, 0.0);
    auto& i = f.ints;
    auto& d = f.doubles;
    return reinterpret_cast<IntCall>(fn)(i[0], i[1], i[2], i[3], i[4], i[5], d[0], d[1], d[2], d[3], d[4], d[5], d[6],
                                         d[7], i[6], i[7], i[8], i[9], i[10], i[11], i[12], i[13], i[14], i[15], i[16],
                                         i[17], i[18], i[19], i[20], i[21]);
}
// Same packing as invokeInt, but typed to return a double, so the result is read from xmm0 rather
// than rax.
double invokeDouble(void* fn, Frame f) {
    f.ints.resize(22, 0);
    f.doubles.resize(8, 0.0);
    auto& i = f.ints;
    auto& d = f.doubles;
    return reinterpret_cast<DoubleCall>(fn)(i[0], i[1], i[2], i[3], i[4], i[5], d[0], d[1], d[2], d[3], d[4], d[5],
                                            d[6], d[7], i[6], i[7], i[8], i[9], i[10], i[11], i[12], i[13], i[14],
                                            i[15], i[16], i[17], i[18], i[19], i[20], i[21]);
}

// Storage for one byref argument during the call.
struct ByrefSlot {
    // The caller's shared Value, written back after the call; it stays null for by-value and
    // defaulted parameters, and the write-back loop skips those slots.
    Ref cell;
    std::string type;
    // One field per kind, so the plugin gets a pointer to storage of the width it expects, e.g. an
    // int8_t for Boolean.
    Integer integerValue = 0;
    double doubleValue = 0;
    int8_t boolValue = 0;
    Str stringValue = nullptr;
    Obj objectValue = nullptr;
};

// Packs a Value by declared type: "double" accepts Int or Dbl and turns Int 3 into 3.0, integer
// and color pass i, Boolean passes 0 or 1, and string or object pass the pointer, or null when the
// kind differs, so nil arrives as a null pointer.
void addValue(Frame& frame, const std::string& type, const Value& v) {
    if (type == "double") frame.add(v.kind == Value::Int ? static_cast<double>(v.i) : v.d);
    else if (type == "integer" || type == "color") frame.add(static_cast<int64_t>(v.i));
    else if (type == "boolean") frame.add(static_cast<int64_t>(v.b ? 1 : 0));
    else if (type == "string") frame.add(reinterpret_cast<int64_t>(v.kind == Value::String ? v.s : nullptr));
    else frame.add(reinterpret_cast<int64_t>(v.kind == Value::Object ? v.o : nullptr));
}

// Picks the invoker from the return type; with no return type the function is called through the
// integer shape and its result is ignored.
Value resultOf(const std::string& type, void* fn, const Frame& frame) {
    if (type.empty()) {
        invokeInt(fn, frame);
        return nil();
    }
    if (type == "double") return dbl(invokeDouble(fn, frame));
    int64_t raw = invokeInt(fn, frame);
    if (type == "integer") return integer(raw);
    // Keeps the low 32 bits, zero-extended, because the upper half of rax may hold leftover bits
    // after a 32-bit return: raw 0xFFFFFFFF00FF0000 becomes 0x00FF0000.
    if (type == "color") return integer(static_cast<uint32_t>(raw));
    // Only the low byte is read, because a callee returning int8_t sets only al; raw 0x100 reads
    // as false.
    if (type == "boolean") return boolean(static_cast<int8_t>(raw & 0xFF) != 0);
    if (type == "string") {
        Value v;
        // A null Str gives nil; otherwise the Value takes the returned pointer as is, without an
        // extra lock.
        if (raw) v.kind = Value::String, v.s = reinterpret_cast<Str>(raw);
        return v;
    }
    // object() turns a null pointer into nil.
    return object(reinterpret_cast<Obj>(raw));
}

// Calls `fn` with an optional instance, the arguments for `sig` and `extra` after them.
Value invoke(const Signature& sig, void* fn, Obj self, std::vector<Host::Arg> args, const Value* extra,
             const std::string& extraType) {
    Frame frame;
    // The instance goes into the first integer slot, so it arrives in rdi ahead of every declared
    // argument; shared calls pass null and skip it.
    if (self) frame.add(reinterpret_cast<int64_t>(self));
    // Sized once before the loop so the slot addresses handed to the plugin stay valid; growing
    // the vector later would move them.
    std::vector<ByrefSlot> slots(sig.params.size());
    for (size_t k = 0; k < sig.params.size(); ++k) {
        const Param& p = sig.params[k];
        if (k >= args.size()) {
            // Missing trailing arguments take the parameter's default; without one, the call is
            // refused before anything is passed.
            if (!p.hasDefault) throw std::invalid_argument("missing argument for " + sig.name);
            addValue(frame, p.type, defaultValue(p));
            continue;
        }
        if (!p.byref) {
            addValue(frame, p.type, args[k].value);
            continue;
        }
        ByrefSlot& slot = slots[k];
        slot.cell = args[k].cell;
        slot.type = p.type;
        const Value& v = *slot.cell;
        // All three scalar fields are copied whatever the cell holds; the plugin reads only the
        // one its declared type points it at.
        slot.integerValue = v.i;
        slot.doubleValue = v.d;
        slot.boolValue = v.b;
        // The slot takes over the cell's reference; the call may replace it.
        slot.stringValue = v.kind == Value::String ? v.s : nullptr;
        slot.objectValue = v.kind == Value::Object ? v.o : nullptr;
        // The plugin receives the address of the field that matches the declared type; any type
        // other than the four named here points at objectValue.
        void* address = p.type == "integer"   ? static_cast<void*>(&slot.integerValue)
                        : p.type == "double"  ? static_cast<void*>(&slot.doubleValue)
                        : p.type == "boolean" ? static_cast<void*>(&slot.boolValue)
                        : p.type == "string"  ? static_cast<void*>(&slot.stringValue)
                                              : static_cast<void*>(&slot.objectValue);
        frame.add(reinterpret_cast<int64_t>(address));
    }
    // A setter's new value follows every declared argument.
    if (extra) addValue(frame, extraType, *extra);
    Value result = resultOf(sig.returnType, fn, frame);
    // Write-back runs after the call returns, in parameter order, and replaces each cell's whole
    // Value: an Integer byref cell that the plugin set to 4 becomes integer(4) whatever it held
    // before.
    for (ByrefSlot& slot : slots) {
        if (!slot.cell) continue;
        Value& out = *slot.cell;
        if (slot.type == "integer") out = integer(slot.integerValue);
        else if (slot.type == "double") out = dbl(slot.doubleValue);
        else if (slot.type == "boolean") out = boolean(slot.boolValue != 0);
        else if (slot.type == "string") {
            // A string the plugin left null becomes nil.
            out = Value();
            if (slot.stringValue) out.kind = Value::String, out.s = slot.stringValue;
        } else {
            out = object(slot.objectValue);
        }
    }
    return result;
}

// Throws for names that are not registered classes.
const ClassInfo& classOf(const Host& host, const std::string& name) {
    const ClassInfo* info = host.findClass(name);
    if (!info) throw std::invalid_argument("no class " + name);
    return *info;
}

// Finds the member to call: exact declaration text when given, else every method of that name
// whose parameters accept the arguments, with trailing defaults filling the gap.
const MethodInfo& pick(const ClassInfo& info, const std::string& method, const std::vector<Host::Arg>& args,
                       bool shared) {
    // Text containing "(" or " as " is treated as a full declaration and must match verbatim,
    // spacing and case included.
    bool byDeclaration = method.find('(') != std::string::npos || method.find(" as ") != std::string::npos;
    const MethodInfo* chosen = nullptr;
    for (const MethodInfo& m : info.methods) {
        if (m.shared != shared) continue;
        if (byDeclaration) {
            // The first method with identical text is returned at once, without checking the
            // arguments against it.
            if (m.declaration == method) return m;
            continue;
        }
        Signature sig = parse(m.declaration);
        // More arguments than parameters can never fit; fewer are allowed when every remaining
        // parameter has a default.
        if (sig.name != method || args.size() > sig.params.size()) continue;
        bool ok = true;
        for (size_t k = 0; k < sig.params.size() && ok; ++k)
            ok = k < args.size() ? fits(sig.params[k], args[k]) : sig.params[k].hasDefault;
        if (!ok) continue;
        // Two fitting candidates throw even when one is more specific: Add(1) fits both Add(x as
        // Integer) and Add(x as Double) because Int widens, so such a caller has to pass the full
        // declaration.
        if (chosen) throw std::invalid_argument("ambiguous call of " + method);
        chosen = &m;
    }
    if (!chosen) throw std::invalid_argument("no method " + info.name + "." + method);
    return *chosen;
}

// Property names match exactly, case included, and only among instance or shared properties as
// asked.
const PropertyInfo& property(const ClassInfo& info, const std::string& name, bool shared) {
    for (const PropertyInfo& p : info.properties)
        if (p.name == name && p.shared == shared) return p;
    throw std::invalid_argument("no property " + info.name + "." + name);
}

// Releases the arguments that were made for the call.
void releaseTemporaries(std::vector<Host::Arg>& args) {
    // Only arguments flagged owned are released; cells and borrowed values stay with the caller.
    for (Host::Arg& a : args)
        if (a.owned) Host::release(a.value);
}

// Same rule for a single value.
void releaseTemporary(Host::Arg& arg) {
    if (arg.owned) Host::release(arg.value);
}

}  // namespace

// Allocates through newObject, which also runs the class record's constructor, then calls a
// "Constructor" method when the class declares one.
Value Host::create(const std::string& className, std::vector<Arg> args) {
    exceptionClass_.clear();
    exceptionMessage_.clear();
    Obj o = HostRuntime::newObject(className);
    if (!o) throw std::invalid_argument("cannot create " + className);
    const ClassInfo& info = classOf(*this, className);
    bool hasConstructor = false;
    // Every declaration is parsed to find a Constructor; without one, the arguments are only
    // released, never passed.
    for (const MethodInfo& m : info.methods) hasConstructor |= parse(m.declaration).name == "Constructor";
    if (hasConstructor) {
        const MethodInfo& m = pick(info, "Constructor", args, false);
        invoke(parse(m.declaration), m.function, o, args, nullptr, "");
    }
    // Arguments are released only after the constructor has returned, so anything the plugin keeps
    // must be locked by it.
    releaseTemporaries(args);
    // The returned Value holds the reference newObject started with.
    return object(o);
}

Value Host::call(const Value& self, const std::string& method, std::vector<Arg> args) {
    exceptionClass_.clear();
    exceptionMessage_.clear();
    // The class comes from the instance's record, so self must be a non-nil object Value.
    const MethodInfo& m = pick(classOf(*this, self.o->className), method, args, false);
    Value result = invoke(parse(m.declaration), m.function, self.o, args, nullptr, "");
    releaseTemporaries(args);
    return result;
}

Value Host::callShared(const std::string& className, const std::string& method, std::vector<Arg> args) {
    exceptionClass_.clear();
    exceptionMessage_.clear();
    const MethodInfo& m = pick(classOf(*this, className), method, args, true);
    Value result = invoke(parse(m.declaration), m.function, nullptr, args, nullptr, "");
    releaseTemporaries(args);
    return result;
}

// Picks the method by its arguments, then calls its setter with the value appended and typed by
// the declaration's return type: assigning to "Item(index as Integer) as String" calls
// setter(self, index, value).
void Host::assign(const Value& self, const std::string& method, std::vector<Arg> args, Arg value) {
    exceptionClass_.clear();
    exceptionMessage_.clear();
    const MethodInfo& m = pick(classOf(*this, self.o->className), method, args, false);
    if (!m.setter) throw std::invalid_argument(method + " is not assignable");
    Signature sig = parse(m.declaration);
    invoke(sig, m.setter, self.o, args, &value.value, sig.returnType);
    releaseTemporaries(args);
    releaseTemporary(value);
}

namespace {
// Reads 8 bytes at offset param in instance data; an integer property is returned as is, and any
// other type is taken as an object pointer and locked, so the caller owns a reference.
Value readField(Obj self, const PropertyInfo& p) {
    char* field = static_cast<char*>(HostRuntime::data(self)) + p.param;
    int64_t raw;
    // memcpy reads the field without assuming alignment.
    std::memcpy(&raw, field, sizeof raw);
    if (lower(p.type) == "integer") return integer(raw);
    auto* o = reinterpret_cast<Obj>(raw);
    HostRuntime::lock(o);
    return object(o);
}
}  // namespace

Value Host::get(const Value& self, const std::string& name) {
    exceptionClass_.clear();
    exceptionMessage_.clear();
    const PropertyInfo& p = property(classOf(*this, self.o->className), name, false);
    // A getter of -1 marks a property stored directly in instance data at offset param.
    if (p.getter == reinterpret_cast<void*>(-1)) return readField(self.o, p);
    Frame frame;
    frame.add(reinterpret_cast<int64_t>(self.o));
    frame.add(static_cast<int64_t>(p.param));
    // Accessor functions receive the instance, then the property's param.
    return resultOf(lower(p.type), p.getter, frame);
}

void Host::set(const Value& self, const std::string& name, Arg value) {
    exceptionClass_.clear();
    exceptionMessage_.clear();
    const PropertyInfo& p = property(classOf(*this, self.o->className), name, false);
    // A null setter means the property is read-only.
    if (!p.setter) throw std::invalid_argument(name + " is read-only");
    if (p.setter == reinterpret_cast<void*>(-1)) {
        // A direct field write stores the Value's integer field as 8 bytes; nothing is locked or
        // released.
        int64_t raw = value.value.i;
        std::memcpy(static_cast<char*>(HostRuntime::data(self.o)) + p.param, &raw, sizeof raw);
        return;
    }
    Frame frame;
    frame.add(reinterpret_cast<int64_t>(self.o));
    frame.add(static_cast<int64_t>(p.param));
    // The setter receives self, param, then the new value.
    addValue(frame, lower(p.type), value.value);
    invokeInt(p.setter, frame);
    releaseTemporary(value);
}

// Shared accessors pass only param and leave the recorded exception fields as they were.
Value Host::getShared(const std::string& className, const std::string& name) {
    const PropertyInfo& p = property(classOf(*this, className), name, true);
    Frame frame;
    frame.add(static_cast<int64_t>(p.param));
    return resultOf(lower(p.type), p.getter, frame);
}

void Host::setShared(const std::string& className, const std::string& name, Arg value) {
    const PropertyInfo& p = property(classOf(*this, className), name, true);
    Frame frame;
    frame.add(static_cast<int64_t>(p.param));
    addValue(frame, lower(p.type), value.value);
    invokeInt(p.setter, frame);
    releaseTemporary(value);
}

// Exposes each parameter's type, byref flag and default flag without the default's text.
std::vector<Host::Parameter> Host::parameters(const std::string& declaration) {
    std::vector<Parameter> out;
    for (const Param& p : parse(declaration).params) out.push_back({p.type, p.byref, p.hasDefault});
    return out;
}

}  // namespace testhost
