/*
 * Writes the map as one SVG document, built by appending to a single string. MapSvg sets the
 * order, which is also the painting order: ground, areas, state borders, outlines and marks, then
 * the legend in a band below the frame. Coordinates stay in the map's own units, and the viewBox
 * scales them to pixels. Colours and words come ready from MapPicture, while XmlText escapes what
 * is written as text.
 */
#include "map/map_svg.h"

#include <charconv>
#include <cmath>

#include "shown_text/characters.h"
#include "shown_text/quote.h"

namespace brevanta {
namespace {

// The legend's band under the frame and its parts, in the frame's units (tenths of a pixel).
constexpr int kBand = 900;
// Eleven class swatches of 400 make a row 4400 wide, which starts 900 from the left and ends at
// 5300, clear of the keys that start at 6600.
constexpr int kSwatch = 400, kSwatchHeight = 160, kKeySwatch = 220;
constexpr int kTitleSize = 130, kTextSize = 115;
// The map's sizes, given in the frame's pixels, in its units.
constexpr double kUnit = 10;
constexpr double kMarkSize = MapSizes::kMark * kUnit, kMarkLine = MapSizes::kMarkLine * kUnit,
                 kMarkHalo = MapSizes::kMarkHalo * kUnit;
constexpr double kOutline = MapSizes::kOutline * kUnit, kOutlineHalo = MapSizes::kOutlineHalo * kUnit;
constexpr double kSeam = MapSizes::kSeam * kUnit, kBorder = MapSizes::kBorder * kUnit;

// The second test looks at the low 16 bits, so it catches the last two code points of each plane,
// such as U+FFFF and U+1FFFE. XML 1.0 does not allow U+FFFE and U+FFFF at all.
bool IsNoncharacter(std::int32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// Callers holding an int widen it to std::int64_t first, because a plain int would be ambiguous
// between this overload and the one for double. The longest 64-bit number takes 20 characters, so
// the buffer has room to spare.
void Append(std::string& out, std::int64_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

// A coordinate to a tenth of the frame's unit, enough for marks and the legend.
void Append(std::string& out, double number) {
    std::int64_t tenths = std::llround(number * 10);
    // The sign is written apart because the whole part may be 0 and would lose it: -0.4 becomes -4
    // tenths and must read "-0.4".
    if (tenths < 0) {
        out += '-';
        tenths = -tenths;
    }
    Append(out, tenths / 10);
    // A whole number gets no fraction: 12.04 rounds to 120 tenths and is written "12", while 3.5
    // stays "3.5".
    if (tenths % 10 != 0) {
        out += '.';
        Append(out, tenths % 10);
    }
}

// A whole number's digits at `at`; most of a path's are one to three.
char* WriteNumber(char* at, std::int64_t value) {
    // Nothing here checks the room left, so the caller must have at least 20 characters ready at
    // `at`. Returns the position after the last digit.
    std::uint64_t size = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *at++ = '-';
        // Negated as an unsigned number, which is defined even for the least 64-bit value.
        size = 0u - size;
    }
    if (size < 10) {
        *at = static_cast<char>('0' + size);
        return at + 1;
    }
    if (size < 100) {
        at[0] = static_cast<char>('0' + size / 10);
        at[1] = static_cast<char>('0' + size % 10);
        return at + 2;
    }
    return std::to_chars(at, at + 20, size).ptr;
}

// The path data of a shape: each ring "Mx,y l dx,dy … z", as the place file
// stores it, written in place: a map has some 25,000 points.
void AppendPath(std::string& out, const MapShape& shape) {
    // A point takes at most two numbers of 20 characters and two more.
    constexpr std::size_t kPointRoom = 42;
    for (const MapRing& ring : shape.rings) {
        // An empty ring has no first point to move to.
        if (ring.empty()) continue;
        const std::size_t begin = out.size();
        // Grown to the most the ring could need, then cut back below to what was written. The room
        // for one point more covers the letters M, l and z.
        out.resize(begin + (ring.size() + 1) * kPointRoom);
        // Taken anew for each ring, after the resize, since growing the string may move its
        // buffer.
        char* at = out.data() + begin;
        *at++ = 'M';
        at = WriteNumber(at, ring[0].x);
        *at++ = ',';
        at = WriteNumber(at, ring[0].y);
        *at++ = 'l';
        // Later points are written as steps from the one before, which keeps the numbers short.
        // The points (100,200), (110,195), (105,210) give "M100,200l10,-5 -5,15z".
        for (std::size_t i = 1; i < ring.size(); ++i) {
            if (i > 1) *at++ = ' ';
            // Widened before subtracting, as the difference of two 32-bit coordinates may not fit
            // in 32 bits.
            at = WriteNumber(at, std::int64_t{ring[i].x} - ring[i - 1].x);
            *at++ = ',';
            at = WriteNumber(at, std::int64_t{ring[i].y} - ring[i - 1].y);
        }
        *at++ = 'z';
        out.resize(static_cast<std::size_t>(at - out.data()));
    }
}

void AppendText(std::string& out, double x, double y, int size, std::string_view anchor, std::string_view text) {
    out += "<text x=\"";
    Append(out, x);
    out += "\" y=\"";
    Append(out, y);
    out += "\" font-size=\"";
    Append(out, std::int64_t{size});
    // SVG anchors text at its start by default, so that case needs no attribute.
    if (anchor != "start") out.append("\" text-anchor=\"").append(anchor);
    // Escaped here, so callers pass plain words; escaping them beforehand would double the
    // entities.
    out.append("\">").append(XmlText(text)).append("</text>\n");
}

// `fill` goes in unescaped: it must be a colour or a url() reference, not free text.
void AppendRect(std::string& out, double x, double y, double width, double height, std::string_view fill) {
    out += "<rect x=\"";
    Append(out, x);
    out += "\" y=\"";
    Append(out, y);
    out += "\" width=\"";
    Append(out, width);
    out += "\" height=\"";
    Append(out, height);
    out.append("\" fill=\"").append(fill).append("\" stroke=\"").append(ColourText(kStateBorder));
    out += "\" stroke-width=\"3\"/>\n";
}

// The house, dark on its halo, centred on `at`.
void AppendHome(std::string& out, MapSpot at) {
    std::string points;
    for (const MapSpot& p : kHomeMark) {
        if (!points.empty()) points += ' ';
        // Offsets are in units of the mark's size with y down: the roof's tip {0, -1} on a centre
        // of 1000,2000 lands at 1000,1930.
        Append(points, at.x + p.x * kMarkSize);
        points += ',';
        Append(points, at.y + p.y * kMarkSize);
    }
    out.append("<polygon points=\"").append(points).append("\" fill=\"").append(ColourText(kMarkColour));
    out.append("\" stroke=\"").append(ColourText(kHaloColour)).append("\" stroke-width=\"");
    Append(out, kMarkLine);
    out += "\" stroke-linejoin=\"round\"/>\n";
}

// The ring and its dot on a halo, centred on `at`.
void AppendTarget(std::string& out, MapSpot at) {
    const auto circle = [&](double r, std::string_view fill, MapColour stroke, double width) {
        out += "<circle cx=\"";
        Append(out, at.x);
        out += "\" cy=\"";
        Append(out, at.y);
        out += "\" r=\"";
        Append(out, r);
        out.append("\" fill=\"").append(fill).append("\" stroke=\"").append(ColourText(stroke));
        out += "\" stroke-width=\"";
        Append(out, width);
        out += "\"/>\n";
    };
    // Painted from the widest to the smallest. The light ring is 72 wide and the dark one over it
    // 22, which leaves 25 units of halo on either side.
    circle(kMarkSize, "none", kHaloColour, kMarkLine + kMarkHalo);
    circle(kMarkSize, "none", kMarkColour, kMarkLine);
    circle(kMarkSize * kTargetDot, ColourText(kMarkColour), kHaloColour, kMarkLine / 2);
}

void AppendLegend(std::string& out, const MapLegend& legend, const MapBox& frame) {
    // The offsets below must fit in kBand. Measured from the frame's bottom, the swatches start at
    // 360, the ticks' baseline is at 675 and the last line's at 890, just inside 900.
    const double top = frame.bottom + 120, left = frame.left + 120;
    out += "<g id=\"legend\" fill=\"#1a1a1a\">\n";
    AppendText(out, left, top + kTitleSize, kTitleSize, "start", legend.title);
    const double row = top + 240, first = frame.left + 900;
    for (int k = 0; k < MapScale::kClasses; ++k)
        AppendRect(out, first + k * kSwatch, row, kSwatch, kSwatchHeight, ColourText(ClassColour(k - MapScale::kSide)));
    // Text is placed by its baseline, so a third of its size is added to the swatch's middle to
    // make the words look centred.
    const double words = row + kSwatchHeight / 2.0 + kTextSize / 3.0;
    AppendText(out, first - 60, words, kTextSize, "end", legend.cheaper);
    AppendText(out, first + MapScale::kClasses * kSwatch + 60, words, kTextSize, "start", legend.dearer);
    // A tick's place counts swatches from the row's left edge, so one at 2 stands 800 units along.
    for (const MapLegend::Tick& tick : legend.ticks)
        AppendText(out, first + tick.at * kSwatch, row + kSwatchHeight + kTextSize + 40, kTextSize, "middle",
                   tick.text);
    if (!legend.unshaped.empty())
        AppendText(out, left, row + kSwatchHeight + 2 * kTextSize + 140, kTextSize, "start", legend.unshaped);
    // The keys the map needs, two to a row on the right.
    int item = 0;
    // `item` advances only when a key is drawn, so a key that is not needed leaves no gap. Even
    // items take the left column, and the third key starts a second row 280 lower.
    const auto key = [&](std::string_view text, auto drawSwatch) {
        const double x = frame.left + 6600 + (item % 2) * 1800, y = row + (item / 2) * 280;
        drawSwatch(x, y);
        AppendText(out, x + kKeySwatch + 80, y + kSwatchHeight / 2.0 + kTextSize / 3.0, kTextSize, "start", text);
        ++item;
    };
    if (legend.unpriced)
        key("no price figures",
            [&](double x, double y) { AppendRect(out, x, y, kKeySwatch, kSwatchHeight, "url(#no-figures)"); });
    if (legend.dimmed)
        key("left out",
            [&](double x, double y) { AppendRect(out, x, y, kKeySwatch, kSwatchHeight, ColourText(kDimmedColour)); });
    if (legend.home)
        key("home", [&](double x, double y) { AppendHome(out, {x + kKeySwatch / 2.0, y + kSwatchHeight / 2.0}); });
    if (legend.target)
        key("target", [&](double x, double y) { AppendTarget(out, {x + kKeySwatch / 2.0, y + kSwatchHeight / 2.0}); });
    out += "</g>\n";
}

}  // namespace

std::string XmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Runs of printable ASCII that XML takes as they are go in whole.
    const auto plain = [](char c) {
        // Bytes of a multibyte character fail this test whether char is signed (below 0x20) or
        // unsigned (above 0x7F), so they go through CharacterAt.
        return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    };
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = pos;
        while (end < text.size() && plain(text[end]))
            ++end;
        out.append(text, pos, end - pos);
        // The text may end with a plain run, and then there is no character left to decode.
        if (end == text.size()) break;
        const Character character = CharacterAt(text, end);
        const std::int32_t c = character.code;
        pos = end + character.bytes.size();
        // "A&B" comes out as the run "A", then "&amp;", then the run "B". Codes that are negative,
        // noncharacters, or controls other than a newline are replaced by ControlMark, since one
        // forbidden character would make the whole document unreadable to an XML parser.
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '\'')
            out += "&apos;";
        else if (c < 0 || (IsControl(c) && c != '\n') || IsNoncharacter(c))
            out += ControlMark;
        else
            out += character.bytes;
    }
    return out;
}

