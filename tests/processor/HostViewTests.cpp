// What a host reads back from the processor after its own sets and after a restore.

#include "ProcessorTestSupport.h"

#include <set>

using namespace skyloop::test;

namespace
{
/** Records which parameters the processor announces to its host (as JUCE's wrappers listen). */
struct AnnouncedParameters : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indices.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::set<int> indices;
};

std::vector<float> valuesOf (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

void setEveryParameter (juce::AudioProcessor& processor, juce::Random& random)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
}
} // namespace

TEST (HostView, ASwitchHoldsExactlyOnOrOffWhateverValueTheHostSets)
{
    ScopedDocumentsFolder documents;
    PluginProcessor processor;

    for (const auto& id : { Globals::pPhaseBtn, Globals::pMatrixMSDISoloBtn, Globals::pInfoDump })
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr);

        // A host curve passing between the two states; 0.5 counts as on, as JUCE's switches read it.
        for (const auto& [set, expected] : { std::pair { 0.53f, 1.0f }, { 0.49f, 0.0f }, { 0.5f, 1.0f }, { 0.0001f, 0.0f }, { 0.9999f, 1.0f } })
        {
            SCOPED_TRACE (id + " set " + juce::String (set));
            parameter->setValueNotifyingHost (set);
            EXPECT_EQ (parameter->getValue(), expected);
            EXPECT_EQ ((float) processor.apvts.getRawParameterValue (id)->load(), expected);
        }
    }
}

TEST (HostView, ARestoreGivesBackWhatWasSavedWhateverWasSetMeanwhileAndAnnouncesEveryParameter)
{
    ScopedDocumentsFolder documents;
    PluginProcessor processor;
    juce::Random random (2294);

    for (auto round = 0; round < 4; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        setEveryParameter (processor, random);
        const auto savedValues = valuesOf (processor);
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);

        // Other values, many of them the same step as the saved ones (a switch at 0.53, then 0.68).
        setEveryParameter (processor, random);

        AnnouncedParameters announced;
        processor.addListener (&announced);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
        processor.removeListener (&announced);

        const auto restored = valuesOf (processor);

        // The state stores plain numbers as text: a skewed range may round in the last bit.
        for (size_t i = 0; i < restored.size(); ++i)
            EXPECT_NEAR (restored[i], savedValues[i], 1.0e-5f) << processor.getParameters()[(int) i]->getName (64);
        EXPECT_EQ ((int) announced.indices.size(), processor.getParameters().size())
            << "a host is told every value after a restore, also those the tree found unchanged";
    }
}
