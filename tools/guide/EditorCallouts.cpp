/*
 * Turns the rows of a tab-separated callout file into numbered markers on pictures of the editor
 * and into a matching HTML list. read() parses and checks the rows, and forPicture() keeps one
 * picture's rows in file order. draw() finds each row's control in a live PluginEditor through a
 * fixed table of keys, converts its bounds to editor pixels, scales them to the picture and paints
 * a disc there. html() numbers the same rows the same way, by position plus one, so draw() must
 * run while the editor still holds the layout the picture was taken from.
 */
#include "tools/guide/EditorCallouts.h"

#include "editor/PluginEditor.h"
#include "processor/Globals.h"
#include "tools/guide/TabSeparatedFile.h"

#include <functional>
#include <map>

namespace
{
/** The marker: a filled disc with its number, the size of a small button in the design's pixels. */
constexpr float markerDiameter = 15.0f;
// Like the diameter, this is in design pixels; draw() multiplies it by the picture's scale.
constexpr float markerFontHeight = 10.5f;
const juce::Colour markerFill { 0xfff2b035 };
const juce::Colour markerEdge { 0xff1b1f24 };
const juce::Colour markerText { 0xff1b1f24 };

// Searches depth first, in child order: a child's own name is tested before its descendants, and
// they are searched before its next sibling, so the first match in that order wins. Returns
// nullptr when nothing under root carries the name.
juce::Component* findByName (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findByName (*child, name))
            return found;
    }
    return nullptr;
}

// Returns the first pointer of a per-band array, or nullptr when the array is empty; Element must
// convert to juce::Component*.
template <typename Element>
juce::Component* firstOf (const juce::Array<Element*>& list)
{
    return list.isEmpty() ? nullptr : list.getFirst();
}

juce::Component* componentFor (PluginEditor& editor, const juce::String& key)
{
    auto& panel = editor.mainPanel;
    auto& browser = panel.presetManager;
    auto& pages = panel.pages;

    // The table is rebuilt on every call, but each lambda runs only for the key that is found, so
    // only that member is read. Unknown keys give nullptr, and so do empty per-band arrays and
    // null page pointers. The drive switch is not a member here, so it is found by its component
    // name inside the drive page.
    const std::map<juce::String, std::function<juce::Component*()>> controls {
        { "menu", [&] { return &editor.menuButton; } },
        { "bypass", [&] { return &panel.bypassButton; } },
        { "polarity", [&] { return &panel.polarityButton; } },
        { "preset-name", [&] { return &browser.presetNameBox; } },
        { "preset-previous", [&] { return &browser.prevPresetButton; } },
        { "preset-next", [&] { return &browser.nextPresetButton; } },
        { "compare", [&] { return &panel.abCompareButton; } },
        { "copy", [&] { return &panel.abCopyButton; } },
        { "help-switch", [&] { return &panel.tooltipSwitch; } },
        { "help-strip", [&] { return &panel.helpStrip; } },
        { "power", [&] { return &panel.powerButton; } },
        { "flip-eq", [&] { return &panel.flipEqButton; } },
        { "scale", [&] { return &panel.scaleBox; } },
        { "scale-step", [&] { return &panel.scaleStepButton; } },
        { "pages", [&] { return &panel.panelSwitch; } },
        { "matrix", [&] { return &panel.matrixBox; } },
        { "matrix-step", [&] { return &panel.matrixStepButton; } },
        { "input-meter", [&] { return &panel.inputMeter; } },
        { "output-meter", [&] { return &panel.outputMeter; } },
        { "meter-mode-in", [&] { return &panel.meterModeButtonIn; } },
        { "meter-mode-out", [&] { return &panel.meterModeButtonOut; } },
        { "trim-in", [&] { return &panel.trimInKnob; } },
        { "trim-out", [&] { return &panel.trimOutKnob; } },
        { "eq-multi", [&] { return &panel.eqMultiKnob; } },
        { "drive-multi", [&] { return &panel.driveMultiKnob; } },
        { "drive", [&] { return &panel.driveKnob; } },
        { "voicing", [&] { return &panel.voicingKnob; } },
        { "eq-sat", [&] { return &panel.eqSatKnob; } },
        { "voicing-sat", [&] { return &panel.voiSatKnob; } },
        { "main-out", [&] { return &panel.mainOutKnob; } },
        { "save-size", [&] { return &panel.saveSizeButton; } },
        { "view-selector", [&] { return pages.graphTypeSelector; } },
        { "band-gain", [&] { return firstOf (pages.gainSliders); } },
        { "band-on", [&] { return firstOf (pages.bandOnButtons); } },
        { "band-link", [&] { return firstOf (pages.linkButtons); } },
        { "band-max-q", [&] { return firstOf (pages.maxQSliders); } },
        { "band-min-q", [&] { return firstOf (pages.minQSliders); } },
        { "q-link-master", [&] { return pages.qLinkCaption; } },
        { "q-readouts", [&] { return pages.currentQReadout; } },
        { "drive-fader", [&] { return firstOf (pages.driveFaders); } },
        { "drive-switch", [&] { return pages.drivePage == nullptr ? nullptr : findByName (*pages.drivePage, Globals::pDriveSatActvBtnArray[0]); } },
        { "browser-tree", [&] { return &browser.presetTree; } },
        { "browser-list", [&] { return &browser.presetList; } },
        { "browser-save", [&] { return &browser.saveButton; } },
        { "browser-save-as", [&] { return &browser.saveAsButton; } },
        { "browser-rename", [&] { return &browser.renameButton; } },
        { "browser-delete", [&] { return &browser.deleteButton; } },
        { "browser-new-folder", [&] { return &browser.newFolderButton; } },
        { "browser-close", [&] { return &browser.closeButton; } },
    };

    const auto found = controls.find (key);
    return found == controls.end() ? nullptr : found->second();
}

