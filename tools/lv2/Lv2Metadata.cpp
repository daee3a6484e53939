// Completes the LV2 description JUCE 7.0.5 writes into the bundle (run after JUCE's own step and
// FixScalePoints.cmake):   SkyloopLv2Metadata <bundle folder>
//
// dsp.ttl and manifest.ttl:
// - the plug-in's classes: an equaliser and a distortion (hosts file it under those categories), and
//   doap:Project, the class doap:maintainer and doap:release belong to;
// - the licence (GPL-3.0-or-later, as an SPDX IRI) and the maker's e-mail as a mailto: IRI (JUCE
//   writes the bare address, which resolves against the bundle's folder), the maker as an organisation;
// - every parameter's range in the parameter's own type: on/off parameters are atom:Bool (hosts offer
//   a switch and send atom:Bool values, which the wrapper reads), with no port properties or scale
//   points (both belong to ports; the type says it all), and their minimum and maximum as the
//   booleans false and true: Qtractor reads a switch's bounds as booleans only, so 0 and 1 gave it
//   a range of false to false, a box it showed unticked and could not tick. The default stays 0 or 1:
//   JUCE's LV2 host reads numbers only and would take a boolean default as the middle, 0.5. The
//   others keep atom:Float with float literals for default, minimum, maximum and scale point values;
//   a parameter with a unit in the parameter table gets its units:unit.
// The two choices keep JUCE's lv2:portProperty lv2:enumeration: JUCE-based LV2 hosts read only that
// to show a choice's names and steps, and the other hosts ignore it.
// ui.ttl: ui:noUserResize is a feature, not extension data, and is dropped (the editor can be resized);
// opts:interface is extension data (listed there already), not a feature.
//
// Each rewrite expects JUCE 7.0.5's layout and stops the build with a message when a line it needs is
// missing, so a changed JUCE is noticed. Running it again on its own output changes nothing.

#include "processor/ParameterTable.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

struct Failure
{
    std::string message;
};

Lines readLines (const std::string& path)
{
    std::ifstream in (path);

    if (! in)
        throw Failure { "cannot read " + path };

    Lines lines;
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);

    return lines;
}

void writeLines (const std::string& path, const Lines& lines)
{
    std::ostringstream text;
    for (const auto& line : lines)
        text << line << '\n';

    std::ofstream out (path, std::ios::trunc);
    out << text.str();

    if (! out.flush())
        throw Failure { "cannot write " + path };
}

const ParameterTable::Row* rowFor (const std::string& id)
{
    for (const auto& row : ParameterTable::rows)
        if (id == row.id)
            return &row;

    return nullptr;
}

std::optional<std::string> unitIri (const std::string& unit)
{
    if (unit.empty())
        return std::nullopt;
    if (unit == "dB")
        return std::string ("units:db");
    if (unit == "%")
        return std::string ("units:pc");
    if (unit == "Hz")
        return std::string ("units:hz");

    throw Failure { "no LV2 unit for \"" + unit + "\": add it to tools/lv2/Lv2Metadata.cpp" };
}

/** A Turtle number as a float literal: "0" becomes "0.0"; decimals and exponent forms stay. */
std::string floatLiteral (const std::string& number)
{
    return number.find_first_of (".eE") == std::string::npos ? number + ".0" : number;
}

/** A switch's bound as a boolean (see the top of the file); its default stays the number. */
std::string switchLiteral (const std::string& predicate, const std::string& number)
{
    const auto isMinimum = predicate.find ("lv2:minimum") != std::string::npos;
    const auto isMaximum = predicate.find ("lv2:maximum") != std::string::npos;

    if ((isMinimum && std::stod (number) != 0.0) || (isMaximum && std::stod (number) != 1.0))
        throw Failure { "a switch's range is not 0 to 1: " + predicate + number };

    if (isMinimum)
        return "false";
    if (isMaximum)
        return "true";

    return number;
}

const std::regex numberLine (R"(^(\t+(?:lv2:default|lv2:minimum|lv2:maximum|rdf:value) )(-?[0-9][0-9.eE+-]*)\s*(;|\.)?\s*$)");

/** One parameter's description, from "plug:<id>" to the line before the blank line after it. */
Lines rewriteParameter (const Lines& block, const ParameterTable::Row& row)
{
    const auto isSwitch = row.kind == ParameterTable::Kind::toggle;
    const auto unit = unitIri (row.text.unit);
    Lines out;
    auto sawRange = false;

    for (const auto& line : block)
    {
        if (line.rfind ("\trdfs:range ", 0) == 0)
        {
            sawRange = true;
            out.push_back (isSwitch ? "\trdfs:range atom:Bool ;" : "\trdfs:range atom:Float ;");

            if (unit)
                out.push_back ("\tunits:unit " + *unit + " ;");

            continue;
        }

        if (line.rfind ("\tunits:unit ", 0) == 0)
            continue; // written after the range above

        // Port properties and scale points of a switch go; the description then ends at its maximum.
        if (isSwitch && (line.rfind ("\tlv2:portProperty", 0) == 0 || line.rfind ("\tlv2:scalePoint", 0) == 0))
            break;

        std::smatch match;
        if (std::regex_match (line, match, numberLine))
        {
            const auto terminator = match[3].str().empty() ? std::string() : " " + match[3].str();
            out.push_back (match[1].str() + (isSwitch ? switchLiteral (match[1].str(), match[2].str()) : floatLiteral (match[2].str()))
                           + terminator);
            continue;
        }

        out.push_back (line);
    }

    if (! sawRange)
        throw Failure { std::string ("no rdfs:range in the description of ") + row.id };

    if (isSwitch)
    {
        // The maximum is now the last statement: it ends the description.
        auto& last = out.back();
        if (last.rfind ("\tlv2:maximum ", 0) != 0)
            throw Failure { std::string ("the description of ") + row.id + " does not end with its maximum" };

        const auto end = last.find_last_not_of (" \t;.");
        last = last.substr (0, end + 1) + " .";
    }

    return out;
}

