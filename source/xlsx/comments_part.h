#pragma once
// The notes of one sheet in its comments part: a list of authors, each once, and a list of
// comments, each naming its cell and its author by index and holding rich text.
#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <string>
#include <vector>

#include "xlsx/cell_ref.h"
#include "xlsx/xstring_escape.h"

namespace quire::comments_part {

inline const char* const kRelComments = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline const char* const kRelStrictComments = "http://purl.oclc.org/ooxml/officeDocument/relationships/comments";
inline const char* const kRelVmlDrawing =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing";
inline const char* const kVmlType = "application/vnd.openxmlformats-officedocument.vmlDrawing";

// The text of a comment as it reads: its plain text, or its runs' texts joined.
template <class Comment>
std::wstring commentText(const Comment& comment) {
    const auto* text = comment.find_text();
    if (!text) return {};
    if (const auto* t = text->find_t()) return decodeXstring(t->get_value());
    std::wstring joined;
    for (std::size_t i = 0; i < text->size_r(); ++i)
        if (const auto* t = text->get_r(i).find_t()) joined += t->get_value();
    return decodeXstring(joined);
}

// The index of the comment of cell (row, col); -1 when the cell has none. References are
// compared as cells, so "b2" and "B2" are the same.
template <class Document>
int findComment(const Document& document, int row, int col) {
    const auto* list = document.find_commentList();
    if (!list) return -1;
    for (std::size_t i = 0; i < list->size_comment(); ++i) {
        int r = 0, c = 0;
        if (parseCellRef(list->get_comment(i).get_ref(), r, c) && r == row && c == col) return static_cast<int>(i);
    }
    return -1;
}

template <class Document>
bool hasComments(const Document& document) {
    const auto* list = document.find_commentList();
    return list && list->size_comment() > 0;
}

// The index of the author, added at the end of the list when it is not there yet.
template <class Document>
std::uint32_t authorIndex(Document& document, const std::wstring& author) {
    auto& authors = document.get_authors();
    for (std::size_t i = 0; i < authors.size_author(); ++i)
        if (authors.get_author(i) == author) return static_cast<std::uint32_t>(i);
    authors.append_author(author);
    return static_cast<std::uint32_t>(authors.size_author() - 1);
}

// Leaves out the authors no comment names any more; the others keep their names.
template <class Document>
void dropUnusedAuthors(Document& document) {
    auto* authors = document.find_authors();
    auto* list = document.find_commentList();
    if (!authors || !list) return;
    const std::size_t count = authors->size_author();
    std::vector<bool> used(count, false);
    for (std::size_t i = 0; i < list->size_comment(); ++i) {
        const std::uint32_t id = list->get_comment(i).get_authorId();
        if (id < count) used[id] = true;
    }
    std::vector<std::uint32_t> renumbered(count, 0);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (used[i]) renumbered[i] = static_cast<std::uint32_t>(kept++);
    if (kept == count) return;
    auto copy = *authors;
    authors->clear_author();
    for (std::size_t i = 0; i < count; ++i)
        if (used[i]) authors->append_author(copy.get_author(i));
    for (std::size_t i = 0; i < list->size_comment(); ++i) {
        auto& comment = list->get_comment(i);
        if (comment.get_authorId() < count) comment.set_authorId(renumbered[comment.get_authorId()]);
    }
}

// Gives cell (row, col) the comment, replacing the one it has. A new comment goes where the
// application keeps it: by row, then by column. The text is one run in the note font the
// application uses (Tahoma 8 in the tooltip text colour).
template <class Document>
void putComment(Document& document, int row, int col, const std::wstring& text, const std::wstring& author) {
    auto& list = document.get_commentList();
    const std::uint32_t authorId = authorIndex(document, author);
    const int existing = findComment(document, row, col);
    std::size_t at = list.size_comment();
    if (existing >= 0) {
        at = static_cast<std::size_t>(existing);
        list.delete_comment(at);
    } else {
        for (std::size_t i = 0; i < list.size_comment(); ++i) {
            int r = 0, c = 0;
            if (parseCellRef(list.get_comment(i).get_ref(), r, c) && (r > row || (r == row && c > col))) {
                at = i;
                break;
            }
        }
    }
    auto& comment = list.insert_comment(at);
    comment.set_ref(cellRef(row, col));
    comment.set_authorId(authorId);
    auto& run = comment.get_text().append_r();
    auto& properties = run.get_rPr();
    properties.append_sz().set_val(8);
    properties.append_color().set_indexed(81);
    properties.append_rFont().set_val(L"Tahoma");
    properties.append_family().set_val(2);
    auto& t = run.get_t();
    t.set_value(encodeXstring(text));
    // Spaces at either end and line breaks are kept only when the text says so.
    if (!text.empty() && (std::iswspace(text.front()) || std::iswspace(text.back()) ||
                          text.find_first_of(L"\n\t") != std::wstring::npos))
        t.set_space(L"preserve");
    if (existing >= 0) dropUnusedAuthors(document);
}

// Takes out the comment of the cell; false when it has none.
template <class Document>
bool dropComment(Document& document, int row, int col) {
    const int index = findComment(document, row, col);
    if (index < 0) return false;
    document.get_commentList().delete_comment(static_cast<std::size_t>(index));
    dropUnusedAuthors(document);
    return true;
}

}  // namespace quire::comments_part