juce::Point<float> markerCentre (juce::Rectangle<float> control, EditorCallouts::Place place, float diameter)
{
    // For a control at (100, 50) sized 40 × 20 with a 15-pixel disc, left gives (91.5, 60), above
    // gives (120, 41.5) and corner gives (102.25, 52.25). The one-pixel gap is not scaled.
    const auto radius = diameter * 0.5f;

    switch (place)
    {
        case EditorCallouts::Place::corner: // pulled a little inside the control
            return control.getTopLeft() + juce::Point<float> (diameter * 0.15f, diameter * 0.15f);
        case EditorCallouts::Place::left:
            return { control.getX() - radius - 1.0f, control.getCentreY() };
        case EditorCallouts::Place::right:
            return { control.getRight() + radius + 1.0f, control.getCentreY() };
        case EditorCallouts::Place::above:
            return { control.getCentreX(), control.getY() - radius - 1.0f };
        case EditorCallouts::Place::below:
            return { control.getCentreX(), control.getBottom() + radius + 1.0f };
        case EditorCallouts::Place::centre:
            return control.getCentre();
    }

    // Reached only for a value outside the enumeration; that marker sits on the control's centre.
    return control.getCentre();
}

juce::String escapeHtml (const juce::String& text)
{
    // The ampersand is replaced first, so the entities added for the angle brackets are not
    // escaped a second time.
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;");
}
} // namespace

std::vector<EditorCallouts::Callout> EditorCallouts::read (const juce::File& tsv, juce::StringArray& problems)
{
    const std::map<juce::String, Place> places { { "corner", Place::corner },
                                                 { "left", Place::left },
                                                 { "right", Place::right },
                                                 { "above", Place::above },
                                                 { "below", Place::below },
                                                 { "centre", Place::centre } };
    std::vector<Callout> callouts;

    for (const auto& fields : TabSeparatedFile::readRows (tsv))
    {
        // A row with any field count other than five, or with a place word that is not in the map,
        // is reported with its fields rejoined by tabs and then skipped. Place words match only
        // exactly after trimming.
        const auto place = fields.size() == 5 ? places.find (fields[2].trim()) : places.end();

        if (place == places.end())
        {
            problems.add ("callouts: cannot read \"" + fields.joinIntoString ("\t") + "\"");
            continue;
        }

        // The fields are, in file order: picture, key, place, name, text. Each one is trimmed.
        callouts.push_back ({ fields[0].trim(), fields[1].trim(), place->second, fields[3].trim(), fields[4].trim() });
    }
    return callouts;
}

