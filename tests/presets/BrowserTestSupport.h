#pragma once

#include "../controls/ControlTestSupport.h"
#include "../processor/ProcessorTestSupport.h"

#include "presets/FavoritesTreeItem.h"
#include "presets/MPresetManager.h"
#include "presets/SuperRootItem.h"
#include "presets/MTreeViewItem.h"
#include "presets/PresetManager.h"
#include "processor/Globals.h"
#include "processor/StateBlob.h"

#include "HangGuard.h"

#include <utility>
#include <vector>

namespace skyloop::test
{
/** The name of the running test, "Suite.Test". */
inline std::string currentTestName()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return info == nullptr ? std::string ("a test") : std::string (info->test_suite_name()) + "." + info->name();
}

/** A browser on a headless window over a processor whose presets live in a fresh temporary folder.
    Message boxes are captured instead of shown, the trash is a folder of the test's own (trash())
    and the save chooser answers with chooserAnswer. A test that runs for minutes (a listing that
    follows link loops) ends the run at once instead of waiting for CTest. */
class BrowserFixture : public testing::Test
{
protected:
    /** Far above any honest browser test, sanitizer runs included. */
    static constexpr std::chrono::seconds hangLimit { 120 };
    HangGuard hangGuard { currentTestName(), hangLimit };

    BrowserFixture()
    {
        processor = std::make_unique<PluginProcessor>();
        window = std::make_unique<TestWindow> (juce::Rectangle<int> { 0, 0, 466, 245 });
        makeBrowser();
    }

    ~BrowserFixture() override
    {
        browser.reset();
        window.reset();
        processor.reset();
    }

    void makeBrowser()
    {
        browser = std::make_unique<MPresetManager> (*processor);
        browser->messageBox = [this] (const juce::String& t, const juce::String& m) { messages.push_back ({ t, m }); };
        browser->moveToTrash = [this] (const juce::File& f) { return PresetTrash (trash()).moveToTrash (f); };
        browser->launchSaveChooser = [this] (const juce::File&, std::function<void (const juce::File&)> done) { done (chooserAnswer); };
        window->addAndMakeVisible (*browser);
        browser->setBounds (0, 0, 466, 245);
    }

    juce::File presets() const { return documents.presets(); }
    /** The home trash the browser's deletes go to. */
    juce::File trash() const { return documents.get().getChildFile ("Trash"); }

    /** Writes the processor's current state as a preset file; returns the file. */
    juce::File writePreset (const juce::String& relativeName)
    {
        const auto file = presets().getChildFile (relativeName + Globals::PresetExtention);
        juce::MemoryBlock data;
        processor->getStateInformation (data);
        EXPECT_TRUE (PresetManager::replaceFileContent (file, data));
        return file;
    }

    /** What the tests that follow the current preset move: P in the root, Q in the folder A, and the
        empty folder Dest they go into. */
    struct PresetsToMove
    {
        juce::File p, q, dest;
    };

    PresetsToMove writePresetsToMove()
    {
        PresetsToMove written { writePreset ("P"), writePreset ("A/Q"), presets().getChildFile ("Dest") };
        written.dest.createDirectory();
        return written;
    }

    juce::AudioParameterFloat& gainParam() const
    {
        return *dynamic_cast<juce::AudioParameterFloat*> (processor->apvts.getParameter (Globals::pEqGainArray[0]));
    }

    /** Sets the first band's gain in dB as a host would (the edit a preset save keeps). */
    void setGain (float gainDb) { gainParam().setValueNotifyingHost (gainParam().convertTo0to1 (gainDb)); }

    juce::String storedName() const
    {
        return processor->getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
    }

    /** Shows a folder in the list as a click on its tree row would. */
    void showFolder (const juce::File& folder)
    {
        browser->folderSelectedHandler (folder);
    }

    void selectRow (const juce::File& file)
    {
        const auto row = browser->listModel.indexOfFile (file);
        ASSERT_GE (row, 0) << file.getFullPathName();
        browser->presetList.selectRow (row);
    }

    /** Clicks a button and lets what the click starts (a question, a move) happen. */
    static void click (juce::Button& button)
    {
        button.triggerClick();
        skyloop::test::pumpMessages();
    }

    /** Shows the file's folder in the list and selects the file's row, as two clicks would. */
    void showAndSelect (const juce::File& file)
    {
        showFolder (file.getParentDirectory());
        selectRow (file);
    }

    /** The tree row of a folder, in a freshly rebuilt tree. */
    MTreeViewItem& itemFor (const juce::File& folder)
    {
        browser->rebuildTree ({});
        auto* item = MPresetManager::findItemForDir (browser->superRoot, folder);
        EXPECT_NE (item, nullptr) << folder.getFullPathName();
        return *item;
    }

    juce::String lastMessage() const { return messages.empty() ? juce::String() : messages.back().second; }

    ScopedDocumentsFolder documents;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<MPresetManager> browser;
    std::vector<std::pair<juce::String, juce::String>> messages;
    juce::File chooserAnswer;
};
//==============================================================================
// What the tree's own drags carry: a folder, or a list of files.

inline juce::var dirDrag (const juce::File& folder)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("kind", "dir");
    o->setProperty ("path", folder.getFullPathName());
    return juce::var (o);
}

inline juce::var filesDrag (const juce::File& file)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("kind", "files");
    o->setProperty ("paths", juce::Array<juce::var> { file.getFullPathName() });
    return juce::var (o);
}

inline juce::DragAndDropTarget::SourceDetails detailsOf (const juce::var& description)
{
    return { description, nullptr, {} };
}

} // namespace skyloop::test
