/*
 * Builds the scale table's HTML: a header with one numbered column per band, then one row per
 * scale with each band's centre frequency as the guide formats it.
 */
#include "tools/guide/ScaleTable.h"

#include "processor/Globals.h"
#include "tools/guide/GuideFacts.h"

juce::String ScaleTable::html()
{
    using namespace Globals;
    juce::String out;
    out << "<thead><tr><th>Scale</th>";
    for (int band = 0; band < numBands; ++band)
        out << "<th>" << (band + 1) << "</th>";
    out << "</tr></thead>\n<tbody>\n";

    for (int s = 0; s < scaleWraperArray.size(); ++s)
    {
        out << "<tr><td class=\"name\">" << tuneDisplayName[s].replace ("&", "&amp;") << "</td>";
        for (const auto hz : scaleWraperArray.getReference (s))
            out << "<td>" << GuideFacts::frequency (hz).replace (" ", "&#8239;") << "</td>";
        out << "</tr>\n";
    }

    out << "</tbody>\n";
    return out;
}
