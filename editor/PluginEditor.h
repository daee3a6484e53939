#pragma once

#include "controls/ButtonLAF.h"
#include "editor/CornerGrip.h"
#include "editor/DocumentOpener.h"
#include "editor/EditorConstrainer.h"
#include "editor/PluginGUI.h"
#include "controls/PrescaledImage.h"
#include "editor/VersionWindowGui.h"
#include "resources/EmbeddedFont.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class PluginProcessor;

/** The editor window the host shows: sizes itself from the stored size within its limits, takes any
    size a host or window gives it and shows the whole panel inside at the design's shape (centred, the
    rest in surroundColour), paints the panel artwork (or a blurred picture of itself behind the about box), holds the main panel, the menu
    button with its menu (about box, user guides, Set Default Size) and the about box, closes the about
    box and the preset browser on a press elsewhere, and after a preset load re-applies the graph type
    and meter mode that the preset carried. Message thread only. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::MultiTimer
{
public:
    /** Keys go to a control only when it took them itself (a click on a knob, fader or panel button
        leaves the focus where it was, so Return stays the host's). */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    explicit PluginEditor (PluginProcessor&);
    ~PluginEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerID) override;

    /** The missing-file dialog of the user-guide items: names the file and every folder looked in. */
    void displayNoFileFoundMessage (const juce::String& fileName, const juce::Array<juce::File>& foldersLookedIn);
    /** The dialog for a guide that was found but that no viewer opened: the problem and the file's path. */
    void displayNoViewerMessage (const juce::File& file, const juce::String& problem);

    /** Clears mainMenu and fills it with the menu's items. */
    void buildMenu();
    /** The menu's result handler: 1 About, 3 … 16 user guides, 20 Set Default Size; anything else
        (0 for a dismissed menu) does nothing. */
    void handleMenuResult (int resultId);
    /** Takes and blurs a snapshot of the editor and requests the about box. */
    void openAboutBox();
    /** Writes the current size into every Default preset and into the state. */
    void setDefaultSize();

    /** The file name of the user guide of a menu result id (3 … 16); empty for any other id. */
    juce::String userGuideName (int resultId) const;
    /** The folders the guides are looked for in, in order (see UserGuideLocator). */
    juce::Array<juce::File> userGuideFolders() const;
    /** The user guide of a menu result id as found now; a default File when it is nowhere, or for
        any other id. */
    juce::File userGuideFile (int resultId) const;

    //==============================================================================
    static constexpr int designWidth = 931;
    static constexpr int designHeight = 489;
    static constexpr int timerIntervalMs = 100;
    static constexpr int firstGuideId = 3;
    static constexpr int numGuides = 14;
    static constexpr int aboutId = 1;
    static constexpr int printEnglishId = 4;
    static constexpr int darkEnglishId = 11;
    static constexpr int setDefaultSizeId = 20;
    /** What fills the editor around the panel when the window's shape differs from the design's. */
    static constexpr juce::uint32 surroundColour = 0xff1e2125;

    /** The user-guide file names' suffixes, by result id from 3 on. */
    static const std::array<const char*, numGuides> guideSuffixes;

    /** The size a stored width and height give: the design size unless both are positive numbers,
        otherwise the stored size clamped to the resize limits before it becomes whole pixels (so no
        stored number can overflow an int). */
    static juce::Point<int> sizeFromStored (const juce::var& width, const juce::var& height);

    /** The largest size the window may take on these displays: 90 % of their combined user area,
        never less than the design size. */
    static juce::Point<int> maximumSize();
    /** 90 % of the displays' combined user area in each direction (in single precision, truncated). */
    static juce::Point<int> displayLimit();

    /** Opens a document in the system's default application, with a dialog when none can;
        replaceable in tests. */
    std::function<void (const juce::File&)> openDocument;
    /** Shows the missing-file dialog; replaceable in tests. */
    std::function<void (const juce::String& fileName, const juce::Array<juce::File>& foldersLookedIn)> showMissingFileDialog;
    /** The plug-in's library (or the Standalone's program) whose bundle holds the guides; tests point
        it at a bundle of their own. */
    juce::File loadedModule;

    //==============================================================================
    // Members, in construction order. The embedded font comes first so that everything built after it
    // finds the embedded typeface as the default sans-serif.
    EmbeddedFont embeddedFont;
    LAFs::ButtonLAF menuButtonLAF { LAFs::ButtonLAF::MenuButton, true };
    juce::ToggleButton menuButton;
    juce::PopupMenu mainMenu;
    PluginGUI mainPanel;
    /** The panel artwork, scaled once per size. */
    PrescaledImage artworkLayer { mainPanel.panelArtwork };
    juce::Image blurredSnapshot;
    juce::Colour overlayColour { 0xff232323 };
    VersionWindowGui versionWindow;
    PluginProcessor& audioProcessor;
    DocumentOpener documentOpener;

    /** The size limits and shape, and the panel's place in the editor's area. */
    EditorConstrainer sizeRules { { designWidth, designHeight } };
    /** The bottom-right resize grip (built once the limits are known). */
    std::unique_ptr<CornerGrip> cornerGrip;

    /** The warning dialogs this editor opened (null once the user has closed one). */
    juce::Array<juce::Component::SafePointer<juce::Component>> missingFileDialogs;

private:
    void applySizeAndLimits();
    void reapplyLoadedPresetSettings();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
