/*
 * Finds, reads and writes the EXTRA entries in both the ValueTree and XML forms, and decodes
 * settings stored as state + 1. Every write passes the value through storable() first, so both
 * forms store the same text for a non-finite number or an overlong preset name. write() tries
 * update() and appends only when no entry matched. read() takes the first match and gives
 * missingEntryText otherwise. The boolean decoders both go through storedStateMinusOne().
 */
#include "processor/ExtraSettings.h"

#include "processor/StateBlob.h"

#include <cmath>

namespace
{
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

/** The value as it is stored under the key. JUCE compares a new property with the old one through
    its text, which a number that is not finite does not have (undefined behaviour): such a number
    is stored as text, which every reader already takes for "not a number". */
juce::var storable (const juce::var& value, const juce::String& key)
{
    // A preset name longer than any path JUCE can open would only make the state outgrow what its
    // reader takes; it is stored empty (no current preset) rather than cut to another file's name.
    if (key.equalsIgnoreCase (Globals::pPresetName) && value.toString().length() > StateBlob::maxPresetNameCharacters)
        return juce::String();

    // Only a double can be non-finite. Ints, booleans, strings and void vars pass through
    // unchanged.
    if (! value.isDouble())
        return value;

    const auto number = static_cast<double> (value);

    if (std::isfinite (number))
        return value;

    // NaN gives "nan", +infinity gives "inf" and -infinity gives "-inf".
    return juce::String (std::isnan (number) ? "nan" : (number > 0.0 ? "inf" : "-inf"));
}
} // namespace

const juce::String ExtraSettings::missingEntryText { "Invalid Tree!!" };

bool ExtraSettings::isEntry (const juce::ValueTree& child, const juce::String& key, const juce::String& tag)
{
    // The empty-tag test comes first, so an empty tag matches no child whatever the key. For
    // example, with tag "EXTRA", a child of type "extra" whose id differs from the key only in
    // case still matches.
    return tag.isNotEmpty()
           && child.getType().toString().equalsIgnoreCase (tag)
           && child.getProperty (idProperty).toString().equalsIgnoreCase (key);
}

bool ExtraSettings::isEntry (const juce::XmlElement& child, const juce::String& key, const juce::String& tag)
{
    return tag.isNotEmpty()
           && child.getTagName().equalsIgnoreCase (tag)
           && child.getStringAttribute (idProperty).equalsIgnoreCase (key);
}

bool ExtraSettings::hasEntries (const juce::ValueTree& state, const juce::String& tag)
{
    // The key is not looked at: any child of the tag's type counts.
    for (const auto& child : state)
        if (tag.isNotEmpty() && child.getType().toString().equalsIgnoreCase (tag))
            return true;

    return false;
}

//==============================================================================
juce::var ExtraSettings::read (const juce::ValueTree& state, const juce::String& key, const juce::String& tag)
{
    // Only the first match is read. A later duplicate holds the same value, because update()
    // writes every match.
    for (const auto& child : state)
        if (isEntry (child, key, tag))
            return child.getProperty (valueProperty);

    return missingEntryText;
}

juce::var ExtraSettings::read (const juce::XmlElement& state, const juce::String& key, const juce::String& tag)
{
    // XML attributes are text, so a number written earlier reads back as its text. An entry
    // without a "value" attribute reads as a void var, not as the missing text.
    for (const auto* child : state.getChildIterator())
        if (isEntry (*child, key, tag))
            return child->hasAttribute (valueProperty) ? juce::var (child->getStringAttribute (valueProperty))
                                                       : juce::var();

    return missingEntryText;
}

bool ExtraSettings::update (juce::ValueTree& state, const juce::var& value, const juce::String& key,
                            const juce::String& tag, juce::UndoManager* undoManager)
{
    const auto stored = storable (value, key);
    auto matched = false;

    // The loop does not stop at the first match: every duplicate entry gets the value, which keeps
    // read()'s first match current.
    for (auto child : state)
    {
        if (isEntry (child, key, tag))
        {
            child.setProperty (valueProperty, stored, undoManager);
            matched = true;
        }
    }

    return matched;
}

bool ExtraSettings::update (juce::XmlElement& state, const juce::var& value, const juce::String& key,
                            const juce::String& tag)
{
    // Converted to text once, before the loop, since XML attributes hold only text.
    const auto stored = storable (value, key).toString();
    auto matched = false;

    for (auto* child : state.getChildIterator())
    {
        if (isEntry (*child, key, tag))
        {
            child->setAttribute (valueProperty, stored);
            matched = true;
        }
    }

    return matched;
}

void ExtraSettings::append (juce::ValueTree& state, const juce::var& value, const juce::String& key,
                            const juce::String& tag, juce::UndoManager* undoManager)
{
    // An empty tag appends nothing, in keeping with isEntry(), which never matches it.
    if (tag.isEmpty())
        return;

    juce::ValueTree child (tag);
    child.setProperty (idProperty, key, undoManager);
    child.setProperty (valueProperty, storable (value, key), undoManager);
    state.appendChild (child, undoManager);
}

void ExtraSettings::append (juce::XmlElement& state, const juce::var& value, const juce::String& key,
                            const juce::String& tag)
{
    if (tag.isEmpty())
        return;

    auto* child = state.createNewChildElement (tag);
    child->setAttribute (idProperty, key);
    child->setAttribute (valueProperty, storable (value, key).toString());
}

void ExtraSettings::write (juce::ValueTree& state, const juce::var& value, const juce::String& key,
                           const juce::String& tag, juce::UndoManager* undoManager)
{
    // Appending only on no match keeps a single entry per key across repeated writes.
    if (! update (state, value, key, tag, undoManager))
        append (state, value, key, tag, undoManager);
}

void ExtraSettings::write (juce::XmlElement& state, const juce::var& value, const juce::String& key,
                           const juce::String& tag)
{
    if (! update (state, value, key, tag))
        append (state, value, key, tag);
}

//==============================================================================
int ExtraSettings::storedStateMinusOne (const juce::var& stored)
{
    // StateBlob's reader, not the var conversion: JUCE 7.0.5's own overflows on some exponents.
    const auto number = StateBlob::readNumber (stored);

    // NaN, infinities and unreadable text all end here as -1, the same as a missing entry.
    if (! std::isfinite (number))
        return -1;

    // Limiting the value before the cast keeps the conversion to int defined. For example, 2.7
    // gives 1, 1e30 gives 999999, and -0.5 truncates to 0 and gives -1.
    return static_cast<int> (juce::jlimit (-1.0e6, 1.0e6, number)) - 1;
}

bool ExtraSettings::helpSwitchOn (const juce::var& stored)
{
    // A stored 1 gives state 0 (off). A missing entry gives -1, and a stored 2 gives 1; both are
    // on.
    return storedStateMinusOne (stored) != 0;
}

bool ExtraSettings::meterModeOn (const juce::var& stored)
{
    const auto state = storedStateMinusOne (stored);
    // A stored 1 (state 0) and a missing entry (-1) are off. A stored 2 (state 1) is on.
    return state != 0 && state != -1;
}
