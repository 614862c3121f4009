/*
 * Reading runs top down. sheet_data_t::unmarshal walks the row elements and either stores each row
 * or refills one reused row for a handler. row_t::unmarshal_at fills its cells, and
 * cell_t::unmarshal_at parses attributes and the children f, v, is and extLst by rank. Anything
 * out of place goes to c_foreign, so it is written back at the same position. Writing mirrors
 * this: the sheet writes through the writer, while a row that needs nothing special appends raw
 * markup, and each cell uses raw markup or the writer depending on needs_writer. The presence of
 * each optional attribute lives in flag bits, and a row's or cell's position stands in for a
 * missing r both when read and when written.
 */
#pragma once
// The cells of a worksheet: sheetData, its rows and their cells. Written by hand rather than
// generated because a sheet holds millions of them: a cell keeps its reference as numbers and
// its value as compact text, and everything a cell rarely has (formula, rich inline string,
// extensions, content outside the schema) behind one pointer. An inline string that is one
// plain text, as streaming writers put every string, is kept in the value's place instead.
// Rows and cells are written straight into the output; the elements a cell rarely has go
// through the writer.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lmx/lmx.h"
#include "ooxml/binding/compact_text.h"
#include "ooxml/binding/foreign_content.h"
#include "ooxml/binding/owned.h"
#include "ooxml/binding/value_bridge.h"

namespace quire::ooxml {

// The cell types of the t attribute, in the order of their numbers.
extern const char* const k_cell_type_names[7];
extern const char* const k_formula_type_names[4];
enum : int { cell_type_default = 1 };  // "n"

// The column of a reference such as "B7" (0-based); false when it is not a reference.
bool parse_cell_column(std::string_view reference, std::uint32_t& column);
// Writes "B7" for column 1, row 7; returns the length (at most 17).
std::size_t format_cell_reference(char* out, std::uint32_t column, std::uint32_t row_number);
// Appends the decimal digits of value, with no sign or separators; numeric attributes in raw
// markup use it.
void append_decimal(std::string& out, std::uint64_t value);
// Records a read failure against `item` (the attribute or child being read) and returns the error
// for the caller to pass up.
lmx::elmx_error sheet_data_failure(lmx::c_xml_reader& reader, lmx::elmx_error code, std::string_view item);
bool is_main_namespace(std::string_view uri, const char* main_namespace);

// Attributes written into raw markup, escaped.
struct raw_attribute_sink {
    // The markup being built. Attributes are appended right after the element name, so the start
    // tag must still be open.
    std::string& out;
    void text(const char* name, std::string_view value);
    // Digits need no escaping, so they go straight in.
    void number(const char* name, std::uint64_t value) {
        out += ' ';
        out += name;
        out += "=\"";
        append_decimal(out, value);
        out += '"';
    }
    // Converted to text by the value bridge and then escaped like any other text.
    void flag(const char* name, bool value) { text(name, write_bool(value)); }
    void real(const char* name, double value) { text(name, write_double(value)); }
    // Only kept attributes can go into raw markup; kept namespaces and children need the writer,
    // which is why needs_writer sends such elements there.
    void foreign(const c_foreign* foreign) {
        if (foreign)
            for (const auto& attribute : foreign->attributes()) text(attribute.first.c_str(), attribute.second);
    }
};

// Attributes handed to the writer, for elements written through it.
struct writer_attribute_sink {
    // Offers the same calls as raw_attribute_sink, so put_attributes serves both the raw path and
    // the writer path.
    lmx::c_xml_writer& writer;
    void text(const char* name, std::string_view value) { writer.attribute(name, value); }
    void number(const char* name, std::uint64_t value) {
        writer.attribute(name, std::string_view(lmx::write_integer(value)));
    }
    void flag(const char* name, bool value) { writer.attribute(name, write_bool(value)); }
    void real(const char* name, double value) { writer.attribute(name, std::string_view(write_double(value))); }
    void foreign(const c_foreign* foreign) {
        // Kept attributes follow the known ones, as in the raw path.
        if (foreign) foreign->write_attributes(writer);
    }
};

// What a cell rarely carries.
template <class Types>
struct cell_extra {
    // Each member is created only when it is set or asked for, so a cell with none of them carries
    // just an empty extra_ pointer.
    c_owned<typename Types::formula> f;
    c_owned<typename Types::rich_text> is;
    c_owned<typename Types::extension_list> extLst;
    c_owned<c_foreign> foreign;
    std::uint32_t cm = 0, vm = 0;
    // Presence is kept apart from the value, so an index given as 0 is still written back.
    bool has_cm = false, has_vm = false;
};

// One c element. Row, column, style, type and flags live inline. v_ holds either the value text
// or, while plain_is_flag is set, a plain inline string, never both at once.
template <class Types>
class cell_t {
public:
    using formula_type = typename Types::formula;
    using rich_text_type = typename Types::rich_text;
    using extension_list_type = typename Types::extension_list;

    // A cell read on its own takes its column from r, or column 0.
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string&) { return unmarshal_at(reader, 0, 0); }
    // A cell of a row: without r it stands at `column`.
    lmx::elmx_error unmarshal_at(lmx::c_xml_reader& reader, std::uint32_t row, std::uint32_t column);
    // Passing col_ as the expected column means a cell written on its own carries r only when
    // has_r_flag is set.
    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const {
        return marshal_in_row(writer, name, col_);
    }
    // Written inside a row whose previous cell makes `expected` the column a cell without r has.
    lmx::elmx_error marshal_in_row(lmx::c_xml_writer& writer, const char* name, std::uint32_t expected) const;
    // Appends the markup of a cell that has nothing the writer must handle (see needs_writer).
    void append_markup(std::string& out, std::uint32_t expected) const;
    // True for a formula, an inline string kept as an element, extensions, or kept namespaces or
    // children. Kept attributes, cm and vm still fit in raw markup.
    bool needs_writer() const { return static_cast<bool>(extra_) && !attributes_only(); }
    // Assigning a fresh cell also releases extra_ and everything behind it.
    void reset() { *this = cell_t(); }
    const c_foreign* foreign() const { return extra_ ? extra_->foreign.get() : nullptr; }
    // Creates extra_ and its c_foreign on first use, so asking allocates even if nothing is added.
    c_foreign& foreign_content() { return extra().foreign.create(); }

