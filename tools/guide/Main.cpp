// SkyloopGuideTool: what the user guide needs from the plug-in itself, produced at build time.
//
//   SkyloopGuideTool --out <folder> --notes <parameter-notes.tsv>
//       writes the editor pictures (with numbered copies for the callouts in callouts.tsv beside the
//       notes, and their lists), the signal-flow diagram, the parameter reference rows, the lists the
//       guide's check reads (parameter names, help-strip texts) and the desktop icon
//   SkyloopGuideTool --search-folders <LV2|VST3|Standalone> <module file>
//       prints the folders the editor's menu searches for a guide, in order, when the plug-in of that
//       format was loaded from that file (the install check compares them with an install)
//   SkyloopGuideTool --guides-folder
//       prints the folder where the editor's menu looks for the user guides (the documents folder
//       the plug-in resolves, SKYLOOP_DOCUMENTS_DIR respected)

#include "controls/HelpTexts.h"
#include "editor/UserGuideLocator.h"
#include "processor/PlatformPaths.h"
#include "processor/PluginProcessor.h"
#include "tools/guide/AppIcon.h"
#include "tools/guide/DrivePlots.h"
#include "tools/guide/EditorCallouts.h"
#include "tools/guide/EditorScreenshots.h"
#include "tools/guide/GuideFacts.h"
#include "tools/guide/LawPlots.h"
#include "tools/guide/Recipes.h"
#include "tools/guide/ScaleTable.h"
#include "tools/guide/ParameterReference.h"
#include "tools/guide/SignalFlowDiagram.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "SkyloopGuideTool: " << message << std::endl;
    return 1;
}

/** Points the plug-in's user data at a fresh temporary folder while the tool builds processors and
    editors, so that nothing lands in the user's documents; removed again on the way out. */
