/*
 * Draws toggle buttons from embedded image strips. loadArtwork picks a type's strip, plus the
 * pressed overlay for power, EQ-flip and step types. The constructor cuts the strip into
 * frameCountFor(type) frames and starts with frame 0 as off and frame 1 as on. On the first paint
 * after attachPending is set, drawToggleButton registers this object as the painted button's mouse
 * and button listener. From then on, mouseDown/mouseUp show the overlay, repaint, and for
 * momentary buttons start the release timer whose callback clears the toggle state. The destructor
 * unregisters from a button that is still alive.
 */
#include "controls/ButtonLAF.h"

#include "controls/ControlImages.h"
#include "controls/ImageDrawing.h"
#include "resources/Images.h"

namespace LAFs
{
namespace
{
// Maps a type to its strip's layout in ControlImages. A null result means the type draws no strip,
// so loadArtwork leaves Artwork::strip invalid.
const ControlImages::ImageLayout* stripLayoutOf (ButtonLAF::ButtonTypes type) noexcept
{
    switch (type)
    {
        case ButtonLAF::PowerButton: return &ControlImages::powerButton;
        case ButtonLAF::FlipEqButton: return &ControlImages::flipEqButton;
        case ButtonLAF::BypassButton: return &ControlImages::bypassButton;
        case ButtonLAF::PhaseButton: return &ControlImages::phaseButton;
        case ButtonLAF::AbCompareButton: return &ControlImages::abCompareButton;
        case ButtonLAF::AbCopyButton: return &ControlImages::abCopyButton;
        case ButtonLAF::MenuButton: return &ControlImages::menuButton;
        case ButtonLAF::PrevPresetArrow: return &ControlImages::prevPresetArrow;
        case ButtonLAF::NextPresetArrow: return &ControlImages::nextPresetArrow;
        case ButtonLAF::SaveSizeButton: return &ControlImages::saveSizeButton;
        case ButtonLAF::MeterModeButton: return &ControlImages::meterModeButton;
        case ButtonLAF::SoloButton: return &ControlImages::soloButton;
        case ButtonLAF::ActiveButton: return &ControlImages::activeButton;
        case ButtonLAF::LinkButton: return &ControlImages::linkButton;
        case ButtonLAF::SpareMomentaryButton: return &ControlImages::spareMomentaryButton;
        case ButtonLAF::TooltipSwitch: return &ControlImages::tooltipSwitch;
        // NoImage, StepButton, TextOnlyButton and any value outside the enum have no strip.
        case ButtonLAF::NoImage:
        case ButtonLAF::StepButton:
        case ButtonLAF::TextOnlyButton:
        default: return nullptr;
    }
}

// The single rule for which types get the pressed overlay. loadArtwork, the constructor and
// hasPressedOverlay all consult it, so they cannot disagree.
bool showsPressedOverlay (ButtonLAF::ButtonTypes type) noexcept
{
    return type == ButtonLAF::PowerButton || type == ButtonLAF::FlipEqButton || type == ButtonLAF::StepButton;
}
} // namespace

ButtonLAF::Artwork ButtonLAF::loadArtwork (ButtonTypes type)
{
    Artwork artwork;

    if (const auto* layout = stripLayoutOf (type))
        artwork.strip = Images::get (layout->resourceName);

    if (showsPressedOverlay (type))
        artwork.pressedOverlay = Images::get (ControlImages::buttonPressedOverlay.resourceName);

    return artwork;
}

// Every type but AbCopyButton is cut into 2 frames, off then on. AbCopyButton takes its layout's 4
// frames, which changeImageOfLAF chooses between in pairs.
int ButtonLAF::frameCountFor (ButtonTypes type) noexcept
{
    return type == AbCopyButton ? ControlImages::abCopyButton.frames : 2;
}

ButtonLAF::ButtonLAF (ButtonTypes type, bool isMomentary, bool unused)
    : ButtonLAF (type, isMomentary, unused, loadArtwork (type))
{
}

// An overlay handed in for a type without one is dropped, so pressedOverlay stays invalid there.
// The strip is moved in before the body runs, because cutFrames reads it.
ButtonLAF::ButtonLAF (ButtonTypes type, bool isMomentary, bool, Artwork artwork)
    : buttonType (type),
      momentary (isMomentary),
      frameCount (frameCountFor (type)),
      strip (std::move (artwork.strip)),
      pressedOverlay (showsPressedOverlay (type) ? std::move (artwork.pressedOverlay) : juce::Image())
{
    // The cut needs both strip and frameCount, so it runs in the body after the member
    // initialisers.
    cutFrames();
    offImage = frames[0];
    onImage = frames[1];
}

ButtonLAF::~ButtonLAF()
{
    // Owners destroy the button first; should one outlive us, it must not call back into a dead object.
    if (auto* button = attachedButton.getComponent())
    {
        button->removeMouseListener (this);
        button->removeListener (this);
    }
}

void ButtonLAF::cutFrames()
{
    frames = ImageDrawing::cutStrip (strip, frameCount);
}

bool ButtonLAF::hasPressedOverlay() const noexcept
{
    return showsPressedOverlay (buttonType);
}

void ButtonLAF::changeImageOfLAF (ButtonTypes, int value)
{
    if (buttonType != AbCopyButton)
        return;

    // Re-cuts from the strip first, then picks a pair: value 0 gives off = frames[0], on =
    // frames[1]; value 1 gives off = frames[2], on = frames[3].
    cutFrames();
    offImage = frames[value == 0 ? 0 : 2];
    onImage = frames[value == 0 ? 1 : 3];
}

//==============================================================================
void ButtonLAF::mouseDown (const juce::MouseEvent&)
{
    if (hasPressedOverlay())
        pressedOverlayShown = true;

    repaintAttachedButton();
}

void ButtonLAF::mouseUp (const juce::MouseEvent&)
{
    // Every release restarts the delay, whether or not it completed a click.
    if (momentary)
        startTimer (releaseTimerId, releaseTimeMs);

    if (hasPressedOverlay())
        pressedOverlayShown = false;

    repaintAttachedButton();
}

void ButtonLAF::repaintAttachedButton()
{
    // Mouse events on a NoImage button never trigger a repaint. Before the first attaching paint
    // there is no button to repaint.
    if (attachedButton != nullptr && buttonType != NoImage)
        attachedButton->repaint();
}

void ButtonLAF::timerCallback (int timerID)
{
    if (timerID != releaseTimerId)
        return;

    if (attachedButton != nullptr)
        attachedButton->setToggleState (false, juce::dontSendNotification);

    // Stopping the timer inside its own callback makes each release fire once, 300 ms after the
    // last mouseUp by default.
    stopTimer (releaseTimerId);
}

//==============================================================================
void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Re-registering happens on the first paint and after each layout that sets attachPending, so
    // a button replaced by the owner gets picked up.
    if (attachPending)
    {
        // JUCE's listener lists ignore a listener that is already registered, so re-arming is harmless.
        attachedButton = &button;
        button.addMouseListener (this, true);
        button.addListener (this);
        attachPending = false;
    }

