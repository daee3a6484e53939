/*
 * Sets up the list pane as "File List" with its own veil alpha.
 */
#include "presets/MListBox.h"

MListBox::MListBox() : BrowserPane ("File List", nullptr)
{
    veilAlpha = 0x4c;
}
