/*
 * Builds XML text piece by piece, either straight into a string the caller owns or into an
 * internal buffer that is written to a stream once it reaches 64 KiB and again on destruction.
 * Callers open an element with start_element, add namespace declarations and attributes while its
 * start tag is still open, add text or raw markup, and close it with end_element. Attributes and
 * namespaces offered after the start tag has closed are dropped. A stack of open elements, whose
 * names are packed into one shared string, drives indentation and the choice between a
 * self-closing tag and a full closing tag. Namespace lookups use a table supplied by the caller
 * and the list of prefixes declared so far.
 */
#include "lmx/xml_writer.h"

#include <cstring>
#include <ostream>

#include "lmx/text_escaping.h"
#include "lmx/xml_scanner.h"

namespace lmx {

namespace {
// 1 << 16 = 65536 bytes; the stream buffer is handed to the stream once it holds at least this
// much, which is checked only after text and closing tags.
constexpr std::size_t stream_chunk = std::size_t{1} << 16;
}

// Markup goes into buffer_ and reaches the stream only through flush, so the stream can lag behind
// the calls until the buffer grows large or the writer is destroyed.
c_xml_writer::c_xml_writer(std::ostream& stream, int flags, std::string indent, std::string line_end,
                           std::string extra_text_1, std::string extra_text_2)
    : stream_(&stream),
      out_(buffer_),
      indent_(std::move(indent)),
      line_end_(std::move(line_end)),
      extra_text_1_(std::move(extra_text_1)),
      extra_text_2_(std::move(extra_text_2)) {
    write_declaration(flags);
}

// out_ refers to the caller's string, so that string must stay alive for as long as the writer
// appends to it.
c_xml_writer::c_xml_writer(std::string& output, int flags, std::string indent, std::string line_end,
                           std::string extra_text_1, std::string extra_text_2)
    : out_(output),
      indent_(std::move(indent)),
      line_end_(std::move(line_end)),
      extra_text_1_(std::move(extra_text_1)),
      extra_text_2_(std::move(extra_text_2)) {
    write_declaration(flags);
}

// Pushes buffered markup to the stream but closes no open elements, so a caller that stops early
// gets unfinished XML.
c_xml_writer::~c_xml_writer() { flush(); }

void c_xml_writer::write_declaration(int flags) {
    // Either flag produces a declaration; flag_standalone only adds the standalone attribute to
    // it.
    if ((flags & (flag_declaration | flag_standalone)) == 0) return;
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"";
    if (flags & flag_standalone) out_ += " standalone=\"yes\"";
    out_ += "?>";
    out_ += line_end_;
}

void c_xml_writer::flush() {
    if (stream_ && !buffer_.empty()) {
        stream_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
}

void c_xml_writer::flush_if_large() {
    if (stream_ && buffer_.size() >= stream_chunk) flush();
}

void c_xml_writer::write_indent(std::size_t levels) {
    // An empty indent string turns indentation off entirely, while line_end_ is still written.
    if (indent_.empty()) return;
    for (std::size_t i = 0; i < levels; ++i) out_ += indent_;
}

void c_xml_writer::close_start_tag() {
    // Ends the start tag with '>' alone, with no line end, so the text that follows sits directly
    // after it.
    if (start_tag_open_) {
        out_ += '>';
        start_tag_open_ = false;
    }
}

void c_xml_writer::start_element(std::string_view name) {
    // A child forces its parent's start tag closed with a line break, and has_children later tells
    // end_element to indent the parent's closing tag.
    if (start_tag_open_) {
        out_ += '>';
        out_ += line_end_;
        start_tag_open_ = false;
    }
    if (!open_elements_.empty()) open_elements_.back().has_children = true;
    // The depth is taken before the push, so the root gets no indent and its children get one
    // unit.
    write_indent(open_elements_.size());
    out_ += '<';
    out_ += name;
    // Names are packed end to end in element_names_, and each entry keeps an offset and a length.
    // Example: opening a and then bc gives "abc" with entries {0,1} and {1,2}.
    open_elements_.push_back({element_names_.size(), name.size(), false});
    element_names_ += name;
    start_tag_open_ = true;
    // Only the first element ever started gets the schema attributes, and only if
    // set_schema_location was called before it; they go into its still-open start tag.
    if (!root_written_) {
        root_written_ = true;
        if (!schema_location_.empty()) {
            declare_namespace("xsi", xsi_namespace_uri);
            attribute(schema_location_no_namespace_ ? "xsi:noNamespaceSchemaLocation" : "xsi:schemaLocation",
                      std::string_view(schema_location_));
        }
    }
}

void c_xml_writer::declare_namespace(std::string_view prefix, std::string_view namespace_uri) {
    // A declaration can only go into an open start tag; otherwise the call is dropped and nothing
    // is recorded.
    if (!start_tag_open_) return;
    out_ += prefix.empty() ? " xmlns=\"" : " xmlns:";
    if (!prefix.empty()) {
        out_ += prefix;
        out_ += "=\"";
    }
    append_escaped(out_, namespace_uri, c_escape_context::attribute);
    out_ += '"';
    // Recorded for declared_prefix; entries stay in the list after their element closes.
    declared_.emplace_back(std::string(prefix), std::string(namespace_uri));
}

void c_xml_writer::attribute(std::string_view name, std::string_view utf8_value) {
    // An attribute is dropped once the start tag has been closed by text, a child or
    // markup_buffer.
    if (!start_tag_open_) return;
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    append_escaped(out_, utf8_value, c_escape_context::attribute);
    out_ += '"';
}

// Works like the UTF-8 overload, with the wide value handed to the wide overload of
// append_escaped.
void c_xml_writer::attribute(std::string_view name, std::wstring_view value) {
    if (!start_tag_open_) return;
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    append_escaped(out_, value, c_escape_context::attribute);
    out_ += '"';
}

void c_xml_writer::text(std::string_view utf8_text) {
    // Empty text, and text outside any element, is dropped. has_children stays unset, so the
    // closing tag follows the text on the same line.
    if (utf8_text.empty() || open_elements_.empty()) return;
    close_start_tag();
    append_escaped(out_, utf8_text, c_escape_context::content);
    flush_if_large();
}

void c_xml_writer::text(std::wstring_view wide_text) {
    if (wide_text.empty() || open_elements_.empty()) return;
    close_start_tag();
    append_escaped(out_, wide_text, c_escape_context::content);
    flush_if_large();
}

std::string& c_xml_writer::markup_buffer() {
    // Hands out the output string for raw markup that is not escaped, so the caller must keep it
    // well-formed. Setting has_children makes end_element indent the closing tag, as it would
    // after a child element.
    close_start_tag();
    if (!open_elements_.empty()) open_elements_.back().has_children = true;
    return out_;
}

void c_xml_writer::end_element() {
    if (open_elements_.empty()) return;
    // Copied rather than referenced, because pop_back destroys the entry.
    const open_element closing = open_elements_.back();
    open_elements_.pop_back();
    // Nothing was written after the start tag, so the element closes as <name/>.
    if (start_tag_open_) {
        out_ += "/>";
        start_tag_open_ = false;
    } else {
        // The closing tag is indented at the parent's depth because the entry is already popped;
        // after text alone, it stays on the text's line.
        if (closing.has_children) write_indent(open_elements_.size());
        out_ += "</";
        out_.append(element_names_, closing.name_offset, closing.name_size);
        out_ += '>';
    }
    out_ += line_end_;
    // Drops this element's name from the packed names. Example: closing {1,2} in "abc" leaves "a".
    element_names_.resize(closing.name_offset);
    flush_if_large();
}

void c_xml_writer::set_namespace_table(const c_namespace_entry* table) {
    // Only the first table is kept; later calls are ignored.
    if (!namespace_table_) namespace_table_ = table;
}

std::string_view c_xml_writer::namespace_prefix(int number) const {
    // The table ends at the first entry whose number is 0, so 0 is never found. A null prefix
    // gives an empty view with non-null data, while an unknown number gives a default view with
    // null data, so callers can tell the two apart.
    for (const c_namespace_entry* entry = namespace_table_; entry && entry->number != 0; ++entry)
        if (entry->number == number) return entry->prefix ? entry->prefix : "";
    return {};
}

std::string_view c_xml_writer::namespace_uri(int number) const {
    for (const c_namespace_entry* entry = namespace_table_; entry && entry->number != 0; ++entry)
        if (entry->number == number) return entry->namespace_uri ? entry->namespace_uri : "";
    return {};
}

const std::string* c_xml_writer::declared_prefix(std::string_view namespace_uri) const {
    // Searched newest first, so the latest declaration of a URI wins, whichever element it was
    // made on.
    for (auto pair = declared_.rbegin(); pair != declared_.rend(); ++pair)
        if (pair->second == namespace_uri) return &pair->first;
    return nullptr;
}

void c_xml_writer::set_schema_location(std::string location, bool no_namespace) {
    // Has an effect only when called before the first start_element.
    schema_location_ = std::move(location);
    schema_location_no_namespace_ = no_namespace;
}

}  // namespace lmx
