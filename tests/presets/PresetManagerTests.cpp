/*
 * Checks how PluginProcessor finds, creates, loads and updates the Default preset in a redirected
 * documents folder, and how the static PresetManager helpers list, read and replace preset files.
 * Each test gets a fresh ScopedDocumentsFolder. Where a test needs existing files it writes them
 * as StateBlob-encoded XML before it builds a processor, because building one is what creates the
 * folders and loads or writes the Default. Later tests call setDefaultPresetParam, which changes
 * entries in the Default file but not the live state.
 */
#include "../processor/ProcessorTestSupport.h"
#include "CaseName.h"

#include "presets/PresetManager.h"
#include "processor/StateBlob.h"

#include <filesystem>

using namespace skyloop::test;

namespace
{
// The one name that is the Default, with the exact case and directly in the presets folder; the
// tests below check that near matches are not treated as it.
const juce::String defaultName = "Default" + Globals::PresetExtention;

/** A state blob of this plug-in holding the given children. */
juce::MemoryBlock presetBlob (const juce::String& children)
{
    juce::MemoryBlock blob;
    // The root tag T226 is what the Default update accepts; a blob whose root is another tag is
    // refused further down.
    auto xml = juce::parseXML ("<T226>" + children + "</T226>");
    StateBlob::write (*xml, blob);
    return blob;
}

// Writes raw blob bytes. An ASSERT failure here leaves only this helper, not the calling test.
void writeFile (const juce::File& file, const juce::MemoryBlock& content)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));
}

// Decodes a file back to XML; the callers check the result for null before using it.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::File& file)
{
    const auto data = contentOf (file);
    return StateBlob::read (data.getData(), (int) data.getSize());
}

/** Every file below the folder, as paths relative to it, sorted. */
juce::StringArray treeOf (const juce::File& folder)
{
    juce::StringArray paths;
    // The listing is recursive, so a Default made in the wrong place or a stray temporary in a
    // subfolder would show up.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getRelativePathFrom (folder));
    // sort(false) is case-sensitive, which gives a fixed order to compare against.
    paths.sort (false);
    return paths;
}

class DefaultPreset : public testing::Test
{
protected:
    juce::File presets() const { return documents.presets(); }
    juce::File defaultFile() const { return presets().getChildFile (defaultName); }

    ScopedDocumentsFolder documents;
};
} // namespace

TEST_F (DefaultPreset, FirstStartCreatesTheFoldersAndADefaultFromTheDefaults)
{
    // The presets folder does not exist beforehand, so creating it is up to the constructor.
    ASSERT_FALSE (presets().exists());

    PluginProcessor processor;

    ASSERT_TRUE (defaultFile().existsAsFile());
    // The presets folder lands at a fixed path below the redirected documents folder.
    EXPECT_EQ (presets(), documents.get().getChildFile ("Korvane Lumet/T226 Skyloop/Presets"));

    const auto xml = xmlOf (defaultFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "T226");

    // Counts the PARAM children and gathers each EXTRA as id=value. It also checks the attribute
    // order, id first and then value.
    int params = 0;
    juce::StringArray extras;
    for (auto* child : xml->getChildIterator())
    {
        if (child->hasTagName ("PARAM"))
            ++params;
        else if (child->hasTagName ("EXTRA"))
        {
            EXPECT_EQ (child->getAttributeName (0), "id");
            EXPECT_EQ (child->getAttributeName (1), "value");
            extras.add (child->getStringAttribute ("id") + "=" + child->getStringAttribute ("value"));
        }
    }

    EXPECT_EQ (params, Globals::numParameters);
    // A fresh Default holds exactly four extras, in this order: name, width, height, version.
    ASSERT_EQ (extras.size(), 4);
    EXPECT_EQ (extras[0], Globals::pPresetName + "=Default");
    // startsWith accepts whatever follows the digits, such as a decimal part.
    EXPECT_TRUE (extras[1].startsWith (Globals::pWindowWidth + "=931"));
    EXPECT_TRUE (extras[2].startsWith (Globals::pWindowHeight + "=489"));
    EXPECT_EQ (extras[3], Globals::pVersion + "=" + Globals::ProductVersion); // as every save names it

    // The processor's state came from the file: the entries are there, as text, once each.
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Default");
    // The width is read back as a number, while the name is read back as text.
    EXPECT_EQ ((double) processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree), 931.0);
    // One child per parameter plus one per extra, so no entry is doubled.
    EXPECT_EQ (processor.apvts.state.getNumChildren(), Globals::numParameters + extras.size());
    EXPECT_EQ (processor.presetManager.presetsFolder, presets());
}