std::vector<EditorCallouts::Callout> EditorCallouts::forPicture (const std::vector<Callout>& all, const juce::String& picture)
{
    std::vector<Callout> chosen;
    // The match is exact. File order and duplicates are kept, and that order becomes the marker
    // numbers.
    for (const auto& c : all)
        if (c.picture == picture)
            chosen.push_back (c);
    return chosen;
}

juce::Rectangle<int> EditorCallouts::boundsOf (PluginEditor& editor, const juce::String& key)
{
    // A nullptr from an unknown key is caught by the loop below, which stops at the first null or
    // hidden ancestor.
    auto* c = componentFor (editor, key);

    // The tool paints the editor off screen, so "showing" means visible up to the editor itself.
    for (auto* shown = c; shown != &editor; shown = shown->getParentComponent())
        if (shown == nullptr || ! shown->isVisible())
            return {};

    // Reached only when every component from the control up to the editor is visible; the
    // control's local bounds are then converted into the editor's coordinates. A control outside
    // the editor's tree meets a null parent first and gives an empty rectangle.
    return editor.getLocalArea (c, c->getLocalBounds());
}

juce::Image EditorCallouts::draw (const juce::Image& picture, float scale, PluginEditor& editor,
                                  const std::vector<Callout>& callouts, juce::StringArray& problems)
{
    // The caller's picture stays unchanged; the markers are painted on a copy.
    auto numbered = picture.createCopy();
    juce::Graphics g (numbered);
    const auto diameter = markerDiameter * scale;
    const auto pictureArea = numbered.getBounds().toFloat();
    g.setFont (juce::Font (markerFontHeight * scale, juce::Font::bold));

    for (size_t i = 0; i < callouts.size(); ++i)
    {
        // Bounds come back in editor pixels, and multiplying them by scale puts them on the
        // picture. For example, at scale 2 a control at (100, 50) is marked near (200, 100) with a
        // 30-pixel disc.
        const auto bounds = boundsOf (editor, callouts[i].key);

        // A missing control is reported but keeps its index, so the remaining markers still match
        // their entries in html().
        if (bounds.isEmpty())
        {
            problems.add (callouts[i].picture + ": no visible control for \"" + callouts[i].key + "\"");
            continue;
        }

        // Never off the picture.
        const auto disc = juce::Rectangle<float> (diameter, diameter)
                              .withCentre (markerCentre (bounds.toFloat() * scale, callouts[i].place, diameter))
                              .constrainedWithin (pictureArea);

        // The edge colour is filled one design pixel (scale) wider first, then the fill covers all
        // of it but a thin ring.
        g.setColour (markerEdge);
        g.fillEllipse (disc.expanded (scale));
        g.setColour (markerFill);
        g.fillEllipse (disc);
        g.setColour (markerText);
        // The number is the callout's position plus one, the same rule html() uses.
        g.drawText (juce::String ((int) i + 1), disc, juce::Justification::centred, false);
    }

    return numbered;
}

juce::String EditorCallouts::html (const std::vector<Callout>& callouts)
{
    // Names are escaped, but the text is written as it stands, so the text column may carry markup
    // of its own.
    juce::String list ("<ol class=\"callouts\">\n");

    for (size_t i = 0; i < callouts.size(); ++i)
        list << "  <li><span class=\"callout-number\">" << (int) i + 1 << "</span><b>" << escapeHtml (callouts[i].name)
             << "</b>: " << callouts[i].text << "</li>\n";

    return list + "</ol>\n";
}
