#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The few places where this platform differs from the one the product was first made for: the
    names shown in the about box and the folders where presets, user guides and settings live.

    Every file location of the product is derived from documentsFolder(), and nothing else decides
    where user data goes. Setting the environment variable SKYLOOP_DOCUMENTS_DIR to a folder makes
    that folder stand in for the documents folder (and hold the settings folder too): the tests and
    the validation host run with it so that they never touch a real user's files.
*/
namespace PlatformPaths
{
/** Name of the environment variable that redirects all user data (see above). */
inline constexpr const char* documentsOverrideVariable = "SKYLOOP_DOCUMENTS_DIR";

/** The short name of a plug-in wrapper type: "Undefined", "VST", "VST3", "AU", "AUv3", "AAX",
    "Standalone", "Unity" or "LV2"; empty for any other value. */
juce::String wrapperTypeName (juce::AudioProcessor::WrapperType type);

/** "Mac OSX " followed by the version number on macOS; elsewhere JUCE's operating-system name. */
juce::String osDescription();

/** True inside the tools that JUCE's build runs on the freshly built plug-in to write its metadata
    (juce_lv2_helper): they construct the processor, which must then leave the user's files alone. */
bool isBuildHelperProcess();

/** The folder that holds the company folder: the shared documents folder on macOS, the user's
    documents folder on Linux (JUCE's shared folder there is /opt, which users cannot write), or the
    redirect of SKYLOOP_DOCUMENTS_DIR when that variable is set and not empty. */
juce::File documentsFolder();

/** The product's data root: "Korvane Lumet/T226 Skyloop" below documentsFolder(). */
juce::File dataRoot();

/** The presets root: "Presets" below dataRoot(). */
juce::File presetsFolder();

/** The user-guide folder: "User Guides" below dataRoot(). */
juce::File userGuidesFolder();

/** The company's settings folder (favourites file): ~/.config/Korvane Lumet on Linux, the user's
    Application Support/Korvane Lumet on macOS; under a redirect, "Settings/Korvane Lumet" below it. */
juce::File settingsFolder();
} // namespace PlatformPaths