    // Reference: 0-based row and column. isset_r tells whether the file gave r (a cell read
    // without it is written without it while it stays where its position puts it).
    std::uint32_t row() const { return row_; }
    std::uint32_t col() const { return col_; }
    // Sets has_r_flag, so r is written even where the cell's position would imply it; the column
    // is cut to 16 bits.
    void set_ref(std::uint32_t row, std::uint32_t col) {
        row_ = row;
        col_ = static_cast<std::uint16_t>(col);
        flags_ |= has_r_flag;
    }
    // Leaves has_r_flag as it was, so a cell read without r stays without it when its row is
    // renumbered.
    void move_to_row(std::uint32_t row) { row_ = row; }
    bool isset_r() const { return flags_ & has_r_flag; }
    void unset_r() { flags_ &= static_cast<std::uint8_t>(~has_r_flag); }

    // Each optional attribute has a presence bit in flags_. Unset clears the bit and restores the
    // default, so a later write leaves the attribute out.
    std::uint32_t get_s() const { return s_; }
    void set_s(std::uint32_t value) {
        s_ = value;
        flags_ |= has_s_flag;
    }
    bool isset_s() const { return flags_ & has_s_flag; }
    void unset_s() {
        s_ = 0;
        flags_ &= static_cast<std::uint8_t>(~has_s_flag);
    }

    int get_t() const { return t_; }
    // Stored in 8 bits. put_attributes writes an empty t for a number outside k_cell_type_names (7
    // or more).
    void set_t(int value) {
        t_ = static_cast<std::uint8_t>(value);
        flags_ |= has_t_flag;
    }
    bool isset_t() const { return flags_ & has_t_flag; }
    void unset_t() {
        // Back to "n", the type a cell without t has.
        t_ = cell_type_default;
        flags_ &= static_cast<std::uint8_t>(~has_t_flag);
    }

    std::uint32_t get_cm() const { return extra_ ? extra_->cm : 0; }
    // Creates extra_ even for the value 0, which is still written as cm="0".
    void set_cm(std::uint32_t value) {
        extra().cm = value;
        extra().has_cm = true;
    }
    // Reading cm or vm never creates extra_; a cell without it reports 0 and not set.
    bool isset_cm() const { return extra_ && extra_->has_cm; }
    std::uint32_t get_vm() const { return extra_ ? extra_->vm : 0; }
    void set_vm(std::uint32_t value) {
        extra().vm = value;
        extra().has_vm = true;
    }
    bool isset_vm() const { return extra_ && extra_->has_vm; }
    bool get_ph() const { return flags_ & ph_flag; }
    void set_ph(bool value) {
        // Writes the value into ph_flag and always sets has_ph_flag. For example, set_ph(false)
        // clears 16 and sets 32, so ph is written with a false value.
        flags_ = static_cast<std::uint8_t>(value ? flags_ | ph_flag : flags_ & ~ph_flag) | has_ph_flag;
    }
    bool isset_ph() const { return flags_ & has_ph_flag; }

    // The value's text as UTF-8.
    std::string_view get_v() const { return (flags_ & has_v_flag) ? v_.view() : std::string_view(); }
    // A plain inline string is first moved into an is element, because v_ is about to hold the
    // value. The preserve bit is cleared, so a value set here is written without xml:space.
    void set_v(std::string_view value) {
        if (flags_ & plain_is_flag) move_plain_is_to_element();
        v_.assign(value);
        flags_ = static_cast<std::uint8_t>((flags_ | has_v_flag) & ~v_preserve_flag);
    }
    bool isset_v() const { return flags_ & has_v_flag; }
    void unset_v() {
        // The early return keeps a plain inline string in v_ from being wiped when no v is set.
        if (!(flags_ & has_v_flag)) return;
        v_.clear();
        flags_ &= static_cast<std::uint8_t>(~(has_v_flag | v_preserve_flag));
    }

    // Creates the formula (and extra_) on first call; find_f is the way to look without creating.
    formula_type& get_f() { return extra().f.create(); }
    formula_type* find_f() const { return extra_ ? extra_->f.get() : nullptr; }
    bool isset_f() const { return extra_ && extra_->f; }
    void unset_f() {
        if (extra_) extra_->f.reset();
    }
    // The inline string as its element; one kept as plain text becomes the element first.
    rich_text_type& get_is() {
        // The caller may edit the element, so plain text must become that element first; otherwise
        // the cell would hold the string twice.
        if (flags_ & plain_is_flag) move_plain_is_to_element();
        return extra().is.create();
    }
    // Null for an inline string kept as plain text (see plain_is).
    rich_text_type* find_is() const { return extra_ ? extra_->is.get() : nullptr; }
    // True for either form of inline string.
    bool isset_is() const { return (flags_ & plain_is_flag) || (extra_ && extra_->is); }
    void unset_is() {
        // Clears both forms, whichever the cell holds.
        if (flags_ & plain_is_flag) {
            v_.clear();
            flags_ &= static_cast<std::uint8_t>(~(plain_is_flag | v_preserve_flag));
        }
        if (extra_) extra_->is.reset();
    }
    // An inline string of one t element and nothing else, as UTF-8; `preserve` tells whether
    // the t element carries xml:space="preserve", so it is written back as it was read.
    bool has_plain_is() const { return flags_ & plain_is_flag; }
    // Empty whenever the cell has no plain inline string, even though v_ may then hold a value.
    std::string_view plain_is() const { return (flags_ & plain_is_flag) ? v_.view() : std::string_view(); }
    // Reads v_preserve_flag as the t element's xml:space only while plain_is_flag is set.
    bool plain_is_preserved() const { return (flags_ & plain_is_flag) && (flags_ & v_preserve_flag); }
    void set_plain_is(std::string_view utf8, bool preserve);
    // The same, sharing the text another holds.
    void set_plain_is(const compact_text& text, bool preserve);
    // Creates the extension list on first call.
    extension_list_type& get_extLst() { return extra().extLst.create(); }
    extension_list_type* find_extLst() const { return extra_ ? extra_->extLst.get() : nullptr; }
    bool isset_extLst() const { return extra_ && extra_->extLst; }
    void unset_extLst() {
        if (extra_) extra_->extLst.reset();
    }

