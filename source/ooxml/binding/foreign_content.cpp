/*
 * Holds namespace declarations, attributes and whole child elements captured from XML as it is
 * read, and writes them back out. capture_child turns one child element into an event string and
 * records its position among the element's other children. When writing, the caller keeps a cursor
 * over the captured children: write_children_before emits those due at a position,
 * write_remaining_children emits the rest, and replay turns each event string back into writer
 * calls.
 */
#include "ooxml/binding/foreign_content.h"

#include <algorithm>

namespace quire::ooxml {

// Fragment records, each a kind letter followed by NUL-terminated fields (XML text can
// never hold NUL): 'S' qname; 'N' prefix, URI; 'A' qname, value; 'T' text; 'E'.
namespace {

// The kind letter is written with no terminator.
void put(std::string& events, char kind) { events += kind; }
// Each field ends in NUL. Example: attribute x:y="v" is stored as "Ax:y\0v\0".
void put(std::string& events, std::string_view field) {
    events.append(field.data(), field.size());
    events += '\0';
}

}  // namespace

// Declarations are kept in order, and duplicates are not checked.
void c_foreign::add_namespace(std::string_view prefix, std::string_view uri) {
    namespaces_.emplace_back(std::string(prefix), std::string(uri));
}

void c_foreign::add_attribute(const lmx::c_xml_attribute& attribute) {
    attributes_.emplace_back(std::string(attribute.qname), std::string(attribute.value));
}

// Removes every attribute with that qname.
void c_foreign::remove_attribute(std::string_view qname) {
    attributes_.erase(
        std::remove_if(attributes_.begin(), attributes_.end(),
                       [&](const std::pair<std::string, std::string>& kept) { return kept.first == qname; }),
        attributes_.end());
}

// Expects the scanner to be on a child's start element. open counts unclosed elements, and the
// capture ends at the matching end. A scanner error, or any other event, returns an error and
// stores nothing.
lmx::elmx_error c_foreign::capture_child(lmx::c_xml_reader& reader, std::size_t position) {
    lmx::c_xml& scanner = reader.scanner();
    std::string events;
    std::size_t open = 0;
    auto start = [&] {
        put(events, 'S');
        put(events, scanner.qname());
        for (const auto& declaration : scanner.namespace_declarations()) {
            put(events, 'N');
            put(events, declaration.prefix);
            put(events, declaration.namespace_uri);
        }
        for (const auto& attribute : scanner.attributes()) {
            put(events, 'A');
            put(events, attribute.qname);
            put(events, attribute.value);
        }
        ++open;
    };
    start();
    while (open > 0) {
        switch (scanner.next()) {
            case lmx::xml_event::start_element: start(); break;
            case lmx::xml_event::end_element:
                put(events, 'E');
                --open;
                break;
            case lmx::xml_event::text:
                put(events, 'T');
                put(events, scanner.text());
                break;
            case lmx::xml_event::error: return scanner.error_code();
            default: return reader.capture_error(lmx::ELMX_UNEXPECTED_EOM, std::string(scanner.qname()), __LINE__);
        }
    }
    children_.push_back({position, std::move(events)});
    return lmx::ELMX_OK;
}

// Only declarations from index declared_before on are compared, so a prefix declared there is not
// declared again.
void c_foreign::write_namespaces(lmx::c_xml_writer& writer, std::size_t declared_before) const {
    const auto& declared = writer.declared_namespaces();
    for (const auto& ns : namespaces_) {
        bool already = false;
        for (std::size_t i = declared_before; i < declared.size(); ++i)
            if (declared[i].first == ns.first) already = true;
        if (!already) writer.declare_namespace(ns.first, ns.second);
    }
}

void c_foreign::write_attributes(lmx::c_xml_writer& writer) const {
    for (const auto& attribute : attributes_) writer.attribute(attribute.first, std::string_view(attribute.second));
}

// next is the caller's cursor into children_, which are kept in capture order. Example: with
// children at positions 0 and 2, a call for position 1 writes the first child and leaves next at
// 1.
void c_foreign::write_children_before(lmx::c_xml_writer& writer, std::size_t position, std::size_t& next) const {
    while (next < children_.size() && children_[next].position <= position) replay(writer, children_[next++].events);
}

void c_foreign::write_remaining_children(lmx::c_xml_writer& writer, std::size_t& next) const {
    while (next < children_.size()) replay(writer, children_[next++].events);
}

// field reads up to the next NUL and moves past it. Any kind other than S, N, A and T closes an
// element, as 'E' does.
void c_foreign::replay(lmx::c_xml_writer& writer, const std::string& events) {
    std::size_t at = 0;
    auto field = [&]() -> std::string_view {
        const std::size_t end = events.find('\0', at);
        std::string_view value(events.data() + at, end - at);
        at = end + 1;
        return value;
    };
    while (at < events.size()) {
        const char kind = events[at++];
        switch (kind) {
            case 'S': writer.start_element(field()); break;
            case 'N': {
                const std::string_view prefix = field();
                writer.declare_namespace(prefix, field());
                break;
            }
            case 'A': {
                const std::string_view name = field();
                writer.attribute(name, field());
                break;
            }
            case 'T': writer.text(field()); break;
            default: writer.end_element(); break;
        }
    }
}

}  // namespace quire::ooxml
