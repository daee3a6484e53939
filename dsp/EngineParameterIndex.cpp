#include "dsp/EngineParameterIndex.h"

#include "processor/Globals.h"

#include <algorithm>
#include <functional>

namespace
{
const void* storageOf (const juce::String& id) noexcept { return id.getCharPointer().getAddress(); }
} // namespace

EngineParameterIndex::EngineParameterIndex()
{
    using namespace Globals;

    const auto add = [this] (const juce::String& id, Setting setting, int index = 0) {
        entries.push_back ({ storageOf (id), &id, { setting, index } });
    };

    const auto addList = [&add] (const StringList& list, Setting setting) {
        for (int i = 0; i < list.size(); ++i)
            add (list.getReference (i), setting, i);
    };

    add (pScaleBox, Setting::scale);
    add (pMainOutSldr, Setting::mainOut);
    add (pDriveSldr, Setting::drive);
    add (pBypassBtn, Setting::bypass);
    add (pPhaseBtn, Setting::polarity);
    add (pFlipEqBtn, Setting::flipEq);
    add (pVoiSldr, Setting::voicing);
    add (pVoiSatSldr, Setting::voicingSat);
    add (pEqSatSldr, Setting::eqSat);
    add (pLinkMinSldr, Setting::linkMin);
    add (pLinkMaxSldr, Setting::linkMax);
    add (pLinkGainSldr, Setting::linkGain);
    addList (pDriveSatSliderArray, Setting::driveSat);
    addList (pEqActvBtnArray, Setting::bandActive);
    add (pEqMultiSldr, Setting::eqMulti);
    add (pDriveMultiSldr, Setting::driveMulti);
    addList (pDriveSatActvBtnArray, Setting::driveActive);
    add (pMatrixMSDIBox, Setting::matrix);
    add (pMatrixMSDISoloBtn, Setting::matrixSolo);
    add (pInGainSldr, Setting::inGain);
    add (pOutGainSldr, Setting::outGain);
    addList (pMinQArray, Setting::minQ);
    addList (pMaxQArray, Setting::maxQ);
    addList (pEqGainArray, Setting::bandGain);
    addList (pLinkEqBtnArray, Setting::linkEq);

    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) {
        return std::less<const void*>() (a.storage, b.storage);
    });
}

std::optional<EngineParameterIndex::Target> EngineParameterIndex::find (const juce::String& id) const noexcept
{
    const auto storage = storageOf (id);
    const auto byStorage = std::lower_bound (entries.begin(), entries.end(), storage, [] (const Entry& e, const void* s) {
        return std::less<const void*>() (e.storage, s);
    });

    if (byStorage != entries.end() && byStorage->storage == storage)
        return byStorage->target;

    for (const auto& entry : entries)
        if (*entry.id == id)
            return entry.target;

    return std::nullopt;
}
