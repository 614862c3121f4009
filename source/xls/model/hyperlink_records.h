#pragma once
// HLink records: a hyperlink over a range of cells, its target in the hyperlink object layout
// that Office documents share (a URL or file moniker, or the moniker as a string, and a place
// inside the target), and the HLinkTooltip that may follow one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sheet_settings.h"

namespace quire {

// Reads a HLink's data into its range and the link's text as the sheet operations give it (see
// common/link_text.h). False when the record holds no link we can read, a moniker of a kind we
// do not know for example: such a record is kept as it came.
bool readHyperlinkRecord(const uint8_t* data, size_t size, Ref8& ref, std::wstring& text);

// The data of our own HLink for a link's text:
//  - a URL ("scheme://..."), and a target that starts with a scheme ("mailto:..."), is a URL
//    moniker;
//  - a UNC path ("\\server\share\...") is the moniker as a string, the way the application
//    keeps those;
//  - any other target is a file path: a file moniker, with its leading "..\" or "../" counted
//    as levels up;
//  - the place after "#", or a text with "!" and no "#", is the link's location.
// Throws qrerror when the link does not fit in a record.
std::vector<uint8_t> makeHyperlinkRecord(const Ref8& ref, const std::wstring& text);

// Writes the range into a HLink's data (its first field) or a HLinkTooltip's (after its type).
void setHyperlinkRange(std::vector<uint8_t>& hlink, const Ref8& ref);
void setTooltipRange(std::vector<uint8_t>& tooltip, const Ref8& ref);

}  // namespace quire
