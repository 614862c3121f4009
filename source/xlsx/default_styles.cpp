/*
 * Resets the styles document to a minimal stylesheet. It holds one font, two fills, one border,
 * one cell style format and one cell format, both formats pointing at entry 0 of each list, plus a
 * "Normal" cell style. The objects are then rebuilt from the document.
 */
#include "xlsx/xml_styles.h"

namespace quire {

template <class Tag>
void Styles<Tag>::makeDefault() {
    auto& sheet = this->document();
    // Resetting first keeps earlier entries from sitting ahead of the defaults, which the formats
    // refer to by index 0.
    sheet.reset();
    auto& fonts = sheet.get_fonts();
    auto& font = fonts.append_font();
    font.append_sz().set_val(11.0);
    font.append_name().set_val(L"Calibri");
    fonts.set_count(1);

    auto& fills = sheet.get_fills();
    fills.append_fill().get_patternFill().set_patternType(0);   // none
    fills.append_fill().get_patternFill().set_patternType(17);  // gray125
    fills.set_count(2);

    auto& borders = sheet.get_borders();
    auto& border = borders.append_border();
    // The getters give the border its side elements, each left without a style.
    border.get_left();
    border.get_right();
    border.get_top();
    border.get_bottom();
    border.get_diagonal();
    borders.set_count(1);

    auto& styleXfs = sheet.get_cellStyleXfs();
    auto& styleXf = styleXfs.append_xf();
    styleXf.set_numFmtId(0);
    styleXf.set_fontId(0);
    styleXf.set_fillId(0);
    styleXf.set_borderId(0);
    styleXfs.set_count(1);

    auto& cellXfs = sheet.get_cellXfs();
    auto& xf = cellXfs.append_xf();
    xf.set_numFmtId(0);
    xf.set_fontId(0);
    xf.set_fillId(0);
    xf.set_borderId(0);
    // The cell format takes its base from cell style format 0, the same entry "Normal" names
    // below.
    xf.set_xfId(0);
    cellXfs.set_count(1);

    auto& cellStyles = sheet.get_cellStyles();
    auto& normal = cellStyles.append_cellStyle();
    normal.set_name(L"Normal");
    normal.set_xfId(0);
    normal.set_builtinId(0);
    cellStyles.set_count(1);
    // Called only after every list is filled.
    buildObjects();
}

// The template is defined in this file, so only these two tags get makeDefault.
template void Styles<excelNormal_tag>::makeDefault();
template void Styles<excelStrict_tag>::makeDefault();

}  // namespace quire