    // Used by the direct reader.
    void set_column(std::uint32_t col) { col_ = static_cast<std::uint16_t>(col); }
    // set_v clears v_preserve_flag, so the flag has to be set after it.
    void set_preserved_value(std::string_view value) {
        set_v(value);
        flags_ |= v_preserve_flag;
    }

private:
    // The has_* bits record that an attribute or element was given; ph_flag holds ph's own value.
    // plain_is_flag and has_v_flag are never set together, which is what lets v_ serve both.
    enum : std::uint8_t {
        has_r_flag = 1,
        has_s_flag = 2,
        has_t_flag = 4,
        has_v_flag = 8,
        ph_flag = 16,
        has_ph_flag = 32,
        v_preserve_flag = 64,  // of the t element instead while plain_is_flag is set
        plain_is_flag = 128,   // v_ holds a plain inline string, and there is no v
    };
    // Allocates on first use, so every setter that calls it makes the cell carry extra_ from then
    // on.
    cell_extra<Types>& extra() { return extra_.create(); }
    // For a cell that is to have a v as well, or whose inline string is to be changed as an element.
    void move_plain_is_to_element();
    // After the general reader read an inline string: kept as plain text when that loses nothing.
    void make_inline_string_plain();
    // Dereferences extra_ without a check, so only needs_writer calls it, after testing extra_.
    bool attributes_only() const {
        const c_foreign* kept = extra_->foreign.get();
        return !extra_->f && !extra_->is && !extra_->extLst &&
               (!kept || (kept->namespaces().empty() && kept->child_count() == 0));
    }
    template <class Sink>
    void put_attributes(Sink& sink, std::uint32_t expected) const;

    // 0-based, while the row element's r is 1-based.
    std::uint32_t row_ = 0;
    std::uint32_t s_ = 0;
    // 16 bits hold every column up to 16383, the limit the reader clamps to.
    std::uint16_t col_ = 0;
    std::uint8_t t_ = cell_type_default;
    std::uint8_t flags_ = 0;
    compact_text v_;
    c_owned<cell_extra<Types>> extra_;
};

// The parts a row rarely has, behind one pointer as for cells.
template <class Types>
struct row_extra {
    c_owned<typename Types::extension_list> extLst;
    c_owned<c_foreign> foreign;
};

// One row element. Cells are kept in file order, optional attributes sit inline with presence
// bits, and the seven boolean attributes are packed two bits each into booleans_.
template <class Types>
class row_t {
public:
    using cell_type = cell_t<Types>;
    using extension_list_type = typename Types::extension_list;

    // A row read on its own is number 1 unless its r says otherwise.
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string&) { return unmarshal_at(reader, 1); }
    // Without r the row is number `number` (1-based).
    lmx::elmx_error unmarshal_at(lmx::c_xml_reader& reader, std::uint32_t number);
    // With previous set to r_ - 1, the row writes r only when has_r_flag is set. For example, r_ =
    // 5 without the flag gives previous 4, so r is left out.
    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const {
        return marshal_in_sheet(writer, name, r_ - 1);
    }
    // `previous` is the number of the row before; a row without r that follows it is written without r.
    lmx::elmx_error marshal_in_sheet(lmx::c_xml_writer& writer, const char* name, std::uint32_t previous) const;
    void reset() { *this = row_t(); }
    const c_foreign* foreign() const { return extra_ ? extra_->foreign.get() : nullptr; }
    // Creates extra_ and its c_foreign on first use.
    c_foreign& foreign_content() { return extra_.create().foreign.create(); }

    // 1-based row number; isset_r tells whether the file gave r.
    std::uint32_t get_r() const { return r_; }
    // Sets has_r_flag, so r is always written.
    void set_r(std::uint32_t value) {
        r_ = value;
        flags_ |= has_r_flag;
    }
    bool isset_r() const { return flags_ & has_r_flag; }
    // r_ keeps its number, and r is still written when that number does not follow the previous
    // row.
    void unset_r() { flags_ &= ~has_r_flag; }
    // Sets the number without has_r_flag, so r is written only if the row does not follow its
    // predecessor.
    void set_position(std::uint32_t value) { r_ = value; }

    std::string_view get_spans() const { return spans_.view(); }
    // Kept as the text given; the cells are not checked against it.
    void set_spans(std::string_view value) {
        spans_.assign(value);
        flags_ |= has_spans_flag;
    }
    bool isset_spans() const { return flags_ & has_spans_flag; }
    void unset_spans() {
        spans_.clear();
        flags_ &= ~has_spans_flag;
    }

    std::uint32_t get_s() const { return s_; }
    void set_s(std::uint32_t value) {
        s_ = value;
        flags_ |= has_s_flag;
    }
    bool isset_s() const { return flags_ & has_s_flag; }
    void unset_s() {
        s_ = 0;
        flags_ &= ~has_s_flag;
    }

    double get_ht() const { return ht_; }
    // Written back through write_double, not as the original text.
    void set_ht(double value) {
        ht_ = value;
        flags_ |= has_ht_flag;
    }
    bool isset_ht() const { return flags_ & has_ht_flag; }
    void unset_ht() {
        ht_ = 0;
        flags_ &= ~has_ht_flag;
    }

    std::uint32_t get_outlineLevel() const { return outline_level_; }
    // Stored in 8 bits, so a larger value is cut.
    void set_outlineLevel(std::uint32_t value) {
        outline_level_ = static_cast<std::uint8_t>(value);
        flags_ |= has_outline_flag;
    }
    bool isset_outlineLevel() const { return flags_ & has_outline_flag; }
    void unset_outlineLevel() {
        outline_level_ = 0;
        flags_ &= ~has_outline_flag;
    }

