#pragma once

#include <juce_graphics/juce_graphics.h>

/** The plug-in's embedded artwork, looked up by resource name. The names, sizes and frame layouts
    are listed in resources/ImageInventory.cpp: "<ClassName>_<EnumeratorName>" for the strips of a
    look-and-feel type ("ButtonLAF_PowerButton", "SliderLAF_MainKnob"), "<OwnerClass>_<Role>" for the
    others ("PluginGUI_Background", "IOMeter_BarStrip"). */
namespace Images
{
/** The embedded image of that name (cached after the first load), or an invalid image when the
    plug-in holds none by that name; callers draw nothing for an invalid image. Message thread. */
juce::Image get (const juce::String& resourceName);
} // namespace Images