TEST_F (DefaultPreset, AnExistingDefaultIsLoadedAndLeftAsItIs)
{
    // Only one parameter and one extra are given; everything else must come from the defaults.
    const auto content = presetBlob (R"(<PARAM id="kx_t226_drive_sldr" value="42"/><EXTRA id="kx_t226_tooltip_btn" value="1"/>)");
    writeFile (defaultFile(), content);

    PluginProcessor processor;

    // The loaded value reaches both the parameter and the processing drive value.
    EXPECT_FLOAT_EQ (plainValue (processor, Globals::pDriveSldr), 42.0f);
    EXPECT_FLOAT_EQ (processor.mainProcessor.drive.get(), 42.0f);
    EXPECT_EQ ((int) processor.getEXTRAState (Globals::pTooltipBtn, Globals::pEXTRATree), 1);
    // Loading does not rewrite the file: its bytes are unchanged.
    EXPECT_EQ (contentOf (defaultFile()), content);
    // No other file appears in the presets tree.
    EXPECT_EQ (treeOf (presets()), juce::StringArray (defaultName));
}

namespace
{
// name labels the test instance, and relativePath is where the non-Default file goes below the
// presets folder.
struct NotTheDefault
{
    const char* name;
    juce::String relativePath;
};

class FilesThatAreNotTheDefault : public DefaultPreset, public testing::WithParamInterface<NotTheDefault>
{
};
} // namespace

/** Only "Default.T226Preset" directly in the presets folder is the Default preset; these are ordinary
    presets: a new Default is made beside them and they are neither loaded nor overwritten. */
TEST_P (FilesThatAreNotTheDefault, GetADefaultBesideThemAndStayUntouched)
{
    const auto other = presets().getChildFile (GetParam().relativePath);
    const auto content = presetBlob (R"(<PARAM id="kx_t226_drive_sldr" value="42"/>)");
    writeFile (other, content);

    PluginProcessor processor;

    // Drive is still 0, so the other file was not loaded.
    EXPECT_FLOAT_EQ (plainValue (processor, Globals::pDriveSldr), 0.0f);
    // A proper Default is made beside it.
    EXPECT_TRUE (defaultFile().existsAsFile());
    EXPECT_EQ (contentOf (other), content);

    // Updating the Default leaves the similarly named file untouched.
    processor.setDefaultPresetParam (2, Globals::pTooltipBtn, Globals::pEXTRATree);
    EXPECT_EQ (contentOf (other), content);
}

// Two case variants of the name and one copy in a subfolder, each of which must stay an ordinary
// preset.
INSTANTIATE_TEST_SUITE_P (OtherCaseAndSubFolder, FilesThatAreNotTheDefault,
                          testing::Values (NotTheDefault { "LowerCase", "default" + Globals::PresetExtention },
                                           NotTheDefault { "UpperCase", "DEFAULT" + Globals::PresetExtention },
                                           NotTheDefault { "InSubFolder", "Mixing/Default" + Globals::PresetExtention }),
                          CaseName());

TEST_F (DefaultPreset, AnEmptyDefaultCountsAsMissingAndIsRewritten)
{
    // An empty file in the Default's place.
    writeFile (defaultFile(), {});

    PluginProcessor processor;

    // The Default was rewritten with content and now loads under the name Default.
    EXPECT_GT (defaultFile().getSize(), 0);
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Default");
    EXPECT_EQ (treeOf (presets()), juce::StringArray (defaultName));
}

TEST_F (DefaultPreset, ADamagedDefaultIsNeitherLoadedNorReplaced)
{
    juce::MemoryBlock garbage;
    // 19 bytes, the length of the literal, which do not form a state blob.
    garbage.append ("not a preset at all", 19);
    writeFile (defaultFile(), garbage);

    PluginProcessor processor;

    // The damaged file is kept byte for byte, not replaced.
    EXPECT_EQ (contentOf (defaultFile()), garbage);
    // LinkMin keeps 0.1 because no state was loaded.
    EXPECT_FLOAT_EQ (plainValue (processor, Globals::pLinkMinSldr), 0.1f);
    // The preset name shows the text set for a tree that could not be read.
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Invalid Tree!!");
}

