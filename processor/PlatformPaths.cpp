/*
 * Works out where user data lives and what names the about box shows. documentsFolder reads the
 * redirect variable on every call, so a change to it applies from the next call on. dataRoot,
 * presetsFolder and userGuidesFolder each build on documentsFolder. settingsFolder checks the same
 * redirect itself and, under it, nests the settings inside the redirected folder. No state is kept
 * between calls.
 */
#include "processor/PlatformPaths.h"

#include "processor/Globals.h"
#include "processor/Utf8Text.h"

#include <cstdlib>

namespace PlatformPaths
{
namespace
{
juce::File redirectedDocumentsFolder()
{
    const auto* value = std::getenv (documentsOverrideVariable);

    // A redirect that is not UTF-8 names no folder a String can hold: it counts as unset.
    if (value == nullptr || *value == 0 || ! Utf8Text::isWellFormed (value))
        return {};

    // getChildFile accepts absolute paths as they are and resolves relative ones against the
    // working folder, so a relative redirect cannot trip File's absolute-path check.
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (value));
}
} // namespace

juce::String wrapperTypeName (juce::AudioProcessor::WrapperType type)
{
    switch (type)
    {
        case juce::AudioProcessor::wrapperType_Undefined: return "Undefined";
        case juce::AudioProcessor::wrapperType_VST: return "VST";
        case juce::AudioProcessor::wrapperType_VST3: return "VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit: return "AU";
        case juce::AudioProcessor::wrapperType_AudioUnitv3: return "AUv3";
        case juce::AudioProcessor::wrapperType_AAX: return "AAX";
        case juce::AudioProcessor::wrapperType_Standalone: return "Standalone";
        case juce::AudioProcessor::wrapperType_Unity: return "Unity";
        case juce::AudioProcessor::wrapperType_LV2: return "LV2";
        // Wrapper types missing from this list give an empty name.
        default: return {};
    }
}

juce::String osDescription()
{
#if JUCE_MAC
    const auto name = juce::SystemStats::getOperatingSystemName(); // "Mac OSX 14.2.1"
    // For "Mac OSX 14.2.1", the text after the prefix is "14.2.1". The prefix is then put back,
    // giving "Mac OSX 14.2.1".
    return "Mac OSX " + name.fromFirstOccurrenceOf ("Mac OSX ", false, false).trim();
#else
    return juce::SystemStats::getOperatingSystemName();
#endif
}

bool isBuildHelperProcess()
{
    const auto name = juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileNameWithoutExtension();
    // The name is compared without its extension, so the helper matches on every platform whatever
    // its file suffix.
    return name == "juce_lv2_helper" || name == "juce_vst3_helper";
}

juce::File documentsFolder()
{
    // A default File means that no redirect is set.
    if (auto redirect = redirectedDocumentsFolder(); redirect != juce::File())
        return redirect;

#if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
#else
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
#endif
}

juce::File dataRoot()
{
    return documentsFolder().getChildFile (Globals::CompanyFolderName).getChildFile (Globals::PluginFolderName);
}

juce::File presetsFolder()
{
    return dataRoot().getChildFile ("Presets");
}

juce::File userGuidesFolder()
{
    return dataRoot().getChildFile ("User Guides");
}

juce::File settingsFolder()
{
    // Under a redirect, the settings stay inside the redirected folder too, so nothing is written
    // to the user's configuration folder.
    if (auto redirect = redirectedDocumentsFolder(); redirect != juce::File())
        return redirect.getChildFile ("Settings").getChildFile (Globals::CompanyFolderName);

#if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile (Globals::CompanyFolderName);
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory) // ~/.config
        .getChildFile (Globals::CompanyFolderName);
#endif
}
} // namespace PlatformPaths
