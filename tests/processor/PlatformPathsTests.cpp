/*
 * Tests PlatformPaths: wrapper-type names, the operating-system text, and the folders it derives
 * from the documents folder, which ScopedDocumentsFolder redirects for the length of a test.
 */
#include "ProcessorTestSupport.h"

using namespace skyloop::test;

TEST (PlatformPaths, WrapperTypeNamesAsTheAboutBoxShowsThem)
{
    using AP = juce::AudioProcessor;
    // 15 is the largest value JUCE's wrapper type can hold (its enumerators need four bits) and
    // names no wrapper; a value beyond that would not be a valid value of the type at all.
    const std::pair<AP::WrapperType, const char*> cases[] {
        { AP::wrapperType_Undefined, "Undefined" },
        { AP::wrapperType_VST, "VST" },
        { AP::wrapperType_VST3, "VST3" },
        { AP::wrapperType_AudioUnit, "AU" },
        { AP::wrapperType_AudioUnitv3, "AUv3" },
        { AP::wrapperType_AAX, "AAX" },
        { AP::wrapperType_Standalone, "Standalone" },
        { AP::wrapperType_Unity, "Unity" },
        { AP::wrapperType_LV2, "LV2" },
        { (AP::WrapperType) 15, "" },
    };

    // Structured bindings take each wrapper type and its expected name; the int cast shows which
    // value failed.
    for (const auto& [type, name] : cases)
        EXPECT_EQ (PlatformPaths::wrapperTypeName (type), name) << (int) type;
}

TEST (PlatformPaths, OperatingSystemDescription)
{
#if JUCE_MAC
    // On macOS only the prefix is fixed, since the version that follows it varies.
    EXPECT_TRUE (PlatformPaths::osDescription().startsWith ("Mac OSX "));
#else
    EXPECT_EQ (PlatformPaths::osDescription(), juce::SystemStats::getOperatingSystemName());
#endif
}

TEST (PlatformPaths, EveryFolderFollowsTheRedirect)
{
    ScopedDocumentsFolder documents;
    const auto& root = documents.get();

    // Every folder must sit under the redirected root: the data root two named levels down, then
    // presets and user guides below it.
    EXPECT_EQ (PlatformPaths::documentsFolder(), root);
    EXPECT_EQ (PlatformPaths::dataRoot(), root.getChildFile ("Korvane Lumet").getChildFile ("T226 Skyloop"));
    EXPECT_EQ (PlatformPaths::presetsFolder(), PlatformPaths::dataRoot().getChildFile ("Presets"));
    EXPECT_EQ (PlatformPaths::userGuidesFolder(), PlatformPaths::dataRoot().getChildFile ("User Guides"));
    // The settings folder must also fall under the redirect, so tests never write to the real user
    // folders.
    EXPECT_TRUE (PlatformPaths::settingsFolder().isAChildOf (root));
    EXPECT_EQ (PlatformPaths::settingsFolder().getFileName(), "Korvane Lumet");
    EXPECT_FALSE (PlatformPaths::isBuildHelperProcess());
}

TEST (PlatformPaths, RelativeRedirectResolvesAgainstTheWorkingFolder)
{
    ScopedDocumentsFolder documents; // restores the redirect afterwards
    // ScopedDocumentsFolder puts the earlier value back, so overwriting the variable does not leak
    // into later tests; the relative path is resolved against the working folder.
    setenv (PlatformPaths::documentsOverrideVariable, "relative/docs", 1);

    EXPECT_EQ (PlatformPaths::documentsFolder(), juce::File::getCurrentWorkingDirectory().getChildFile ("relative/docs"));
}