    // Centres an imageSize box on imageCentre. With a 40×20 size and a (20, 10) centre, as place()
    // writes them, the bounds are (0, 0, 40, 20).
    imageBounds = { imageCentre.x - imageSize.x / 2.0f, imageCentre.y - imageSize.y / 2.0f, imageSize.x, imageSize.y };

    if (buttonType == TextOnlyButton)
        drawTextButton (g, button);

    // With pressFollowsMouse set, the on frame shows only while the mouse button is held, whatever
    // the toggle state.
    const auto showsOn = pressFollowsMouse != 0 ? button.isMouseButtonDown() : button.getToggleState();
    ImageDrawing::drawStretched (g, showsOn ? onImage : offImage, imageBounds);

    if (pressedOverlayShown)
        ImageDrawing::drawStretched (g, pressedOverlay, imageBounds);
}

void ButtonLAF::drawTextButton (juce::Graphics& g, juce::ToggleButton& button) const
{
    // The font height is 80% of the text area's height, e.g. 16 px for a 20 px area.
    g.setFont (juce::Font (0.8f * textArea.y, juce::Font::plain));

    g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 0xe6));
    g.fillRect (button.getLocalBounds());

    // isEnabled() is false when the button or any of its parents is disabled.
    g.setColour (button.isEnabled() ? juce::Colours::black : juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    // Text is centred in a textArea-sized box at the button's origin and kept to one line.
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<int> (0, 0, (int) textArea.x, (int) textArea.y),
                      juce::Justification::centred,
                      1);

    g.setColour (juce::Colours::black);
    g.drawRect (button.getLocalBounds(), 1);
}
} // namespace LAFs
