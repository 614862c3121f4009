#pragma once
// What the drawing code of sheets shares: relationship types, part naming, relationships of a
// drawing, and the pictures a drawing places.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/text_codec.h"
#include "xlsx/content_types.h"
#include "xlsx/drawing_anchor.h"
#include "xlsx/package_names.h"
#include "xlsx/parts.h"
#include "xlsx/relationships.h"

namespace quire::drawing_parts {

inline const char* const kRelDrawing = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline const char* const kRelImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline const char* const kRelChart = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
inline const char* const kRelChartUserShapes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartUserShapes";
inline const char* const kChartType = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
inline const char* const kChartShapesType = "application/vnd.openxmlformats-officedocument.drawingml.chartshapes+xml";

// prefix N suffix with the first N from 1 that no part of the table has.
std::string freePartName(const std::map<std::string, XFile*>& parts, const std::string& prefix,
                         const std::string& suffix);
// The target that names part `to` from the relationships of part `from`: "../media/image1.png"
// from /xl/drawings/drawing1.xml; an absolute name when the two share no folder under /xl.
std::string targetFrom(const std::string& from, const std::string& to);
// The id of a relationship of that type, target and mode, added when there is none.
std::string relationshipTo(Relationships& rels, const std::string& type, const std::string& target, bool external);
// One relationship as the drawing code reads it.
struct Link {
    std::string type;
    std::string target;  // as written; resolved by the caller
    bool external = false;
};
bool findLink(const Relationships& rels, const std::string& id, Link& link);
// "%20" back to spaces, as Relationships::add escaped them.
std::string unescapedTarget(const std::string& target);
// One more than the largest cNvPr id anywhere in the drawing's text, 2 in an empty drawing
// (the application numbers its first picture 2).
unsigned nextShapeIdInText(const std::string& text);

template <class Part>
unsigned nextShapeId(Part& part) {
    std::string text;
    part.write(std::string(), text);
    return nextShapeIdInText(text);
}

// The relationships part of a part of the book, made when it has none.
template <class Book>
Relationships& relationshipsOf(Book& book, const std::string& partName) {
    const std::string relsName = package::relationshipsPartName(partName);
    if (auto* rels = dynamic_cast<Relationships*>(book.findPart(relsName))) return *rels;
    if (ContentTypes* types = book.contentTypes(); types && types->contentType(relsName).empty())
        types->setOverride(relsName, package::kRelationshipsType);
    auto rels = std::make_unique<Relationships>();
    Relationships& made = *rels;
    book.insertPart(relsName, std::move(rels));
    return made;
}

// A picture of the book placed by a twoCellAnchor.
struct PlacedPicture {
    int pictureId = -1;
    AnchorCells cells;
};

// The two-cell anchors of the drawing in order whose pic has a blip that resolves to a picture
// of the book (its embedded media part, else its link). Other anchors are not pictures.
template <class Book, class Part>
std::vector<PlacedPicture> placedPictures(const Book& book, Part& part, const std::string& partName) {
    std::vector<PlacedPicture> placed;
    const std::string relsName = book.relationshipsPartOf(partName);
    const auto* rels = relsName.empty() ? nullptr : dynamic_cast<const Relationships*>(book.findPart(relsName));
    if (!rels) return placed;
    const std::string folder = package::partFolder(partName);
    auto& wsDr = part.document();
    for (std::size_t i = 0; i < wsDr.size_twoCellAnchor(); ++i) {
        const auto& anchor = wsDr.get_twoCellAnchor(i);
        const auto* pic = anchor.find_pic();
        const auto* fill = pic ? pic->find_blipFill() : nullptr;
        const auto* blip = fill ? fill->find_blip() : nullptr;
        if (!blip || !anchor.find_from() || !anchor.find_to()) continue;
        int pictureId = -1;
        Link link;
        if (blip->isset_embed() && findLink(*rels, toUtf8(blip->get_embed()), link) && !link.external)
            pictureId = book.pictureOfMedia(package::resolveRelative(folder, unescapedTarget(link.target)));
        if (pictureId < 0 && blip->isset_link() && findLink(*rels, toUtf8(blip->get_link()), link) && link.external)
            pictureId = book.pictureOfLink(unescapedTarget(link.target));
        if (pictureId < 0) continue;
        PlacedPicture picture;
        picture.pictureId = pictureId;
        const auto& from = *anchor.find_from();
        const auto& to = *anchor.find_to();
        picture.cells.from = {from.get_row(), from.get_col(), emuOf(from.get_rowOff()) / kEmuPerPixel,
                              emuOf(from.get_colOff()) / kEmuPerPixel};
        picture.cells.to = {to.get_row(), to.get_col(), emuOf(to.get_rowOff()) / kEmuPerPixel,
                            emuOf(to.get_colOff()) / kEmuPerPixel};
        placed.push_back(picture);
    }
    return placed;
}

}  // namespace quire::drawing_parts
