#pragma once

#include <cstddef>
#include <cstring>

/** Whether bytes are well-formed UTF-8, by Unicode's table of well-formed byte sequences: no
    overlong form, surrogate, byte C0, C1 or F5 to FF, nothing above U+10FFFF and no sequence cut
    short.

    JUCE's String takes UTF-8 on trust: from a plain pointer it sizes its buffer by decoding and then
    copies the raw bytes, so text that decodes to fewer bytes (a lone 0x80, C0 80) overruns the
    buffer, and text that decodes to a surrogate or beyond U+10FFFF becomes a character that no
    XML text can hold. File names on Linux are any bytes; whatever turns one into a String checks it
    here first. Plain C++ without JUCE, so that the patched copy of JUCE's directory listing
    (tools/juce/PatchJuceCore.cmake) can include it; any thread. */
namespace Utf8Text
{
inline bool isWellFormed (const char* text, size_t length) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (size_t i = 0; i < length;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The second byte's range depends on the lead byte; the others are plain continuation bytes.
        size_t following = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            following = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            following = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;  // shorter forms would be overlong
            high = lead == 0xed ? 0x9f : 0xbf; // ED A0 and above are surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            following = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;  // overlong
            high = lead == 0xf4 ? 0x8f : 0xbf; // above U+10FFFF
        }
        else
            return false;

        if (length - i <= following || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (size_t k = 2; k <= following; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;

        i += following + 1;
    }

    return true;
}

/** The same for a zero-terminated text (a file name as the system gives it). */
inline bool isWellFormed (const char* text) noexcept
{
    return text != nullptr && isWellFormed (text, std::strlen (text));
}
} // namespace Utf8Text
