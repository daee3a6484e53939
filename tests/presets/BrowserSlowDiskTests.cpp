#include "BrowserTestSupport.h"
#include "PresetFileTestSupport.h"
#include "ScopedFaultFs.h"

using namespace skyloop::test;

namespace
{
/** The presets root on the FUSE test disk (tools/faultfs), which counts what it is asked: on a
    network disk each look at a file and each folder read is a round trip. The browser is made
    once the disk is mounted. */
class BrowserOnACountingDisk : public BrowserFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_FAULTFS (disk);
        browser.reset();
        makeBrowser();
    }

    void TearDown() override { browser.reset(); }

    /** Writes the current state as a preset straight into the disk's backing folder (nothing counted). */
    juce::File writeBehind (const juce::String& relativeName)
    {
        const auto behind = disk.backing().getChildFile (relativeName + Globals::PresetExtention);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        behind.getParentDirectory().createDirectory();
        EXPECT_TRUE (behind.replaceWithData (state.getData(), state.getSize()));
        return presets().getChildFile (relativeName + Globals::PresetExtention);
    }

    MTreeViewItem* childItem (juce::TreeViewItem& parent, const juce::String& name) const
    {
        for (int i = 0; i < parent.getNumSubItems(); ++i)
            if (auto* sub = dynamic_cast<MTreeViewItem*> (parent.getSubItem (i)); sub != nullptr && sub->folder.getFileName() == name)
                return sub;

        return nullptr;
    }

    ScopedFaultFs disk { documents.get().getChildFile ("disk"), {}, presets() };
};
} // namespace

TEST_F (BrowserOnACountingDisk, AFolderIsListedAndDrawnFromItsFolderReadWithoutALookAtEachPreset)
{
    constexpr int presetCount = 300;

    for (int i = 0; i < presetCount; ++i)
        writeBehind ("Many/Preset " + juce::String (i));

    const auto before = disk.getattrs();
    showFolder (presets().getChildFile ("Many"));
    const auto shown = browser->presetList.createComponentSnapshot (browser->presetList.getLocalBounds());

    ASSERT_EQ (browser->listModel.getNumRows(), presetCount);
    EXPECT_TRUE (browser->listModel.isRowAvailable (0));
    // A few looks at the folder and the root; none per preset.
    EXPECT_LT (disk.getattrs() - before, 40);
}

TEST_F (BrowserOnACountingDisk, OpeningAtADeepPresetReadsOnlyItsFolderAndTheTreeFollowsTurnByTurn)
{
    // A preset three folders deep, with two other folders beside each folder on its way.
    const auto deep = writeBehind ("Pads/Warm/Soft/Deep");

    for (const auto* folder : { "Other", "Pads/Other", "Pads/Warm/Other", "More", "Pads/More", "Pads/Warm/More" })
        disk.backing().getChildFile (folder).createDirectory();

    browser->loadPresetIntoProcessor (deep);

    // A new editor's browser opens at it: its own folder is read for the list, none for the tree.
    browser.reset();
    makeBrowser();
    const auto before = disk.folderReads();
    browser->presetNameBox.onClick();

    EXPECT_EQ (disk.folderReads() - before, 1);
    ASSERT_TRUE (browser->isOpen());
    EXPECT_EQ (browser->selectedPreset(), deep);
    auto* selected = dynamic_cast<MTreeViewItem*> (browser->presetTree.getSelectedItem (0));
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (selected->folder, deep.getParentDirectory());

    // The folders on the way fill in as their rows are drawn, one folder a turn, keeping the way.
    const auto wayListed = [this] {
        browser->presetTree.createComponentSnapshot (browser->presetTree.getLocalBounds());
        auto* pads = childItem (*browser->presetsRootItem, "Pads");
        auto* warm = pads != nullptr ? childItem (*pads, "Warm") : nullptr;
        return pads != nullptr && warm != nullptr && browser->presetsRootItem->getNumSubItems() == 3
               && pads->getNumSubItems() == 3 && warm->getNumSubItems() == 3;
    };
    EXPECT_TRUE (pumpMessagesUntil (wayListed));

    auto* soft = MPresetManager::findItemForDir (browser->superRoot, deep.getParentDirectory());
    ASSERT_NE (soft, nullptr);
    EXPECT_TRUE (soft->isSelected());
    EXPECT_EQ (browser->selectedPreset(), deep);
    EXPECT_TRUE (messages.empty()) << lastMessage();
}
