/*
 * Turns the plot's public fields into one SVG string, so callers fill in ranges, ticks, labels and
 * series and then call svg. Two lambdas map data to pixels inside fixed margins. The picture is
 * drawn in order: background panel, optional title, grid lines with tick labels, frame, axis
 * labels, a clip region, then each series' line and its legend entry. Because later elements paint
 * over earlier ones, the frame sits above the grid and the lines above both.
 */
#include "tools/guide/LinePlot.h"

#include "tools/guide/GuideFacts.h"
#include "tools/guide/GuidePalette.h"

namespace
{
using namespace GuidePalette;

// The ampersand is replaced first; otherwise the "&" of the later "&lt;" and "&gt;" would itself
// be escaped again.
juce::String escapeXml (const juce::String& text)
{
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;");
}

// Two fixed decimals for every coordinate, e.g. 183.0 becomes "183.00".
juce::String num (double v)
{
    return juce::String (v, 2);
}

// Only content is escaped; extra is pasted raw inside the tag, so it must already be valid
// attribute text (a leading space, quoted values).
juce::String text (double x, double y, int size, const juce::String& content, const char* anchor = "middle",
                   const juce::String& extra = {})
{
    return "<text x=\"" + num (x) + "\" y=\"" + num (y) + "\" font-family=\"" + fontFamily + "\" font-size=\""
           + juce::String (size) + "\" fill=\"" + textColour + "\" text-anchor=\"" + anchor + "\"" + extra + ">"
           + escapeXml (content) + "</text>\n";
}
} // namespace

juce::String LinePlot::svg (int width, int height) const
{
    // With a title the top margin grows from 16 to 38 to make room for it. Example: 640 × 400 with
    // no title gives a plot area of 562 × 334.
    const double left = 62, right = 16, top = title.isEmpty() ? 16 : 38, bottom = 50;
    const auto plotW = width - left - right;
    const auto plotH = height - top - bottom;
    // px maps xRange's start to the left edge and its end to left + plotW. py is flipped so that
    // yRange's end lands at the top: with yRange 0 to 1.4 and plotH 334, y = 0.7 goes to top +
    // 167.
    const auto px = [&] (double x) { return left + (x - xRange.getStart()) / xRange.getLength() * plotW; };
    const auto py = [&] (double y) { return top + (yRange.getEnd() - y) / yRange.getLength() * plotH; };

    juce::String out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
        << "<rect width=\"" << width << "\" height=\"" << height << "\" rx=\"8\" fill=\"" << background << "\"/>\n";

    if (title.isNotEmpty())
        out << text (width / 2.0, 24, 14, title, "middle", " font-weight=\"bold\"");

    // Each tick is a full-height grid line, labelled 16 px below the frame in the guide's own
    // number style.
    for (const auto x : xTicks)
        out << "<line x1=\"" << num (px (x)) << "\" y1=\"" << num (top) << "\" x2=\"" << num (px (x)) << "\" y2=\""
            << num (top + plotH) << "\" stroke=\"" << gridColour << "\" stroke-width=\"1\"/>\n"
            << text (px (x), top + plotH + 16, 11, GuideFacts::number (x));

    for (const auto y : yTicks)
        out << "<line x1=\"" << num (left) << "\" y1=\"" << num (py (y)) << "\" x2=\"" << num (left + plotW) << "\" y2=\""
            << num (py (y)) << "\" stroke=\"" << gridColour << "\" stroke-width=\"1\"/>\n"
            << text (left - 6, py (y) + 4, 11, GuideFacts::number (y), "end");

    // The frame is drawn after the grid so its outline covers the ends of the grid lines.
    out << "<rect x=\"" << num (left) << "\" y=\"" << num (top) << "\" width=\"" << num (plotW) << "\" height=\""
        << num (plotH) << "\" fill=\"none\" stroke=\"" << axisColour << "\" stroke-width=\"1.2\"/>\n";
    out << text (left + plotW / 2, height - 12, 12, xLabel);
    // The y label is rotated −90° about its own anchor at x = 16, so it reads bottom to top,
    // centred on the plot's height.
    out << text (16, top + plotH / 2, 12, yLabel, "middle",
                 " transform=\"rotate(-90 16 " + num (top + plotH / 2) + ")\"");

    // Clip the lines to the plot area.
    out << "<clipPath id=\"area\"><rect x=\"" << num (left) << "\" y=\"" << num (top) << "\" width=\"" << num (plotW)
        << "\" height=\"" << num (plotH) << "\"/></clipPath>\n";

    // Colours cycle through the seven palette entries, so series 7 takes the same colour as series
    // 0. Each legend row sits 16 px below the previous one, starting 14 px below the top of the
    // plot.
    for (size_t i = 0; i < series.size(); ++i)
    {
        const auto* colour = palette[i % std::size (palette)];
        juce::String d;
        // Builds the path data as "M x y L x y …" from the points in their stored order; a series
        // without points yields an empty path.
        for (size_t k = 0; k < series[i].points.size(); ++k)
            d << (k == 0 ? "M" : " L") << num (px (series[i].points[k].x)) << " " << num (py (series[i].points[k].y));

        out << "<path d=\"" << d << "\" fill=\"none\" stroke=\"" << colour
            << "\" stroke-width=\"2\" clip-path=\"url(#area)\"/>\n";

        // Legend, top left inside the plot.
        const auto ly = top + 14 + 16 * (double) i;
        out << "<line x1=\"" << num (left + 10) << "\" y1=\"" << num (ly - 4) << "\" x2=\"" << num (left + 30)
            << "\" y2=\"" << num (ly - 4) << "\" stroke=\"" << colour << "\" stroke-width=\"2\"/>\n"
            << text (left + 36, ly, 11, series[i].label, "start");
    }

    out << "</svg>\n";
    return out;
}