// Bit 2*bit holds the value and bit 2*bit+1 holds presence. For example, set_customHeight(true)
// puts 3 into bits 4 and 5, set_customHeight(false) puts 2, and unset puts 0.
#define QUIRE_ROW_FLAG(name, bit)                                                                                \
    bool get_##name() const { return (booleans_ >> (2 * (bit))) & 1u; }                                          \
    void set_##name(bool value) {                                                                                \
        booleans_ =                                                                                              \
            static_cast<std::uint16_t>((booleans_ & ~(3u << (2 * (bit)))) | ((value ? 3u : 2u) << (2 * (bit)))); \
    }                                                                                                            \
    bool isset_##name() const { return (booleans_ >> (2 * (bit) + 1)) & 1u; }                                    \
    void unset_##name() { booleans_ = static_cast<std::uint16_t>(booleans_ & ~(3u << (2 * (bit)))); }
    QUIRE_ROW_FLAG(customFormat, 0)
    QUIRE_ROW_FLAG(hidden, 1)
    QUIRE_ROW_FLAG(customHeight, 2)
    QUIRE_ROW_FLAG(collapsed, 3)
    QUIRE_ROW_FLAG(thickTop, 4)
    QUIRE_ROW_FLAG(thickBot, 5)
    QUIRE_ROW_FLAG(ph, 6)
#undef QUIRE_ROW_FLAG

    std::size_t size_c() const { return cells_.size(); }
    // index must be below size_c().
    cell_type& get_c(std::size_t index) { return cells_[index]; }
    const cell_type& get_c(std::size_t index) const { return cells_[index]; }
    // The new cell is at column 0 without r. It is written with r unless column 0 is the column
    // expected after the cell before it.
    cell_type& append_c() { return cells_.emplace_back(); }
    // Later cells shift up one place, and, as with any vector insertion, references to cells may
    // be invalidated.
    cell_type& insert_c(std::size_t index) {
        return *cells_.emplace(cells_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void delete_c(std::size_t index) { cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(index)); }
    void clear_c() { cells_.clear(); }
    std::vector<cell_type>& cells() { return cells_; }
    const std::vector<cell_type>& cells() const { return cells_; }

    extension_list_type& get_extLst() { return extra_.create().extLst.create(); }
    extension_list_type* find_extLst() const { return extra_ ? extra_->extLst.get() : nullptr; }
    bool isset_extLst() const { return extra_ && extra_->extLst; }
    void unset_extLst() {
        if (extra_) extra_->extLst.reset();
    }

private:
    // Presence bits for the non-boolean attributes; the booleans keep theirs in booleans_.
    enum : std::uint8_t { has_r_flag = 1, has_spans_flag = 2, has_s_flag = 4, has_ht_flag = 8, has_outline_flag = 16 };
    // True when the row has extensions or kept namespaces or children, which raw markup cannot
    // hold.
    bool needs_writer() const;
    template <class Sink>
    void put_attributes(Sink& sink, std::uint32_t previous) const;

    // In file order, which is also writing order; each cell's column is checked against the one
    // before it to decide whether r is written.
    std::vector<cell_type> cells_;
    compact_text spans_;
    double ht_ = 0;
    std::uint32_t r_ = 0;
    std::uint32_t s_ = 0;
    std::uint16_t booleans_ = 0;  // two bits per attribute: value, present
    std::uint8_t outline_level_ = 0;
    std::uint8_t flags_ = 0;
    // Created only for extensions or kept content.
    c_owned<row_extra<Types>> extra_;
};

// Receives rows one at a time instead of keeping them; the row object is reused.
template <class Types>
class row_handler_t {
public:
    // The sheet reader calls row once per row in range and stops at the first non-OK result,
    // returning it.
    virtual ~row_handler_t() = default;
    // The object is reset and refilled for the next row, so anything to keep must be copied out.
    virtual lmx::elmx_error row(row_t<Types>& row) = 0;
};

// The sheetData element. It owns its rows, plus any namespaces, attributes and children it keeps
// but does not know.
template <class Types>
class sheet_data_t {
public:
    using types = Types;
    using row_type = row_t<Types>;
    using handler_type = row_handler_t<Types>;

    // -1 for both bounds reads every row into rows_.
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name) {
        return unmarshal(reader, name, -1, -1, nullptr);
    }
    // Rows outside first_row..last_row (0-based, -1: no bound) are passed over; with a handler
    // the rows go to it instead of into the sheet data.
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name, int first_row, int last_row,
                              handler_type* handler = nullptr);
    // Writes each row in order, passing the previous row's number so rows that follow on stay
    // without r.
    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const;
    void reset() { *this = sheet_data_t(); }
    // Null when the element carried nothing beyond its rows.
    const c_foreign* foreign() const { return foreign_.get(); }

    std::size_t size_row() const { return rows_.size(); }
    row_type& get_row(std::size_t index) { return rows_[index]; }
    const row_type& get_row(std::size_t index) const { return rows_[index]; }
    // The new row has number 0 and no r flag, so it is written with r="0" unless positioned first.
    row_type& append_row() { return rows_.emplace_back(); }
    row_type& insert_row(std::size_t index) {
        return *rows_.emplace(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void delete_row(std::size_t index) { rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index)); }
    void clear_row() { rows_.clear(); }
    std::vector<row_type>& rows() { return rows_; }
    const std::vector<row_type>& rows() const { return rows_; }

private:
    // Stays empty when reading went to a handler.
    std::vector<row_type> rows_;
    // Created only if the element carries namespaces, non-runtime attributes or unknown children.
    c_owned<c_foreign> foreign_;
};

// ---- reading through the reader ----

namespace detail {

// The rank of a known child, or -1; children out of rank order are kept as foreign content.
inline int child_rank(std::string_view name, std::initializer_list<const char*> names) {
    // The position of name in names. For example, "v" in {"f", "v", "is", "extLst"} gives 1, and
    // "x" gives -1.
    int rank = 0;
    for (const char* known : names) {
        if (name == known) return rank;
        ++rank;
    }
    return -1;
}

template <class Object>
void keep_foreign_attribute(Object& object, const lmx::c_xml_attribute& attribute) {
    // Attributes the reader reports as its own runtime ones are dropped instead of being kept.
    if (!lmx::c_xml_reader::is_runtime_attribute(attribute)) object.foreign_content().add_attribute(attribute);
}

}  // namespace detail

