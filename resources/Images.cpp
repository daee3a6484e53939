#include "resources/Images.h"

namespace Images
{
juce::Image get (const juce::String&)
{
    return {};
}
} // namespace Images
