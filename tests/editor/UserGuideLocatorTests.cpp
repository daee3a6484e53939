/*
 * Checks how UserGuideLocator finds a user guide: searchFolders builds an ordered folder list (the
 * documents folder first, then folders derived from the loaded module's path for each wrapper),
 * fileName builds the guide's file name, and find returns the first regular file of that name
 * along the list.
 */
#include "../processor/ProcessorTestSupport.h"

#include "editor/UserGuideLocator.h"

using namespace skyloop::test;

TEST (UserGuideLocator, SearchesTheDocumentsFolderThenTheBundleOfEachFormat)
{
    const juce::File documentsGuides ("/home/u/Documents/Korvane Lumet/T226 Skyloop/User Guides");

    struct Case
    {
        const char* wrapper;
        const char* module;
        std::vector<const char*> bundleFolders;
    };

    // The expected folders show each wrapper's layout: for LV2 the bundle folder, for VST3
    // Contents/Resources, and for Standalone two folders, beside the executable and then
    // share/t226-skyloop one level up.
    const Case cases[] {
        { "LV2", "/usr/lib/lv2/T226 Skyloop.lv2/T226 Skyloop.so", { "/usr/lib/lv2/T226 Skyloop.lv2/User Guides" } },
        { "VST3", "/home/u/.vst3/T226 Skyloop.vst3/Contents/x86_64-linux/T226 Skyloop.so", { "/home/u/.vst3/T226 Skyloop.vst3/Contents/Resources/User Guides" } },
        { "Standalone", "/usr/bin/t226-skyloop", { "/usr/bin/User Guides", "/usr/share/t226-skyloop/User Guides" } },
        { "Standalone", "/src/build/T226Skyloop_artefacts/Release/Standalone/T226 Skyloop", { "/src/build/T226Skyloop_artefacts/Release/Standalone/User Guides", "/src/build/T226Skyloop_artefacts/Release/share/t226-skyloop/User Guides" } },
        { "LV2", "", {} }, // no module known: the documents folder alone
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.wrapper) + " " + c.module);
        juce::Array<juce::File> expected { documentsGuides };
        for (const auto* folder : c.bundleFolders)
            expected.add (juce::File (folder));

        // An empty module string stands for no known module and becomes a default juce::File.
        const auto module = juce::String (c.module).isEmpty() ? juce::File() : juce::File (c.module);
        EXPECT_EQ (UserGuideLocator::searchFolders (documentsGuides, module, c.wrapper), expected);
    }
}

TEST (UserGuideLocator, FindsTheFirstRegularFile)
{
    ScopedDocumentsFolder temp;
    const auto first = temp.get().getChildFile ("first");
    const auto second = temp.get().getChildFile ("second");
    const auto name = UserGuideLocator::fileName ("EN.pdf");
    ASSERT_EQ (name, "T226 Skyloop User Guide-EN.pdf");

    // Neither folder holds the guide yet, so find returns an empty juce::File.
    EXPECT_EQ (UserGuideLocator::find (name, { first, second }), juce::File());

    // A directory with the guide's name comes first in the order, but find passes over it to the
    // regular file in the second folder.
    ASSERT_TRUE (first.getChildFile (name).createDirectory()); // a folder of that name is skipped
    ASSERT_TRUE (second.getChildFile (name).create().wasOk());
    EXPECT_EQ (UserGuideLocator::find (name, { first, second }), second.getChildFile (name));

    // Once the first folder holds a regular file, it wins by search order.
    ASSERT_TRUE (first.getChildFile (name).deleteRecursively());
    ASSERT_TRUE (first.getChildFile (name).create().wasOk());
    EXPECT_EQ (UserGuideLocator::find (name, { first, second }), first.getChildFile (name));
}

TEST (UserGuideLocator, TheLoadedModuleIsARealFile)
{
    // In this test program the code is linked into the program itself.
    const auto module = UserGuideLocator::loadedModuleFile();
    EXPECT_TRUE (module.existsAsFile()) << module.getFullPathName();
    // The test executable itself is the module here, hence the name check.
    EXPECT_TRUE (module.getFileName().startsWith ("SkyloopTests")) << module.getFullPathName();
}