/** Replaces the one line equal to `from`; fails when there is none. */
void replaceLine (Lines& lines, const std::string& from, const Lines& to, const std::string& file, const std::string& done = {})
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == from)
        {
            lines.erase (lines.begin() + (long) i);
            lines.insert (lines.begin() + (long) i, to.begin(), to.end());
            return;
        }

    if (! done.empty())
        for (const auto& line : lines)
            if (line == done)
                return;

    throw Failure { "'" + from + "' not found in " + file };
}

const Lines pluginClasses { "\ta lv2:Plugin ,", "\t\tlv2:EQPlugin ,", "\t\tlv2:DistortionPlugin ,", "\t\tdoap:Project ;" };
// manifest.ttl declares no doap: prefix; the classes hosts sort by are enough there.
const Lines manifestClasses { "\ta lv2:Plugin ,", "\t\tlv2:EQPlugin ,", "\t\tlv2:DistortionPlugin ;" };
const std::string licence = "\tdoap:license <http://spdx.org/licenses/GPL-3.0-or-later> ;";

void rewriteDsp (const std::string& path)
{
    auto lines = readLines (path);
    Lines out;
    auto parameters = 0;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        static const std::regex parameterStart (R"(^plug:([A-Za-z0-9_]+)$)");
        std::smatch match;

        if (std::regex_match (lines[i], match, parameterStart))
            if (const auto* row = rowFor (match[1].str()))
            {
                auto end = i;
                while (end < lines.size() && ! lines[end].empty())
                    ++end;

                const auto block = rewriteParameter (Lines (lines.begin() + (long) i, lines.begin() + (long) end), *row);
                out.insert (out.end(), block.begin(), block.end());
                ++parameters;
                i = end - 1;
                continue;
            }

        out.push_back (lines[i]);
    }

    if (parameters != ParameterTable::numParameters)
        throw Failure { path + " describes " + std::to_string (parameters) + " of the " + std::to_string (ParameterTable::numParameters)
                        + " parameters" };

    replaceLine (out, "\ta lv2:Plugin ;", pluginClasses, path, pluginClasses.back());

    if (std::find (out.begin(), out.end(), licence) == out.end())
    {
        const auto name = std::find_if (out.begin(), out.end(), [] (const std::string& line) { return line.rfind ("\tdoap:name ", 0) == 0; });
        if (name == out.end())
            throw Failure { "no doap:name in " + path };
        out.insert (name + 1, licence);
    }

    replaceLine (out, "\t\ta foaf:Person ;", { "\t\ta foaf:Organization ;" }, path, "\t\ta foaf:Organization ;");

    static const std::regex mbox (R"(^(\t+foaf:mbox <)(mailto:)?([^>]+)(> ;)$)");
    auto mailboxes = 0;
    for (auto& line : out)
    {
        std::smatch match;
        if (std::regex_match (line, match, mbox))
        {
            line = match[1].str() + "mailto:" + match[3].str() + match[4].str();
            ++mailboxes;
        }
    }

    if (mailboxes != 1)
        throw Failure { "expected one foaf:mbox in " + path + ", found " + std::to_string (mailboxes) };

    writeLines (path, out);
}

void rewriteManifest (const std::string& path)
{
    auto lines = readLines (path);
    replaceLine (lines, "\ta lv2:Plugin ;", manifestClasses, path, manifestClasses.back());
    writeLines (path, lines);
}

/** Removes `item` from the list of the predicate that starts with `predicateLine`. */
void removeFromList (Lines& lines, const std::string& predicateLine, const std::string& item, const std::string& path)
{
    auto inList = false;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].rfind ("\tlv2:", 0) == 0 || lines[i].rfind ("\topts:", 0) == 0)
            inList = lines[i] == predicateLine;
        else if (inList && (lines[i] == "\t\t" + item + " ," || lines[i] == "\t\t" + item + " ;"))
        {
            if (lines[i].back() == ';')
            {
                if (i == 0 || lines[i - 1].rfind ("\t\t", 0) != 0)
                    throw Failure { item + " is the only entry of " + predicateLine + " in " + path };
                lines[i - 1].back() = ';';
            }

            lines.erase (lines.begin() + (long) i);
            return;
        }
    }
}

void rewriteUi (const std::string& path)
{
    auto lines = readLines (path);

    if (std::find (lines.begin(), lines.end(), "\tlv2:extensionData") == lines.end()
        || std::find (lines.begin(), lines.end(), "\tlv2:optionalFeature") == lines.end())
        throw Failure { "no lv2:extensionData or lv2:optionalFeature list in " + path };

    removeFromList (lines, "\tlv2:extensionData", "ui:noUserResize", path);
    removeFromList (lines, "\tlv2:optionalFeature", "opts:interface", path);
    writeLines (path, lines);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: SkyloopLv2Metadata <bundle folder>" << std::endl;
        return 2;
    }

    const std::string bundle = argv[1];

    try
    {
        rewriteDsp (bundle + "/dsp.ttl");
        rewriteManifest (bundle + "/manifest.ttl");
        rewriteUi (bundle + "/ui.ttl");
    }
    catch (const Failure& failure)
    {
        std::cerr << "SkyloopLv2Metadata: " << failure.message << std::endl;
        return 1;
    }

    return 0;
}
