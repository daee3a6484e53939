#pragma once

#include "../controls/ControlTestSupport.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace skyloop::test
{
/** A headless window whose peer records every area it is asked to repaint (in the window's
    coordinates): tests count the repaints that ticks ask for. */
class RepaintRecordingWindow : public juce::Component
{
public:
    struct Peer : public HeadlessPeer
    {
        using HeadlessPeer::HeadlessPeer;
        void repaint (const juce::Rectangle<int>& area) override { areas.push_back (area); }
        std::vector<juce::Rectangle<int>> areas;
    };

    explicit RepaintRecordingWindow (juce::Rectangle<int> bounds = { 0, 0, 200, 300 })
    {
        ensureHeadlessDisplay();
        setBounds (bounds);
        addToDesktop (0);
        setVisible (true);
    }

    ~RepaintRecordingWindow() override { removeFromDesktop(); }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }

    /** How many recorded repaints touched the area since the last call (or since forget()). */
    int repaintsOf (juce::Rectangle<int> area)
    {
        auto& areas = static_cast<Peer*> (getPeer())->areas;
        const auto n = std::count_if (areas.begin(), areas.end(), [area] (auto a) { return a.intersects (area); });
        areas.clear();
        return (int) n;
    }

    /** Every area recorded since the last call, and forgets them. */
    std::vector<juce::Rectangle<int>> takeRepaints() { return std::exchange (static_cast<Peer*> (getPeer())->areas, {}); }
};
} // namespace skyloop::test
