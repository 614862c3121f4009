// The XML layer: the scanner read to the end (every event, attribute and namespace), the
// values of attributes through the schema type conversions, and the element reader that the
// generated classes use. A document that scans cleanly is also written again through the
// writer; the copy must scan to the same events.
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "lmx/value_conversion.h"
#include "lmx/xml_reader.h"
#include "lmx/xml_scanner.h"
#include "lmx/xml_writer.h"

namespace quire::fuzz::xml {

namespace {

// The events of a scan in one string, with consecutive character data joined, as the
// writer cannot keep the places where a scan split it.
struct Scan {
    std::string events;
    bool clean = false;
};

void appendField(std::string& out, char kind, std::string_view a, std::string_view b = {}) {
    out += kind;
    out += std::to_string(a.size());
    out += ':';
    out += a;
    out += std::to_string(b.size());
    out += ':';
    out += b;
}

void convertValue(std::string_view value) {
    bool flag;
    double number;
    long long integer;
    unsigned int count;
    lmx::read_boolean(value, flag);
    if (lmx::read_double(value, number) == lmx::ELMX_OK) lmx::write_double(number);
    lmx::read_integer(value, integer);
    lmx::read_integer(value, count);
}

// Scans the document; with a writer, copies every event into it.
Scan scan(const char* data, size_t size, lmx::c_xml_writer* writer) {
    Scan result;
    lmx::c_xml scanner(data, size);
    std::string pendingText;
    auto flushText = [&] {
        if (!pendingText.empty()) appendField(result.events, 'T', pendingText);
        pendingText.clear();
    };
    for (size_t events = 0;; ++events) {
        fuzzCheck(events <= 2 * size + 8, "every scanner event consumes input");
        const lmx::xml_event event = scanner.next();
        if (event == lmx::xml_event::start_element) {
            flushText();
            appendField(result.events, 'S', scanner.namespace_uri(), scanner.local_name());
            if (writer) writer->start_element(scanner.qname());
            for (const lmx::c_namespace_declaration& declaration : scanner.namespace_declarations())
                if (writer) writer->declare_namespace(declaration.prefix, declaration.namespace_uri);
            for (const lmx::c_xml_attribute& attribute : scanner.attributes()) {
                appendField(result.events, 'A', attribute.namespace_uri, attribute.local_name);
                appendField(result.events, '=', attribute.value);
                convertValue(attribute.value);
                if (writer) writer->attribute(attribute.qname, attribute.value);
            }
            scanner.lookup_namespace(scanner.prefix());
        } else if (event == lmx::xml_event::end_element) {
            flushText();
            result.events += 'E';
            if (writer) writer->end_element();
        } else if (event == lmx::xml_event::text) {
            if (scanner.depth() == 0) continue;  // white space around the root, which the writer leaves out
            pendingText += scanner.text();
            if (writer) writer->text(scanner.text());
        } else {
            flushText();
            result.clean = event == lmx::xml_event::end_document && scanner.error_code() == lmx::ELMX_OK;
            scanner.error().report();
            return result;
        }
    }
}

// Walks the tree as generated classes do: children in turn, the simple content of elements
// whose names are of even length, every third subtree skipped.
void walkElement(lmx::c_xml_reader& reader, size_t depth) {
    bool found = false;
    for (size_t child = 0;; ++child) {
        if (reader.next_child(found) != lmx::ELMX_OK || !found) return;
        if (child % 3 == 2) {
            if (reader.skip_element() != lmx::ELMX_OK) return;
        } else if (reader.local_name().size() % 2 == 0) {
            std::string value;
            if (reader.get_simple_content(value) != lmx::ELMX_OK) return;
        } else {
            walkElement(reader, depth + 1);
        }
    }
}

}  // namespace

void fuzzOne(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    std::string copy;
    Scan original;
    {
        lmx::c_xml_writer writer(copy, lmx::c_xml_writer::flag_declaration);
        original = scan(text, size, &writer);
        writer.flush();
    }
    if (original.clean) {
        const Scan again = scan(copy.data(), copy.size(), nullptr);
        if (!again.clean || again.events != original.events) std::fprintf(stderr, "written copy:\n%s\n", copy.c_str());
        fuzzCheck(again.clean, "a document written from a clean scan scans cleanly");
        fuzzCheck(again.events == original.events, "a document written from a clean scan keeps its events");
    }

    lmx::c_xml_reader_memory reader(data, size);
    if (reader.read_root() == lmx::ELMX_OK) walkElement(reader, 0);
    reader.error_report();
}

}  // namespace quire::fuzz::xml