TEST_F (DefaultPreset, ADefaultThatCannotBeWrittenLeavesTheDefaults)
{
    // A folder in the Default preset's place: nothing can be written there.
    defaultFile().createDirectory();

    PluginProcessor processor;

    // The folder stays where it is and is not removed to make room.
    EXPECT_TRUE (defaultFile().isDirectory());
    EXPECT_FLOAT_EQ (plainValue (processor, Globals::pDriveSldr), 0.0f);
    // The only entry is the empty folder itself; nothing was written in it or beside it.
    EXPECT_EQ (treeOf (presets()), juce::StringArray (defaultName));
}

TEST_F (DefaultPreset, HiddenFilesAreSkippedNeverDeleted)
{
    // Two hidden files: a plain one, and one named like the Default after a leading dot.
    const auto hidden = presets().getChildFile (".x" + Globals::PresetExtention);
    const auto hiddenDefault = presets().getChildFile ("." + defaultName);
    writeFile (hidden, presetBlob ({}));
    writeFile (hiddenDefault, presetBlob (R"(<PARAM id="kx_t226_drive_sldr" value="42"/>)"));

    PluginProcessor processor;

    EXPECT_TRUE (hidden.existsAsFile());
    EXPECT_TRUE (hiddenDefault.existsAsFile());
    // Drive is 0, so the hidden Default-like file was not taken for the Default.
    EXPECT_FLOAT_EQ (plainValue (processor, Globals::pDriveSldr), 0.0f);

    // With an empty array passed in, only the Default comes back; the hidden file is skipped and
    // still exists.
    const auto listed = processor.presetManager.fillTheFileArray ({});
    EXPECT_EQ (listed, juce::Array<juce::File> (defaultFile()));
    EXPECT_TRUE (hidden.existsAsFile());

    processor.setDefaultPresetParam (2, Globals::pTooltipBtn, Globals::pEXTRATree);
    EXPECT_TRUE (hidden.existsAsFile());
}

TEST_F (DefaultPreset, ListingHoldsOnlyTopLevelPresetFiles)
{
    PluginProcessor processor;

    writeFile (presets().getChildFile ("Bright" + Globals::PresetExtention), presetBlob ({}));
    writeFile (presets().getChildFile ("Sub/Deep" + Globals::PresetExtention), presetBlob ({}));
    writeFile (presets().getChildFile ("notes.txt"), presetBlob ({}));
    // The extension is matched case-sensitively, so this lower-case one is left out.
    writeFile (presets().getChildFile ("wrongcase.t226preset"), presetBlob ({}));
    presets().getChildFile ("Folder" + Globals::PresetExtention).createDirectory();

    // The passed array holds a file that does not exist, and it does not appear in the result.
    auto listed = processor.presetManager.fillTheFileArray ({ presets().getChildFile ("stale") });
    juce::StringArray names;
    for (const auto& file : listed)
        names.add (file.getFileName());
    names.sort (false);

    // Only top-level regular files with the exact extension are listed; subfolders, other
    // extensions and directories are left out.
    EXPECT_EQ (names, juce::StringArray ("Bright" + Globals::PresetExtention, defaultName));

    // A missing folder lists nothing.
    presets().deleteRecursively();
    // A missing folder gives an empty list instead of an error.
    EXPECT_TRUE (processor.presetManager.fillTheFileArray ({}).isEmpty());
}

TEST_F (DefaultPreset, NothingIsWrittenOutsideTheRedirectedFolder)
{
    // Records whether the real documents folder already had this top folder, so the test only
    // checks that this did not change.
    const auto before = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Korvane Lumet").exists();

    {
        // The processor is destroyed inside this scope, so anything written during shutdown is
        // also covered by the checks below.
        PluginProcessor processor;
        processor.setDefaultPresetParam (2, Globals::pTooltipBtn, Globals::pEXTRATree);
        EXPECT_TRUE (processor.presetManager.presetsFolder.isAChildOf (documents.get()));
        EXPECT_TRUE (PlatformPaths::settingsFolder().isAChildOf (documents.get()));
        EXPECT_TRUE (PlatformPaths::userGuidesFolder().isAChildOf (documents.get()));
    }

    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Korvane Lumet").exists(), before);

    // Every entry below the redirected folder lies under the same top folder as the presets.
    for (const auto& path : treeOf (documents.get()))
        EXPECT_TRUE (path.startsWith ("Korvane Lumet")) << path;
}

