/*
 * Parsing and formatting helpers behind the sheet data binding. Cell references go between text
 * such as "B7" and numbers, unsigned values become decimal digits, read failures are reported
 * through the reader, and attributes are escaped into raw markup. The row and cell writers in
 * sheet_data.h build their output text with these.
 */
#include "ooxml/binding/sheet_data.h"

#include <cstring>

#include "common/a1.h"

namespace quire::ooxml {

const char* const k_cell_type_names[7] = {"b", "n", "e", "s", "str", "inlineStr", "d"};
const char* const k_formula_type_names[4] = {"normal", "array", "dataTable", "shared"};

// Reads the column letters, then at most 8 row digits. The row must be 1 to 1048576 and must end
// the text, though only the column is returned. For example, "B7" gives column 1, while "B0", "B"
// and "B7x" all give false.
bool parse_cell_column(std::string_view reference, std::uint32_t& column) {
    std::size_t i = 0;
    unsigned letters = 0;
    if (!readColumnLetters(reference.data(), reference.size(), i, letters)) return false;
    const std::size_t digits = i;
    std::uint32_t row = 0;
    while (i < reference.size() && reference[i] >= '0' && reference[i] <= '9' && i - digits < 8)
        row = row * 10 + static_cast<std::uint32_t>(reference[i++] - '0');
    if (i == digits || i != reference.size() || row == 0 || row > 1048576) return false;
    column = letters;
    return true;
}

// The row digits are gathered lowest first and then copied out in reverse. For example, column 1
// and row 7 give "B7" and return 2.
std::size_t format_cell_reference(char* out, std::uint32_t column, std::uint32_t row_number) {
    std::size_t size = writeColumnLetters(out, column);
    char digits[10];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + row_number % 10);
        row_number /= 10;
    } while (row_number > 0 && n < sizeof digits);
    while (n > 0) out[size++] = digits[--n];
    return size;
}

// Twenty places hold the largest 64-bit value, which has 20 decimal digits.
void append_decimal(std::string& out, std::uint64_t value) {
    char digits[20];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) out += digits[--n];
}

// Names the header as the program file, so the error points at the templates that call this.
lmx::elmx_error sheet_data_failure(lmx::c_xml_reader& reader, lmx::elmx_error code, std::string_view item) {
    reader.set_program_file("source/ooxml/binding/sheet_data.h");
    return reader.capture_error(code, std::string(item), 0);
}

bool is_main_namespace(std::string_view uri, const char* main_namespace) { return uri == main_namespace; }

void raw_attribute_sink::text(const char* name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    // Escaped for an attribute context, since the value is closed by a double quote.
    lmx::append_escaped(out, value, lmx::c_escape_context::attribute);
    out += '"';
}

}  // namespace quire::ooxml
