#include "dsp/SubProcessor.h"

SubProcessor::ControlEnableFlags::ControlEnableFlags() noexcept
{
    for (auto& flag : controls)
        flag.store (1);
    for (auto& flag : minQ)
        flag.store (1);
    for (auto& flag : bandGain)
        flag.store (1);
}

SubProcessor::SubProcessor (stk::Stk& sharedContext, Globals::ProcessorIDs id)
    : processorId (id), voicingStage (sharedContext), flowPath (sharedContext), context (sharedContext)
{
    static const float defaultMinQ[] { 0.24f, 0.388f, 0.24f, 0.388f, 0.24f, 0.21f, 0.19f, 0.19f, 0.19f, 0.19f };
    static const float defaultMaxQ[] { 0.71f, 1.2373f, 0.71f, 1.2373f, 0.71f, 0.71f, 0.57f, 0.52f, 0.27f, 0.21f };

    for (size_t band = 0; band < (size_t) Globals::numBands; ++band)
    {
        bandActive[band] = 1.0f;
        minQ[band] = defaultMinQ[band];
        maxQ[band] = defaultMaxQ[band];
        actualQ[band] = 0.707f;
    }

    for (auto& active : driveActive)
        active = 1.0f;

    for (int band = 0; band < Globals::numBands; ++band)
    {
        bandFilterA[(size_t) band] = std::make_unique<MSIIR> (MSIIR::peak, band);
        bandFilterB[(size_t) band] = std::make_unique<MSIIR> (MSIIR::peak, band);
    }

    mainOutGain = std::make_unique<MasterGain>();
    inputTrim = std::make_unique<MasterGain>();
    outputTrim = std::make_unique<MasterGain>();

    for (auto& saturator : driveSaturators)
        saturator = std::make_unique<R_515> (sharedContext);

    for (auto& delay : latencyDelays)
        delay = std::make_unique<MDelayLine2>();

    oversampler = std::make_unique<juce::dsp::Oversampling<double>> (
        2, 1, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
    oversampler->reset();

    millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };
}

SubProcessor::~SubProcessor() = default;

void SubProcessor::prepareToPlay (juce::dsp::ProcessSpec newSpec)
{
    spec = newSpec;
    const auto channels = static_cast<int> (spec.numChannels);
    const auto blockSize = static_cast<int> (spec.maximumBlockSize);
    workBuffer.setSize (channels, blockSize);
    flowBuffer.setSize (channels, blockSize);
    preparedChannels = channels;
    preparedBlockSize = blockSize;

    // TODO: full preparation of every block.
    latencySamples = 0;
}

void SubProcessor::process (juce::AudioBuffer<double>& buffer)
{
    juce::ignoreUnused (buffer);
}

void SubProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    juce::ignoreUnused (parameterID, newValue);
}

void SubProcessor::prepareIIRFilters (juce::dsp::ProcessSpec bandSpec, std::unique_ptr<MSIIR>& a,
                                      std::unique_ptr<MSIIR>& b)
{
    a->prepare (bandSpec);
    b->prepare (bandSpec);
    actualQ[(size_t) a->index] = a->q[0];
}

void SubProcessor::updateBandGain (std::unique_ptr<MSIIR>&, std::unique_ptr<MSIIR>&, juce::Atomic<float>, float,
                                   float, bool)
{
}

int SubProcessor::findControlFlag (const juce::String&) { return -1; }

const juce::String& SubProcessor::controlFlagParameter (int) { return Globals::pDriveSldr; }

std::array<float, Globals::numDrives> SubProcessor::computeDriveVolumes (float, float,
                                                                         const std::array<float, Globals::numDrives>&)
{
    return {};
}

float SubProcessor::mapVoicing (float v) const noexcept { return v; }

float SubProcessor::bandLinearGain (float, float, bool, bool) noexcept { return 1.0f; }

float SubProcessor::bandQ (float, float, float) noexcept { return 0.707f; }

double SubProcessor::dbToGain (float v) noexcept
{
    return v > -100.0f ? static_cast<double> (std::pow (10.0f, 0.05f * v)) : 0.0;
}

void SubProcessor::applyPendingChanges() noexcept {}
void SubProcessor::applyDriveVolumes() noexcept {}
void SubProcessor::applyVoicingAndFlow() noexcept {}
void SubProcessor::applyScale() noexcept {}
void SubProcessor::runBandUpdates() noexcept {}
void SubProcessor::processDriveBank (juce::AudioBuffer<double>&, int) noexcept {}
void SubProcessor::processVoicing (juce::AudioBuffer<double>&, int) noexcept {}
void SubProcessor::processBands (juce::AudioBuffer<double>&, int) noexcept {}
void SubProcessor::processFlow (int) noexcept {}
void SubProcessor::resetAfterNonFiniteInput() noexcept {}