std::string MapSvg(const MapAreas& areas, const MapPicture& picture, std::string_view heading) {
    // With no shapes to draw, a fixed frame of 975 by 610 pixels still gives the legend its place.
    const MapBox frame = areas.Empty() ? MapBox{0, 0, 9750, 6100} : areas.Frame();
    std::string out;
    out.reserve(256 * 1024);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"";
    Append(out, std::int64_t{frame.left});
    out += ' ';
    Append(out, std::int64_t{frame.top});
    out += ' ';
    Append(out, std::int64_t{frame.Width()});
    out += ' ';
    Append(out, std::int64_t{frame.Height()} + kBand);
    out += "\" width=\"";
    // The viewBox is in tenths of a pixel and the size in pixels: a frame 9750 wide is written as
    // 975, and a height of 6100 plus the band as 700.
    Append(out, frame.Width() / 10.0);
    out += "\" height=\"";
    Append(out, (frame.Height() + kBand) / 10.0);
    out += "\" font-family=\"sans-serif\">\n";
    out.append("<title>").append(XmlText(heading)).append("</title>\n");
    out.append("<desc>").append(XmlText(picture.Legend().Sentence())).append("</desc>\n");
    // The hatch of an area with no price figures: a line every 4 pixels, at 45 degrees.
    out.append("<defs><pattern id=\"no-figures\" patternUnits=\"userSpaceOnUse\" width=\"40\" height=\"40\">")
        .append("<rect width=\"40\" height=\"40\" fill=\"")
        .append(ColourText(kUnpricedColour))
        .append("\"/><path d=\"M-10,10l20,-20M0,40l40,-40M30,50l20,-20\" stroke=\"")
        .append(ColourText(kUnpricedHatch))
        .append("\" stroke-width=\"8\"/></pattern></defs>\n");
    // The ground starts at the frame's own corner, as the viewBox need not begin at 0,0.
    out += "<rect x=\"";
    Append(out, std::int64_t{frame.left});
    out += "\" y=\"";
    Append(out, std::int64_t{frame.top});
    out += "\" width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

    // The even-odd rule matches ShapeHolds, so a hole in a shape is left unfilled just where
    // ShapeAt finds nothing of that shape.
    out += "<g id=\"areas\" fill-rule=\"evenodd\" stroke-linejoin=\"round\" stroke-width=\"";
    Append(out, kSeam);
    out += "\">\n";
    // Both counts are checked because a default MapPicture has no shapes even where the map has
    // some; no area is then drawn.
    for (std::size_t shape = 0; shape < areas.Count() && shape < picture.Count(); ++shape) {
        const std::string colour = ColourText(picture.ColourOf(shape));
        const bool hatched = picture.FillOf(shape) == MapPicture::Fill::Unpriced;
        // The hatch is used for the fill alone; the outline keeps the plain colour, as it does for
        // the other areas.
        out.append("<path fill=\"").append(hatched ? "url(#no-figures)" : colour);
        out.append("\" stroke=\"").append(colour).append("\" d=\"");
        AppendPath(out, areas.Shape(shape));
        out.append("\"><title>").append(XmlText(picture.Title(shape))).append("</title></path>\n");
    }
    // Painted after all the areas, so that their fills and outlines do not cover the borders.
    out += "</g>\n<g id=\"states\" fill=\"none\" stroke-linejoin=\"round\" stroke=\"";
    out.append(ColourText(kStateBorder)).append("\" stroke-width=\"");
    Append(out, kBorder);
    out += "\">\n";
    for (const MapShapes::State& state : areas.States()) {
        out += "<path d=\"";
        AppendPath(out, state.shape);
        out += "\"/>\n";
    }
    out += "</g>\n<g id=\"marks\" fill=\"none\" stroke-linejoin=\"round\">\n";
    // The marked areas outlined, dark on a light halo, then each one's mark at its point.
    for (std::size_t shape = 0; shape < areas.Count() && shape < picture.Count(); ++shape) {
        if (!picture.IsHome(shape) && !picture.IsTarget(shape)) continue;
        // The light pass must come first: it is 44 units wide and the dark one 20, so 12 units of
        // halo show on either side.
        for (const auto& [colour, width] : {std::pair{kHaloColour, kOutlineHalo}, std::pair{kMarkColour, kOutline}}) {
            out.append("<path stroke=\"").append(ColourText(colour)).append("\" stroke-width=\"");
            Append(out, width);
            out += "\" d=\"";
            AppendPath(out, areas.Shape(shape));
            out += "\"/>\n";
        }
        if (picture.IsHome(shape)) AppendHome(out, areas.LabelPoint(shape));
        // A shape that is both home and target gets both marks at the same point, the target over
        // the house.
        if (picture.IsTarget(shape)) AppendTarget(out, areas.LabelPoint(shape));
    }
    out += "</g>\n";
    AppendLegend(out, picture.Legend(), frame);
    out += "</svg>\n";
    return out;
}

}  // namespace brevanta