template <class Types>
lmx::elmx_error cell_t<Types>::unmarshal_at(lmx::c_xml_reader& reader, std::uint32_t row, std::uint32_t column) {
    // The scanner stands on the c start tag, so its attributes and namespace declarations are this
    // cell's.
    lmx::c_xml& scanner = reader.scanner();
    row_ = row;
    // Clamped to 16383, the largest column index, so it fits col_.
    col_ = static_cast<std::uint16_t>(column > 16383 ? 16383 : column);
    // Declarations on the start tag are kept as foreign content, so they are written back on the
    // same element.
    for (const auto& declaration : scanner.namespace_declarations())
        foreign_content().add_namespace(declaration.prefix, declaration.namespace_uri);
    for (const lmx::c_xml_attribute& attribute : scanner.attributes()) {
        // Any namespaced attribute is kept as foreign; only the bare names below are known.
        if (!attribute.namespace_uri.empty()) {
            detail::keep_foreign_attribute(*this, attribute);
            continue;
        }
        const std::string_view name = attribute.local_name;
        lmx::elmx_error result = lmx::ELMX_OK;
        if (name == "r") {
            std::uint32_t parsed = 0;
            // An r that does not parse is dropped: the cell keeps its position column and no r
            // flag.
            if (parse_cell_column(attribute.value, parsed)) {
                col_ = static_cast<std::uint16_t>(parsed);
                flags_ |= has_r_flag;
            }
        } else if (name == "s") {
            // The presence bit is set before the result is checked, but a failure returns at once.
            result = read_integer_as<std::uint32_t>(attribute.value, s_);
            flags_ |= has_s_flag;
        } else if (name == "t") {
            int type = cell_type_default;
            // Maps the name to its index in k_cell_type_names; for example, "str" gives 4.
            result = read_enum(attribute.value, k_cell_type_names, 7, type);
            set_t(type);
        } else if (name == "cm" || name == "vm") {
            // Metadata indexes the engine does not follow: one that does not fit is kept as its text.
            std::uint32_t value = 0;
            // A cm or vm that is not a 32-bit number is kept as a foreign attribute, not reported
            // as an error.
            if (read_integer_as<std::uint32_t>(attribute.value, value) != lmx::ELMX_OK)
                detail::keep_foreign_attribute(*this, attribute);
            else if (name == "cm") set_cm(value);
            else set_vm(value);
        } else if (name == "ph") {
            bool value = false;
            result = read_value(attribute.value, value);
            set_ph(value);
        } else {
            detail::keep_foreign_attribute(*this, attribute);
        }
        // The failure names the attribute that could not be read.
        if (result != lmx::ELMX_OK) return sheet_data_failure(reader, result, name);
    }
    // The count of known children read so far, which is also the position a captured child is
    // written before.
    std::size_t known = 0;
    // The rank of the last known child read; -1 until the first.
    int rank = -1;
    for (;;) {
        bool found = false;
        const lmx::elmx_error next = reader.next_child(found);
        if (next != lmx::ELMX_OK) return next;
        if (!found) break;
        // A child outside the main namespace ranks -1 and is kept as foreign content.
        const int slot = is_main_namespace(scanner.namespace_uri(), Types::main_namespace())
                             ? detail::child_rank(scanner.local_name(), {"f", "v", "is", "extLst"})
                             : -1;
        // A v qualifies only if every attribute on it is xml:space.
        bool plain_value = slot == 1;
        if (slot == 1)
            for (const auto& attribute : scanner.attributes())
                if (attribute.namespace_uri != lmx::xml_namespace_uri || attribute.local_name != "space")
                    plain_value = false;
        // Unknown children, children out of rank order and a v with other attributes are kept at
        // position known. For example, in <c><v>1</v><f/></c> the f ranks 0, below v's 1, so it is
        // kept and written back before known child 1, that is, right after the v.
        if (slot < 0 || slot < rank || (slot == 1 && !plain_value)) {
            const lmx::elmx_error kept = foreign_content().capture_child(reader, known);
            if (kept != lmx::ELMX_OK) return kept;
            continue;
        }
        // A child equal in rank to the last one is a second f, v, is or extLst, which is an error.
        const bool repeated = slot == rank;
        rank = slot;
        lmx::elmx_error result = lmx::ELMX_OK;
        static const std::string names[] = {"f", "v", "is", "extLst"};
        if (repeated) return sheet_data_failure(reader, lmx::ELMX_OCCURRENCE_ERROR, names[slot]);
        switch (slot) {
            case 0: result = get_f().unmarshal(reader, names[0]); break;
            case 1: {
                bool preserve = false;
                // Only xml:space attributes can be present here; the last one decides.
                for (const auto& attribute : scanner.attributes()) preserve = attribute.value == "preserve";
                std::string text;
                // The v's text is read as one string, without child elements.
                result = reader.get_simple_content(text);
                if (preserve) set_preserved_value(text);
                else set_v(text);
                break;
            }
            case 2:
                result = get_is().unmarshal(reader, names[2]);
                // A read inline string is turned into plain text when that loses nothing.
                if (result == lmx::ELMX_OK) make_inline_string_plain();
                break;
            default: result = get_extLst().unmarshal(reader, names[3]); break;
        }
        if (result != lmx::ELMX_OK) return result;
        // Counted only after a known child is read, so captured children take the next known
        // position.
        ++known;
    }
    return lmx::ELMX_OK;
}

