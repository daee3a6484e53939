/*
 * Checks that the preset browser's list, folder tree, name box and save-as name editor draw a name
 * in Greek, Cyrillic, Japanese and Arabic as real glyphs. Each view is rendered twice, once for
 * the real name and once for a copy whose unsupported characters are swapped for a code point no
 * face covers, and the two renders must differ. Identical pixels would mean the real name also
 * fell back to boxes.
 */
#include "BrowserTestSupport.h"

#include "resources/EmbeddedFont.h"
#include "tests/TestSnapshot.h"

using namespace skyloop::test;

namespace
{
using BrowserNonLatinNames = BrowserFixture;

juce::String realName() { return juce::String (juce::CharPointer_UTF8 ("Ωμέγα Пресет 日本語 عربي")); }

/** The same name with every character of the scripts the embedded face lacks replaced by one no face
    has: what the browser drew for the real name while it had no fallback. */
juce::String boxedName()
{
    juce::String boxed;
    const auto name = realName();

    // Code points below 0x0600 are kept and all others replaced, so the Greek and Cyrillic letters
    // and the spaces stay while each Japanese and Arabic letter becomes one box: "日本語" turns into
    // three replacements.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        boxed += juce::String::charToString (*p < 0x0600 ? *p : static_cast<juce::juce_wchar> (0x10FFFD));

    return boxed;
}

const auto samePixels = TestSnapshot::samePixels;

/** The folder's tree item as the tree paints it, on a row wide enough for the whole name. */
juce::Image drawnTreeItem (MTreeViewItem* root, const juce::File& folder)
{
    juce::Image image (juce::Image::ARGB, 320, 20, true);
    auto* item = MPresetManager::findItemForDir (root, folder);
    EXPECT_NE (item, nullptr);

    // When the folder has no item, the EXPECT above fails and the image is returned fully
    // transparent, as it was cleared when created.
    if (item != nullptr)
    {
        juce::Graphics g (image);
        item->paintItem (g, image.getWidth(), image.getHeight());
    }

    return image;
}

TEST_F (BrowserNonLatinNames, TheListTheTreeTheNameBoxAndTheSaveBoxDrawGlyphsNotBoxes)
{
    const EmbeddedFont font; // as the editor holds it

    struct Views
    {
        juce::Image list, tree, nameBox, saveBox;
    };

    const auto draw = [this] (const juce::String& name) {
        const auto folder = presets().getChildFile (name);
        EXPECT_TRUE (folder.createDirectory());
        const auto preset = writePreset (name);
        browser->rebuildTree (folder);
        showFolder (presets());
        browser->presetList.updateContent();
        browser->presetNameBox.setButtonText (name);
        browser->saveAsPanel.setBounds (browser->getLocalBounds());
        browser->saveAsPanel.nameEditor.setText (name, false);

        Views views { browser->presetList.createComponentSnapshot (browser->presetList.getLocalBounds()),
                      drawnTreeItem (browser->superRoot, folder),
                      browser->presetNameBox.createComponentSnapshot (browser->presetNameBox.getLocalBounds()),
                      browser->saveAsPanel.nameEditor.createComponentSnapshot (browser->saveAsPanel.nameEditor.getLocalBounds()) };

        // The preset and its folder are both removed, so the second draw, for the boxed name,
        // finds only its own folder and preset.
        EXPECT_TRUE (preset.deleteFile());
        EXPECT_TRUE (folder.deleteRecursively());
        return views;
    };

    const auto real = draw (realName());
    const auto boxed = draw (boxedName());
    TestSnapshot::write (real.list, "BrowserNonLatinNames-list.png");
    TestSnapshot::write (real.tree, "BrowserNonLatinNames-tree.png");

    EXPECT_FALSE (samePixels (real.list, boxed.list)) << "the list draws the name as boxes";
    EXPECT_FALSE (samePixels (real.tree, boxed.tree)) << "the tree draws the folder's name as boxes";
    EXPECT_FALSE (samePixels (real.nameBox, boxed.nameBox)) << "the name box draws the name as boxes";
    EXPECT_FALSE (samePixels (real.saveBox, boxed.saveBox)) << "the save box draws the name as boxes";
}
} // namespace
