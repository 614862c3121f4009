#pragma once
// Rows of cells written as CSV (RFC 4180), TSV or JSON lines.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cell_text.h"

namespace quire::cli {

class RowWriter {
public:
    virtual ~RowWriter() = default;
    virtual void write(const std::vector<CellText>& cells) = 0;
};

// "csv", "tsv" or "json"; null for any other name.
std::unique_ptr<RowWriter> makeRowWriter(const std::string& format, std::FILE* out);

// The field as RFC 4180 wants it: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);
// Tabs, line breaks and backslashes as \t, \n, \r and \\.
std::string tsvField(const std::string& text);
// A JSON string literal.
std::string jsonString(const std::string& text);

}  // namespace quire::cli