template <class Types>
lmx::elmx_error row_t<Types>::unmarshal_at(lmx::c_xml_reader& reader, std::uint32_t number) {
    lmx::c_xml& scanner = reader.scanner();
    // The position number stands until an r attribute replaces it.
    r_ = number;
    for (const auto& declaration : scanner.namespace_declarations())
        foreign_content().add_namespace(declaration.prefix, declaration.namespace_uri);
    for (const lmx::c_xml_attribute& attribute : scanner.attributes()) {
        if (!attribute.namespace_uri.empty()) {
            detail::keep_foreign_attribute(*this, attribute);
            continue;
        }
        const std::string_view name = attribute.local_name;
        const std::string_view text = attribute.value;
        lmx::elmx_error result = lmx::ELMX_OK;
        std::uint32_t number_value = 0;
        bool flag = false;
        if (name == "r") {
            // Sets has_r_flag, so a row that gave r writes it back even when it follows on.
            result = read_integer_as<std::uint32_t>(text, number_value);
            set_r(number_value);
        } else if (name == "spans") {
            set_spans(text);
        } else if (name == "s") {
            result = read_integer_as<std::uint32_t>(text, number_value);
            set_s(number_value);
        } else if (name == "ht") {
            double height = 0;
            result = read_value(text, height);
            set_ht(height);
        } else if (name == "outlineLevel") {
            // Read as 8 bits, so a larger outlineLevel fails to read.
            result = read_integer_as<std::uint8_t>(text, number_value);
            set_outlineLevel(number_value);
        } else if (name == "customFormat") {
            result = read_value(text, flag);
            set_customFormat(flag);
        } else if (name == "hidden") {
            result = read_value(text, flag);
            set_hidden(flag);
        } else if (name == "customHeight") {
            result = read_value(text, flag);
            set_customHeight(flag);
        } else if (name == "collapsed") {
            result = read_value(text, flag);
            set_collapsed(flag);
        } else if (name == "thickTop") {
            result = read_value(text, flag);
            set_thickTop(flag);
        } else if (name == "thickBot") {
            result = read_value(text, flag);
            set_thickBot(flag);
        } else if (name == "ph") {
            result = read_value(text, flag);
            set_ph(flag);
        } else {
            detail::keep_foreign_attribute(*this, attribute);
        }
        if (result != lmx::ELMX_OK) return sheet_data_failure(reader, result, name);
    }
    std::size_t known = 0;
    int rank = -1;
    // The column a cell without r takes: one past the previous cell.
    std::uint32_t next_column = 0;
    for (;;) {
        bool found = false;
        const lmx::elmx_error next = reader.next_child(found);
        if (next != lmx::ELMX_OK) return next;
        if (!found) break;
        const int slot = is_main_namespace(scanner.namespace_uri(), Types::main_namespace())
                             ? detail::child_rank(scanner.local_name(), {"c", "extLst"})
                             : -1;
        // Unknown children, a c after extLst and a second extLst are kept as foreign content at
        // position known, not reported.
        if (slot < 0 || slot < rank || (slot == 1 && rank == 1)) {
            const lmx::elmx_error kept = foreign_content().capture_child(reader, known);
            if (kept != lmx::ELMX_OK) return kept;
            continue;
        }
        rank = slot;
        lmx::elmx_error result = lmx::ELMX_OK;
        if (slot == 0) {
            cell_type& cell = cells_.emplace_back();
            // Row numbers are 1-based and cell rows 0-based, hence r_ - 1.
            result = cell.unmarshal_at(reader, r_ - 1, next_column);
            // For example, a cell at column C (2) makes the next cell without r column 3.
            next_column = cell.col() + 1u;
        } else {
            static const std::string name = "extLst";
            result = get_extLst().unmarshal(reader, name);
        }
        if (result != lmx::ELMX_OK) return result;
        ++known;
    }
    return lmx::ELMX_OK;
}

template <class Types>
lmx::elmx_error sheet_data_t<Types>::unmarshal(lmx::c_xml_reader& reader, const std::string&, int first_row,
                                               int last_row, handler_type* handler) {
    lmx::c_xml& scanner = reader.scanner();
    // Declarations on sheetData are kept so they are written back on the same element.
    for (const auto& declaration : scanner.namespace_declarations())
        foreign_.create().add_namespace(declaration.prefix, declaration.namespace_uri);
    // sheetData has no known attributes here, so every non-runtime attribute is kept.
    for (const lmx::c_xml_attribute& attribute : scanner.attributes())
        if (!lmx::c_xml_reader::is_runtime_attribute(attribute)) foreign_.create().add_attribute(attribute);
    std::size_t known = 0;
    std::uint32_t row_number = 0;
    // The one row object a handler receives, reused for every row.
    row_type worker;
    for (;;) {
        bool found = false;
        const lmx::elmx_error next = reader.next_child(found);
        if (next != lmx::ELMX_OK) return next;
        if (!found) break;
        if (!is_main_namespace(scanner.namespace_uri(), Types::main_namespace()) || scanner.local_name() != "row") {
            const lmx::elmx_error kept = foreign_.create().capture_child(reader, known);
            if (kept != lmx::ELMX_OK) return kept;
            continue;
        }
        // Without r, or with an r that does not parse, the row follows the previous one.
        std::uint32_t number = row_number + 1;
        if (const lmx::c_xml_attribute* r = scanner.find_attribute("r"))
            if (read_integer_as<std::uint32_t>(r->value, number) != lmx::ELMX_OK) number = row_number + 1;
        // Skipped rows also advance the count, so a later row without r still gets its true
        // number.
        row_number = number;
        // Bounds are 0-based and compared in 64 bits, so a row number 0 gives -1 and does not
        // wrap. For example, with first_row 10, row r="5" gives 4, which is below 10, so the row
        // is skipped.
        if ((first_row >= 0 && std::int64_t{number} - 1 < first_row) ||
            (last_row >= 0 && std::int64_t{number} - 1 > last_row)) {
            const lmx::elmx_error skipped = reader.skip_element();
            if (skipped != lmx::ELMX_OK) return skipped;
            continue;
        }
        // Rows go into rows_ only without a handler.
        row_type& row = handler ? worker : rows_.emplace_back();
        // Clears the previous row's cells and attributes before the worker is refilled.
        if (handler) row.reset();
        lmx::elmx_error result = row.unmarshal_at(reader, number);
        if (result == lmx::ELMX_OK && handler) result = handler->row(row);
        if (result != lmx::ELMX_OK) return result;
        // With a handler nothing is kept in rows_, so kept children stay at position 0 and are
        // written before any row.
        if (!handler) ++known;
    }
    return lmx::ELMX_OK;
}

// ---- inline strings kept as plain text ----

namespace detail {

template <class RichText>
void fill_plain_rich_text(RichText& item, std::string_view utf8, bool preserve) {
    std::wstring wide;
    read_value(utf8, wide);
    auto& t = item.get_t();
    t.set_value(wide);
    if (preserve) t.set_space(L"preserve");
}

}  // namespace detail