TEST_F (DefaultPreset, AnAaxInstanceLeavesThePresetsToItsEditor)
{
    // Only instances built after this call get this wrapper type, so it is reset below to keep
    // later tests on the default type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);

    {
        PluginProcessor processor;
        EXPECT_EQ (processor.wrapperTypeName, "AAX");
        // For this wrapper type the preset manager is left without an apvts.
        EXPECT_EQ (processor.presetManager.apvts, nullptr);
    }

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // No presets folder is created.
    EXPECT_FALSE (presets().exists());
}

//==============================================================================
namespace
{
class DefaultPresetUpdate : public DefaultPreset
{
protected:
    /** The EXTRA children of the Default file as "id=value", in order. */
    juce::StringArray extrasOfDefault()
    {
        juce::StringArray extras;
        if (auto xml = xmlOf (defaultFile()))
            for (auto* child : xml->getChildIterator())
                if (child->hasTagName ("EXTRA"))
                    extras.add (child->getAttributeName (0) + ":" + child->getStringAttribute ("id") + "="
                                + child->getStringAttribute ("value"));
        return extras;
    }
};
} // namespace

TEST_F (DefaultPresetUpdate, AddsAMissingEntryOnceAndUpdatesExistingOnes)
{
    PluginProcessor processor;
    // A snapshot of the live state, used to prove that updating the Default does not change it.
    const auto liveState = stateOf (processor);

    // The missing key is appended after the four entries a fresh Default has.
    processor.setDefaultPresetParam (2, Globals::pTooltipBtn, Globals::pEXTRATree);
    auto extras = extrasOfDefault();
    ASSERT_EQ (extras.size(), 5);
    EXPECT_EQ (extras[4], "id:" + Globals::pTooltipBtn + "=2");

    // The double 2.0 is stored as the text 2.0, while the int values are stored as 2 and 1. The
    // existing entry is updated in place and the new one is appended.
    processor.setDefaultPresetParam (2.0, Globals::pIOMeterMode, Globals::pEXTRATree);
    processor.setDefaultPresetParam (1, Globals::pTooltipBtn, Globals::pEXTRATree);
    extras = extrasOfDefault();
    ASSERT_EQ (extras.size(), 6);
    EXPECT_EQ (extras[4], "id:" + Globals::pTooltipBtn + "=1");
    EXPECT_EQ (extras[5], "id:" + Globals::pIOMeterMode + "=2.0");

    // The live state is not touched.
    EXPECT_EQ (stateOf (processor), liveState);
}

TEST_F (DefaultPresetUpdate, EveryEntryWithTheKeyIsUpdatedAsTheLiveStateMatchesIt)
{
    // Four entries: one matches the key exactly, one has a lower-case tag, one has an upper-case
    // id, and one is width.
    writeFile (defaultFile(), presetBlob (R"(<EXTRA id="kx_t226_tooltip_btn" value="1"/><extra id="kx_t226_tooltip_btn" value="1"/>)"
                                          R"(<EXTRA id="KX_T226_TOOLTIP_BTN" value="1"/><EXTRA id="kx_t226_width" value="931.0"/>)"));
    PluginProcessor processor;

    processor.setDefaultPresetParam (2, Globals::pTooltipBtn, Globals::pEXTRATree);
    auto xml = xmlOf (defaultFile());
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 4);
    // Entries 1 and 2 are updated too, so tag and id are matched without regard to case. Width
    // keeps its value and no entry is added.
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("value"), "2");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("value"), "2");
    EXPECT_EQ (xml->getChildElement (2)->getStringAttribute ("value"), "2");
    EXPECT_EQ (xml->getChildElement (3)->getStringAttribute ("value"), "931.0");
}

