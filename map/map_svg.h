#pragma once

#include <string>
#include <string_view>

#include "map/map_areas.h"
#include "map/map_picture.h"

namespace brevanta {

// The ranking as a map: an SVG 1.1 document in the frame's units (its
// viewBox, the frame and a band for the legend below it), sized at the
// frame's pixels. One <path> per area and unpriced county, each with a
// <title> of its place and figures (a browser's tool tip), in the window's
// colours; the state borders over them, the home's and the target's marks,
// and the legend. No script, no reference outside the document. `heading`
// is its <title>. Every name and word is XML text (XmlText).
std::string MapSvg(const MapAreas& areas, const MapPicture& picture, std::string_view heading);

// `text` as XML 1.0 character data or an attribute's value: the five
// characters XML reserves as entities, and U+FFFD for every byte that is not
// UTF-8, every control character (C0 but line feed, C1, DELETE) and every
// noncharacter (U+FDD0-U+FDEF, U+xFFFE, U+xFFFF), which XML forbids or
// discourages.
std::string XmlText(std::string_view text);

}  // namespace brevanta