template <class Types>
void cell_t<Types>::set_plain_is(std::string_view utf8, bool preserve) {
    // Any element form is dropped first, so the two forms never coexist.
    if (extra_) extra_->is.reset();
    if (flags_ & has_v_flag) {
        // The value's place is taken: a cell with both keeps the inline string as its element.
        flags_ &= static_cast<std::uint8_t>(~plain_is_flag);
        detail::fill_plain_rich_text(extra().is.create(), utf8, preserve);
        return;
    }
    // v_ takes the text, and the preserve bit now describes the t element.
    v_.assign(utf8);
    flags_ = static_cast<std::uint8_t>((flags_ & ~v_preserve_flag) | plain_is_flag | (preserve ? v_preserve_flag : 0));
}

template <class Types>
void cell_t<Types>::set_plain_is(const compact_text& text, bool preserve) {
    // With a v present, the text must become the element, which is the path through the UTF-8
    // overload.
    if (flags_ & has_v_flag) {
        set_plain_is(text.view(), preserve);
        return;
    }
    if (extra_) extra_->is.reset();
    // The compact_text is assigned itself, not copied from its view.
    v_ = text;
    flags_ = static_cast<std::uint8_t>((flags_ & ~v_preserve_flag) | plain_is_flag | (preserve ? v_preserve_flag : 0));
}

template <class Types>
void cell_t<Types>::move_plain_is_to_element() {
    // Read before the flags are cleared below.
    const bool preserve = flags_ & v_preserve_flag;
    // Copied out first, because v_ is cleared before the element is filled.
    const std::string text(v_.view());
    v_.clear();
    flags_ &= static_cast<std::uint8_t>(~(plain_is_flag | v_preserve_flag));
    detail::fill_plain_rich_text(extra().is.create(), text, preserve);
}

template <class Types>
void cell_t<Types>::make_inline_string_plain() {
    // Nothing to do when there is a v, since v_ is taken, or when there is no is element.
    if ((flags_ & has_v_flag) || !extra_ || !extra_->is) return;
    const rich_text_type& item = *extra_->is;
    const auto* t = item.find_t();
    // Only an is with a single t and no runs, phonetic parts or kept foreign content can become
    // plain text.
    if (!t || item.foreign() || t->foreign() || item.size_r() || item.size_rPh() || item.isset_phoneticPr()) return;
    const bool preserve = t->isset_space() && t->get_space() == L"preserve";
    // Any xml:space other than preserve stays as an element, so it is written back unchanged.
    if (t->isset_space() && !preserve) return;
    const std::string text = write_utf8(t->get_value());
    extra_->is.reset();
    // has_v_flag is clear here, so the text goes into v_.
    set_plain_is(text, preserve);
    const cell_extra<Types>& rest = *extra_;
    // extra_ is released when nothing else in it is in use, returning the cell to its compact
    // form.
    if (!rest.f && !rest.extLst && !rest.foreign && !rest.has_cm && !rest.has_vm) extra_.reset();
}

// ---- writing ----

template <class Types>
template <class Sink>
void cell_t<Types>::put_attributes(Sink& sink, std::uint32_t expected) const {
    // r is written when the file gave it or when the column is not the expected one. For example,
    // with cells A and B read without r, neither writes r, but a cell at D after B expects C and
    // writes r="D5" in row 5.
    if ((flags_ & has_r_flag) || col_ != expected) {
        // Room for the longest reference, at most 17 characters.
        char reference[24];
        sink.text("r", std::string_view(reference, format_cell_reference(reference, col_, row_ + 1)));
    }
    if (flags_ & has_s_flag) sink.number("s", s_);
    // A type number outside the table is written as an empty t.
    if (flags_ & has_t_flag) sink.text("t", t_ < 7 ? k_cell_type_names[t_] : "");
    if (extra_ && extra_->has_cm) sink.number("cm", extra_->cm);
    if (extra_ && extra_->has_vm) sink.number("vm", extra_->vm);
    if (flags_ & has_ph_flag) sink.flag("ph", get_ph());
    // Kept attributes come after the known ones.
    sink.foreign(foreign());
}

template <class Types>
void cell_t<Types>::append_markup(std::string& out, std::uint32_t expected) const {
    out += "<c";
    raw_attribute_sink sink{out};
    put_attributes(sink, expected);
    // A plain inline string is written back as a single t inside is, with xml:space when it was
    // read with it.
    if (flags_ & plain_is_flag) {
        out += (flags_ & v_preserve_flag) ? "><is><t xml:space=\"preserve\">" : "><is><t>";
        lmx::append_escaped(out, v_.view(), lmx::c_escape_context::content);
        out += "</t></is></c>";
        return;
    }
    // A cell with no value is closed at once, as <c .../>.
    if (!(flags_ & has_v_flag)) {
        out += "/>";
        return;
    }
    out += (flags_ & v_preserve_flag) ? "><v xml:space=\"preserve\">" : "><v>";
    lmx::append_escaped(out, v_.view(), lmx::c_escape_context::content);
    out += "</v></c>";
}

template <class Types>
lmx::elmx_error cell_t<Types>::marshal_in_row(lmx::c_xml_writer& writer, const char* name,
                                              std::uint32_t expected) const {
    // The number of prefixes declared before this start tag, so kept declarations add only new
    // ones.
    const std::size_t declared = writer.declared_namespaces().size();
    const bool root = writer.depth() == 0;
    writer.start_element(name);
    // A cell written at depth 0 is the document's root and declares the namespaces itself.
    if (root) Types::declare(writer);
    const c_foreign* kept = foreign();
    if (kept) kept->write_namespaces(writer, declared);
    writer_attribute_sink sink{writer};
    put_attributes(sink, expected);
    // next_known before each known child writes the kept children captured before that position;
    // finish writes the rest.
    c_foreign_cursor cursor(kept, writer);
    lmx::elmx_error result = lmx::ELMX_OK;
    // Known children go in rank order f, v, is, extLst, the same ranks the reader counted.
    if (const formula_type* f = find_f()) {
        cursor.next_known();
        result = f->marshal(writer, "f");
        if (result != lmx::ELMX_OK) return result;
    }
    if (flags_ & has_v_flag) {
        cursor.next_known();
        writer.start_element("v");
        if (flags_ & v_preserve_flag) writer.attribute("xml:space", std::string_view("preserve"));
        writer.text(v_.view());
        writer.end_element();
    }
    // An element inline string and a plain one are never both present, so at most one is written.
    if (const rich_text_type* is = find_is()) {
        cursor.next_known();
        result = is->marshal(writer, "is");
        if (result != lmx::ELMX_OK) return result;
    } else if (flags_ & plain_is_flag) {
        cursor.next_known();
        writer.start_element("is");
        writer.start_element("t");
        if (flags_ & v_preserve_flag) writer.attribute("xml:space", std::string_view("preserve"));
        writer.text(v_.view());
        writer.end_element();
        writer.end_element();
    }
    if (const extension_list_type* extensions = find_extLst()) {
        cursor.next_known();
        result = extensions->marshal(writer, "extLst");
        if (result != lmx::ELMX_OK) return result;
    }
    // Kept children captured after the last known child are written last, before the end tag.
    cursor.finish();
    writer.end_element();
    return lmx::ELMX_OK;
}