class TemporaryDocumentsFolder
{
public:
    TemporaryDocumentsFolder()
    {
        folder.createDirectory();
        setenv (PlatformPaths::documentsOverrideVariable, folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryDocumentsFolder()
    {
        unsetenv (PlatformPaths::documentsOverrideVariable);
        folder.deleteRecursively();
    }

private:
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("SkyloopGuideDocuments", {}, false);
};

int writeGuideMaterial (const juce::File& out, const juce::File& notes)
{
    if (! out.createDirectory())
        return fail ("cannot create " + out.getFullPathName());

    if (! notes.existsAsFile())
        return fail ("no notes file at " + notes.getFullPathName());

    TemporaryDocumentsFolder documents;

    const auto reference = ParameterReference::build (notes);
    out.getChildFile ("parameter-rows.html").replaceWithText (reference.rows, false, false, "\n");
    out.getChildFile ("parameter-names.txt").replaceWithText (reference.names.joinIntoString ("\n") + "\n", false, false, "\n");
    out.getChildFile ("parameter-notes-problems.txt").replaceWithText (reference.problems.joinIntoString ("\n"), false, false, "\n");

    juce::StringArray helpTexts;
    for (const auto* text : HelpTexts::tooltipTexts)
        if (juce::String::fromUTF8 (text).trim().isNotEmpty())
            helpTexts.add (juce::String::fromUTF8 (text));
    out.getChildFile ("help-texts.txt").replaceWithText (helpTexts.joinIntoString ("\n") + "\n", false, false, "\n");

    out.getChildFile ("eq-multi.svg").replaceWithText (LawPlots::eqMulti(), false, false, "\n");
    out.getChildFile ("drive-transfer.svg").replaceWithText (DrivePlots::transferCurves(), false, false, "\n");
    out.getChildFile ("drive-harmonics.svg").replaceWithText (DrivePlots::harmonics(), false, false, "\n");
    out.getChildFile ("q-gain.svg").replaceWithText (LawPlots::qAgainstGain(), false, false, "\n");
    out.getChildFile ("q-octave-rows.html").replaceWithText (LawPlots::qOctaveRows(), false, false, "\n");
    out.getChildFile ("scale-table.html").replaceWithText (ScaleTable::html(), false, false, "\n");
    out.getChildFile ("signal-flow.svg").replaceWithText (SignalFlowDiagram::svg(), false, false, "\n");

    {
        const auto iconFile = out.getChildFile ("app-icon.png");
        iconFile.deleteFile();
        juce::FileOutputStream stream (iconFile);
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (AppIcon::paint (256), stream))
            return fail ("could not write " + iconFile.getFullPathName());
    }

    const auto calloutsFile = notes.getSiblingFile ("callouts.tsv");
    juce::StringArray calloutProblems;
    const auto callouts = EditorCallouts::read (calloutsFile, calloutProblems);
    if (callouts.empty())
        calloutProblems.add ("no callouts in " + calloutsFile.getFullPathName());
    if (! calloutProblems.isEmpty())
        return fail (calloutProblems.joinIntoString ("; "));

    if (const auto failed = EditorScreenshots::writeAll (out, 1.5f, callouts); ! failed.isEmpty())
        return fail ("could not write " + failed.joinIntoString (", "));

    for (const auto* picture : { "eq-page", "drive-page", "preset-browser" })
        out.getChildFile (juce::String ("callouts-") + picture + ".html")
            .replaceWithText (EditorCallouts::html (EditorCallouts::forPicture (callouts, picture)), false, false, "\n");

    // The recipes: each one's settings on a real processor, its table and its picture.
    int numRecipes = 0;
    {
        juce::StringArray problems;
        const auto recipes = Recipes::read (notes.getSiblingFile ("recipes.tsv"), problems);
        out.getChildFile ("recipes.html").replaceWithText (Recipes::html (recipes, ParameterReference::units (notes), problems), false, false, "\n");
        if (recipes.empty())
            problems.add ("no recipes in " + notes.getSiblingFile ("recipes.tsv").getFullPathName());
        for (size_t i = 0; i < recipes.size(); ++i)
        {
            const auto file = out.getChildFile ("recipe-" + juce::String ((int) i + 1) + ".png");
            if (! EditorScreenshots::writeWithSettings (file, 1.0f, [&] (PluginProcessor& p) { Recipes::apply (recipes[i], p); }))
                problems.add ("could not write " + file.getFullPathName());
        }
        if (! problems.isEmpty())
            return fail ("recipes: " + problems.joinIntoString ("; "));
        numRecipes = (int) recipes.size();
    }

    // After the pictures: the window limits are measured against the screen they were made on.
    juce::String facts;
    for (const auto& [name, text] : GuideFacts::build())
        facts << name << "\t" << text << "\n";
    facts << "NUM_RECIPES_WORD\t" << GuideFacts::word (numRecipes).substring (0, 1).toUpperCase() << GuideFacts::word (numRecipes).substring (1)
          << "\n";
    out.getChildFile ("facts.tsv").replaceWithText (facts, false, false, "\n");

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // The same function the editor resolves its guide files with; needs no GUI.
    if (args.contains ("--guides-folder"))
    {
        std::cout << PlatformPaths::userGuidesFolder().getFullPathName() << std::endl;
        return 0;
    }

    if (const auto index = args.indexOf ("--search-folders"); index >= 0)
    {
        if (index + 2 >= args.size())
            return fail ("usage: SkyloopGuideTool --search-folders <LV2|VST3|Standalone> <module file>");

        const auto module = juce::File::getCurrentWorkingDirectory().getChildFile (args[index + 2]);
        for (const auto& folder : UserGuideLocator::searchFolders (PlatformPaths::userGuidesFolder(), module, args[index + 1]))
            std::cout << folder.getFullPathName() << std::endl;
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const auto outIndex = args.indexOf ("--out");
    const auto notesIndex = args.indexOf ("--notes");

    if (outIndex < 0 || outIndex + 1 >= args.size() || notesIndex < 0 || notesIndex + 1 >= args.size())
        return fail ("usage: SkyloopGuideTool --out <folder> --notes <file> | --guides-folder");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    return writeGuideMaterial (cwd.getChildFile (args[outIndex + 1]), cwd.getChildFile (args[notesIndex + 1]));
}
