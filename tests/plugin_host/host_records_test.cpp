// The records the plugin exchanges with its host, read and filled as a host does: every member
// that takes text gets it through the full text record, and class records stay readable after
// registration.
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>

#include "test_support.h"

namespace plugintest {
namespace {

namespace fs = std::filesystem;

// Text passed in; byref text is where a member hands text out.
bool takesText(const std::vector<Host::Parameter>& parameters) {
    for (const Host::Parameter& p : parameters)
        if (p.type == "string" && !p.byref) return true;
    return false;
}

Value sampleValue(const std::string& type, const std::string& sampleText) {
    if (type == "string") return text(sampleText);
    if (type == "integer" || type == "color") return integer(0);
    if (type == "double") return dbl(0.0);
    if (type == "boolean") return boolean(false);
    return nil();
}

// Arguments for every parameter: the sample text for text, zero, false or nil for the rest.
// Byref cells are kept in `cells` for the caller to release.
std::vector<Host::Arg> sampleArguments(const std::vector<Host::Parameter>& parameters, const std::string& sampleText,
                                       std::vector<Ref>& cells) {
    std::vector<Host::Arg> args;
    for (const Host::Parameter& p : parameters) {
        if (p.byref) {
            cells.push_back(ref(sampleValue(p.type, sampleText)));
            args.emplace_back(cells.back());
        } else {
            args.emplace_back(sampleValue(p.type, sampleText));
        }
    }
    return args;
}

// A fresh instance of a plugin class and what holds it up. Open XML books where the engine is
// linked in, as only their sheets have autofilters; without them, the filter classes are
// instances without a library object.
struct Instance {
    std::vector<Value> held;  // the book first, then what was made from it
    Value self;
    bool initialized = true;
    ~Instance() {
        for (auto it = held.rbegin(); it != held.rend(); ++it) Host::release(*it);
    }
};

void makeInstance(const std::string& className, bool openXml, Instance& out) {
    const auto keep = [&](Value v) {
        out.held.push_back(v);
        out.self = v;
    };
    if (className == "QrCopyOptionsKit") return keep(host().create(className));
    keep(openXml ? host().create("QrBookKit", {boolean(true)}) : newBook());
    if (className == "QrBookKit") return;
    Value book = out.self;
    if (className == "QrFormatKit") return keep(host().call(book, "AddFormat"));
    if (className == "QrFontKit") return keep(host().call(book, "AddFont"));
    keep(host().call(book, "AddSheet", {text("Sheet1")}));
    if (className == "QrSheetKit") return;
    Value sheet = out.self;
    host().call(sheet, "WriteString", {integer(0), integer(0), text("Header")});
    Value autoFilter = host().get(sheet, "AutoFilter");
    if (autoFilter.kind != Value::Object) {
        out.initialized = false;
        return keep(host().create(className));
    }
    keep(autoFilter);
    if (className != "QrFilterColumnKit") return;
    // A filter column lies inside the filtered range: the range comes first.
    host().call(autoFilter, "SetRef", {integer(0), integer(5), integer(0), integer(0)});
    Value column = host().call(autoFilter, "Column", {integer(0)});
    if (column.kind != Value::Object) {
        out.initialized = false;
        return keep(host().create(className));
    }
    keep(column);
}

bool isText(std::string type) {
    for (char& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return type == "string";
}

TEST(HostRecords, EveryMemberTakingTextGetsItThroughTheFullRecord) {
    const bool openXml = xmlEngineLinked();
    fs::path folder = fs::temp_directory_path() / ("quire-host-records-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string sample = (folder / "sample").string();
    size_t called = 0;
    std::vector<std::string> withoutText;
    // `call` runs the member once; false when its instance has no library object, so that the
    // member may refuse before it reads its text.
    const auto check = [&](const std::string& member, const std::function<bool()>& call) {
        size_t before = Host::stringDataHandedOut();
        bool initialized = call();
        ++called;
        if (initialized && Host::stringDataHandedOut() == before) withoutText.push_back(member);
        EXPECT_TRUE(Host::protocolFaults().empty()) << member;
        EXPECT_EQ(Host::stringDataOutstanding(), 0u) << member;
    };
    for (const ClassInfo& c : host().classes()) {
        for (const MethodInfo& m : c.methods) {
            std::vector<Host::Parameter> parameters = Host::parameters(m.declaration);
            if (!takesText(parameters)) continue;
            check(c.name + "." + m.declaration, [&] {
                std::vector<Ref> cells;
                std::vector<Host::Arg> args = sampleArguments(parameters, sample, cells);
                Instance instance;
                Value result;
                if (m.shared) {
                    result = host().callShared(c.name, m.declaration, args);
                } else {
                    makeInstance(c.name, openXml, instance);
                    result = host().call(instance.self, m.declaration, args);
                }
                Host::release(result);
                for (Ref& cell : cells) Host::release(*cell);
                return instance.initialized;
            });
        }
        for (const PropertyInfo& p : c.properties) {
            if (!isText(p.type) || !p.setter) continue;
            check(c.name + "." + p.name, [&] {
                if (p.shared) {
                    host().setShared(c.name, p.name, text(sample));
                    return true;
                }
                Instance instance;
                makeInstance(c.name, openXml, instance);
                host().set(instance.self, p.name, text(sample));
                return instance.initialized;
            });
        }
    }
    EXPECT_GE(called, 40u);  // the members were found at all
    for (const std::string& member : withoutText) ADD_FAILURE() << "no text record taken by " << member;
    fs::remove_all(folder);
}

TEST(HostRecords, ClassRecordsUnchangedAfterRegistration) {
    for (const std::string& fault : Host::protocolFaults())
        EXPECT_EQ(fault.find("class record"), std::string::npos) << fault;
}

}  // namespace
}  // namespace plugintest