TEST_F (DefaultPresetUpdate, AnEntryWrittenValueFirstIsFoundByItsId)
{
    // Help switched off in the Default preset, by a writer that puts "value" before "id".
    writeFile (defaultFile(), presetBlob (R"(<EXTRA value="1" id="kx_t226_tooltip_btn"/>)"));
    PluginProcessor processor;

    processor.setDefaultPresetParam (2, Globals::pTooltipBtn, Globals::pEXTRATree);
    const auto extras = extrasOfDefault();
    ASSERT_EQ (extras.size(), 1); // no second help-switch entry
    // The attribute order is kept, with value still first.
    EXPECT_EQ (extras[0], "value:" + Globals::pTooltipBtn + "=2");

    // The next instance starts with help switched on.
    PluginProcessor next;
    // The update reaches the live state of the next instance.
    EXPECT_EQ (next.getEXTRAState (Globals::pTooltipBtn, Globals::pEXTRATree).toString(), "2");
}

TEST_F (DefaultPresetUpdate, WritesNothingWithoutAUsableDefault)
{
    PluginProcessor processor;

    // The Default is removed after construction, and the update does not create it again.
    defaultFile().deleteFile();
    processor.setDefaultPresetParam (2, Globals::pTooltipBtn, Globals::pEXTRATree);
    EXPECT_TRUE (treeOf (presets()).isEmpty());

    // A valid blob whose root tag is not this plug-in's.
    const auto foreign = [] { juce::MemoryBlock b; StateBlob::write (*juce::parseXML ("<T227/>"), b); return b; }();
    writeFile (defaultFile(), foreign);
    processor.setDefaultPresetParam (2, Globals::pTooltipBtn, Globals::pEXTRATree);
    // The foreign Default is left unchanged.
    EXPECT_EQ (contentOf (defaultFile()), foreign);
}

//==============================================================================
TEST_F (DefaultPreset, ReplacingAFileIsAllOrNothing)
{
    // The nested folders a and b do not exist yet.
    const auto target = documents.get().getChildFile ("a/b/target" + Globals::PresetExtention);
    juce::MemoryBlock first, second;
    first.append ("first", 5);
    // 14 bytes, so the second write has a different size from the first.
    second.append ("second content", 14);

    ASSERT_TRUE (PresetManager::replaceFileContent (target, first)); // creates the folders
    ASSERT_TRUE (PresetManager::replaceFileContent (target, second));
    EXPECT_EQ (contentOf (target), second);
    // Only the target is in its folder; no temporary is left there.
    EXPECT_EQ (treeOf (target.getParentDirectory()), juce::StringArray ("target" + Globals::PresetExtention));

    // A target that cannot be replaced (a folder) fails and leaves no temporary file behind.
    const auto folderTarget = documents.get().getChildFile ("a/b/folder" + Globals::PresetExtention);
    folderTarget.createDirectory();
    EXPECT_FALSE (PresetManager::replaceFileContent (folderTarget, first));
    EXPECT_TRUE (folderTarget.isDirectory());

    // A parent that is a file fails too.
    EXPECT_FALSE (PresetManager::replaceFileContent (target.getChildFile ("inside"), first));
    // The failed attempt left the existing target intact.
    EXPECT_EQ (contentOf (target), second);

    juce::StringArray leftOvers;
    // A non-recursive listing of a/b shows the two entries made by the test and no leftover
    // temporaries.
    for (const auto& entry : juce::RangedDirectoryIterator (target.getParentDirectory(), false, "*", juce::File::findFilesAndDirectories))
        leftOvers.add (entry.getFile().getFileName());
    leftOvers.sort (false);
    EXPECT_EQ (leftOvers, juce::StringArray ("folder" + Globals::PresetExtention, "target" + Globals::PresetExtention));
}

TEST_F (DefaultPreset, OversizedFilesAreNotRead)
{
    const auto big = documents.get().getChildFile ("big" + Globals::PresetExtention);
    writeFile (big, presetBlob ({}));
    // One byte over the limit; std::filesystem sets the size without the file being written.
    std::filesystem::resize_file (big.getFullPathName().toStdString(), (std::uintmax_t) Globals::maxPresetFileBytes + 1);

    juce::MemoryBlock data;
    EXPECT_FALSE (PresetManager::readPresetFile (big, data));
    // The file is rejected by its size and data is left empty.
    EXPECT_EQ (data.getSize(), 0u);

    // Cutting the file to 100 bytes breaks the blob, yet the read succeeds, since readPresetFile
    // returns the bytes without decoding them.
    std::filesystem::resize_file (big.getFullPathName().toStdString(), 100);
    EXPECT_TRUE (PresetManager::readPresetFile (big, data));
    EXPECT_EQ (data.getSize(), 100u);
}