template <class Types>
template <class Sink>
void row_t<Types>::put_attributes(Sink& sink, std::uint32_t previous) const {
    // r is written when the file gave it or when the row does not follow the previous one. For
    // example, previous 3 and r_ 5 give r="5".
    if ((flags_ & has_r_flag) || r_ != previous + 1) sink.number("r", r_);
    if (flags_ & has_spans_flag) sink.text("spans", spans_.view());
    if (flags_ & has_s_flag) sink.number("s", s_);
    if (isset_customFormat()) sink.flag("customFormat", get_customFormat());
    if (flags_ & has_ht_flag) sink.real("ht", ht_);
    if (isset_hidden()) sink.flag("hidden", get_hidden());
    if (isset_customHeight()) sink.flag("customHeight", get_customHeight());
    if (flags_ & has_outline_flag) sink.number("outlineLevel", outline_level_);
    if (isset_collapsed()) sink.flag("collapsed", get_collapsed());
    if (isset_thickTop()) sink.flag("thickTop", get_thickTop());
    if (isset_thickBot()) sink.flag("thickBot", get_thickBot());
    if (isset_ph()) sink.flag("ph", get_ph());
    sink.foreign(foreign());
}

template <class Types>
bool row_t<Types>::needs_writer() const {
    if (!extra_) return false;
    const c_foreign* kept = extra_->foreign.get();
    return extra_->extLst || (kept && (!kept->namespaces().empty() || kept->child_count() != 0));
}

template <class Types>
lmx::elmx_error row_t<Types>::marshal_in_sheet(lmx::c_xml_writer& writer, const char* name,
                                               std::uint32_t previous) const {
    const bool root = writer.depth() == 0;
    // At depth 0 the row is the root and must declare namespaces, so it always goes through the
    // writer.
    if (!root && !needs_writer()) {
        // Raw markup goes straight into the writer's buffer instead of through start_element.
        std::string* out = &writer.markup_buffer();
        *out += '<';
        *out += name;
        raw_attribute_sink sink{*out};
        put_attributes(sink, previous);
        if (cells_.empty()) {
            *out += "/>";
        } else {
            *out += '>';
            // The first cell expects column 0, so a cell at A without r stays without r.
            std::uint32_t expected = 0;
            for (const cell_type& cell : cells_) {
                // A cell with formulas or other elements goes through the writer while the row
                // itself stays raw.
                if (cell.needs_writer()) {
                    const lmx::elmx_error result = cell.marshal_in_row(writer, "c", expected);
                    if (result != lmx::ELMX_OK) return result;
                    // Taken again from the writer after the cell went through it, so the raw
                    // markup continues in whatever buffer the writer now offers.
                    out = &writer.markup_buffer();
                } else {
                    cell.append_markup(*out, expected);
                }
                // The next cell without r is expected one column past this one.
                expected = cell.col() + 1u;
            }
            *out += "</";
            *out += name;
            *out += '>';
        }
        // Tells the writer the raw markup for this row is complete.
        writer.markup_done();
        return lmx::ELMX_OK;
    }
    // Declarations already in scope are counted so write_namespaces adds only new ones.
    const std::size_t declared = writer.declared_namespaces().size();
    writer.start_element(name);
    if (root) Types::declare(writer);
    const c_foreign* kept = foreign();
    if (kept) kept->write_namespaces(writer, declared);
    writer_attribute_sink sink{writer};
    put_attributes(sink, previous);
    c_foreign_cursor cursor(kept, writer);
    std::uint32_t expected = 0;
    // Each cell is a known child, so kept children captured before cell k are written before it.
    for (const cell_type& cell : cells_) {
        cursor.next_known();
        const lmx::elmx_error result = cell.marshal_in_row(writer, "c", expected);
        if (result != lmx::ELMX_OK) return result;
        expected = cell.col() + 1u;
    }
    // extLst is the known child after the last cell, matching its read rank.
    if (const extension_list_type* extensions = find_extLst()) {
        cursor.next_known();
        const lmx::elmx_error result = extensions->marshal(writer, "extLst");
        if (result != lmx::ELMX_OK) return result;
    }
    cursor.finish();
    writer.end_element();
    return lmx::ELMX_OK;
}

template <class Types>
lmx::elmx_error sheet_data_t<Types>::marshal(lmx::c_xml_writer& writer, const char* name) const {
    const std::size_t declared = writer.declared_namespaces().size();
    const bool root = writer.depth() == 0;
    writer.start_element(name);
    if (root) Types::declare(writer);
    // Kept namespaces and attributes go on the start tag before any row is written.
    if (foreign_) {
        foreign_->write_namespaces(writer, declared);
        foreign_->write_attributes(writer);
    }
    c_foreign_cursor cursor(foreign_.get(), writer);
    // Starting at 0 lets a first row numbered 1 without r stay without it.
    std::uint32_t previous = 0;
    for (const row_type& row : rows_) {
        cursor.next_known();
        const lmx::elmx_error result = row.marshal_in_sheet(writer, "row", previous);
        if (result != lmx::ELMX_OK) return result;
        // A row's own number, not its position, decides whether the next row needs r.
        previous = row.get_r();
    }
    cursor.finish();
    writer.end_element();
    return lmx::ELMX_OK;
}

}  // namespace quire::ooxml
