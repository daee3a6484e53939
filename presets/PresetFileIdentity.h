#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** Which file a name stood for when it was seen: device, inode, size and modification time of the
    name itself (a link as the link). Another instance that saved over the preset (a new inode), edited
    it in place (size or time) or renamed it away and saved a new one under its name gives a different
    identity, so the browser can ask before overwriting what it never showed. Plain data; any thread. */
struct PresetFileIdentity
{
    /** The identity of what the name stands for now; unknown (never equal to a known one) when it
        can't be read. */
    static PresetFileIdentity of (const juce::File& file);

    bool isKnown() const noexcept { return known; }
    bool operator== (const PresetFileIdentity& other) const noexcept;
    bool operator!= (const PresetFileIdentity& other) const noexcept { return ! operator== (other); }

    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    juce::int64 modifiedNs = 0;
};
