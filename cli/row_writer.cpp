/*
 * Writes rows of CellText as CSV, TSV or JSON lines. makeRowWriter chooses a writer by format
 * name. SeparatedWriter joins fields, each escaped by a per-format function, with a separator and
 * a line end. JsonLinesWriter maps each cell's kind to a JSON value. Each write builds the whole
 * line in a string and emits it with one fwrite.
 */
#include "row_writer.h"

namespace quire::cli {

std::string csvField(const std::string& text) {
    // A field without a comma, quote, CR or LF passes unquoted; otherwise the field is quoted and
    // each quote doubled, so a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Fields are never quoted. Escaping the backslash keeps a real tab (written \t) distinct from a
// literal backslash followed by t (written \\t).
std::string tsvField(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

namespace {

class SeparatedWriter : public RowWriter {
public:
    SeparatedWriter(std::FILE* out, char separator, const char* lineEnd, std::string (*field)(const std::string&))
        : out_(out), separator_(separator), lineEnd_(lineEnd), field_(field) {}
    void write(const std::vector<CellText>& cells) override {
        std::string line;
        // The separator goes only between fields; a row with no cells yields just the line end.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) line += separator_;
            line += field_(cells[i].text);
        }
        line += lineEnd_;
        std::fwrite(line.data(), 1, line.size(), out_);
    }

private:
    std::FILE* out_;
    char separator_;
    const char* lineEnd_;
    std::string (*field_)(const std::string&);
};

// One JSON array a row: numbers as numbers, booleans as booleans, empty cells as null, and
// everything else (dates in ISO 8601, errors, text) as strings.
class JsonLinesWriter : public RowWriter {
public:
    explicit JsonLinesWriter(std::FILE* out) : out_(out) {}
    void write(const std::vector<CellText>& cells) override {
        std::string line = "[";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) line += ",";
            const CellText& cell = cells[i];
            switch (cell.kind) {
                case CellText::Empty: line += "null"; break;
                case CellText::Number:
                    // JSON has no NaN or infinities.
                    line += cell.text.find_first_of("NI") == std::string::npos ? cell.text : jsonString(cell.text);
                    break;
                // Any boolean text other than exactly "TRUE" becomes false.
                case CellText::Boolean: line += cell.text == "TRUE" ? "true" : "false"; break;
                default: line += jsonString(cell.text);
            }
        }
        line += "]\n";
        std::fwrite(line.data(), 1, line.size(), out_);
    }

private:
    std::FILE* out_;
};

}  // namespace

std::unique_ptr<RowWriter> makeRowWriter(const std::string& format, std::FILE* out) {
    if (format == "csv") return std::make_unique<SeparatedWriter>(out, ',', "\r\n", csvField);
    if (format == "tsv") return std::make_unique<SeparatedWriter>(out, '\t', "\n", tsvField);
    if (format == "json") return std::make_unique<JsonLinesWriter>(out);
    // Callers must check for null; an unknown format name produces no writer.
    return nullptr;
}

}  // namespace quire::cli
