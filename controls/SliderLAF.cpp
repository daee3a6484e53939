/*
 * Draws film-strip sliders and runs their click rules and the fading value box. drawRotarySlider
 * is the hub: on the first paint after attachPending is set, it attaches as the slider's listener,
 * mouse listener and key listener. It then recomputes frameBounds from sliderSize and the strip's
 * frame shape, and draws according to sliderMode. Mouse callbacks change the value by the mode's
 * rules and start the fade timers, and timerCallback steps the value box's alpha. getSliderLayout
 * sizes the box and valueFont from the parent's width, and createSliderTextBox records the box it
 * makes in valueBox, which attachTo then hides, fades or hooks up.
 */
#include "controls/SliderLAF.h"

#include "controls/ControlImages.h"
#include "controls/ImageDrawing.h"
#include "controls/ValueBox.h"
#include "resources/Images.h"

#include <cmath>

namespace LAFs
{
namespace
{
bool isFader (SliderLAF::SliderTypes type) noexcept
{
    // The two types whose frame sits at the bottom of the slider and whose value box sits near its
    // top (see updateFrameBounds and getSliderLayout).
    return type == SliderLAF::BandGainSlider || type == SliderLAF::DriveEngineSlider;
}

/** The parent's width, or the width of the monitor area when there is no parent. Unlike
    Component::getParentWidth, gives 0 instead of crashing when no display is known (no X server). */
int parentWidthOf (const juce::Component& c)
{
    if (const auto* parent = c.getParentComponent())
        return parent->getWidth();

    // Looks up the display under the component's screen bounds; when none is found the width is 0.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (c.getScreenBounds()))
        return display->userArea.getWidth();

    return 0;
}
} // namespace

const ControlImages::ImageLayout* SliderLAF::stripLayoutOf (SliderTypes type) noexcept
{
    switch (type)
    {
        case SliderLAF::MainKnob: return &ControlImages::mainKnob;
        case SliderLAF::GraphTypeSelector: return &ControlImages::graphTypeSelector;
        case SliderLAF::BandGainSlider: return &ControlImages::bandGainSlider;
        case SliderLAF::DriveEngineSlider: return &ControlImages::driveEngineSlider;
        case SliderLAF::QKnob: return &ControlImages::qKnob;
        case SliderLAF::TrimKnob: return &ControlImages::trimKnob;
        // PanelSwitch reports its upper strip's layout, so its frameCount is the upper strip's
        // frame count, even though its frames array is cut from an empty image.
        case SliderLAF::PanelSwitch: return &ControlImages::panelSwitchUpper;
        case SliderLAF::NoImage:
        // A type without a strip has no layout, which is what makes frameCountFor fall back to
        // 100.
        default: return nullptr;
    }
}

SliderLAF::Artwork SliderLAF::loadArtwork (SliderTypes type)
{
    Artwork artwork;

    // PanelSwitch draws only from its two strips and its pressed overlay, so it loads nothing else
    // and returns early.
    if (type == PanelSwitch)
    {
        artwork.upperStrip = Images::get (ControlImages::panelSwitchUpper.resourceName);
        artwork.lowerStrip = Images::get (ControlImages::panelSwitchLower.resourceName);
        artwork.pressedOverlay = Images::get (ControlImages::panelSwitchOverlay.resourceName);
        return artwork;
    }

    if (const auto* layout = stripLayoutOf (type))
        artwork.strip = Images::get (layout->resourceName);

    if (type == BandGainSlider)
        artwork.gainOverlay = Images::get (ControlImages::bandGainOverlay.resourceName);

    return artwork;
}

int SliderLAF::frameCountFor (SliderTypes type) noexcept
{
    if (const auto* layout = stripLayoutOf (type))
        return layout->frames;

    return 100;
}

int SliderLAF::frameIndexFor (int numFrames, float proportion) noexcept
{
    // NaN or infinity selects frame 0. A finite proportion outside 0 to 1 gives an index outside
    // the frames, which drawFrame skips.
    if (! std::isfinite (proportion))
        return 0;

    // Halves go away from zero (juce::roundToInt would round them to even).
    return (int) std::lround ((float) (numFrames - 1) * proportion);
}

SliderLAF::SliderLAF (SliderTypes type, SliderModes mode)
    : SliderLAF (type, mode, loadArtwork (type))
{
}

// frameCount is initialised before the body runs, because the body cuts frames into that many
// pieces.
SliderLAF::SliderLAF (SliderTypes type, SliderModes mode, Artwork artwork)
    : sliderType (type),
      sliderMode (mode),
      frameCount (frameCountFor (type))
{
    if (sliderType == PanelSwitch)
    {
        // PanelSwitch strips are cut by their own layouts' frame counts; compositeFrameSize reads
        // frame 0 and drawPanelSwitch reads frames 0 (off) and 1 (on).
        upperFrames = ImageDrawing::cutStrip (artwork.upperStrip, ControlImages::panelSwitchUpper.frames);
        lowerFrames = ImageDrawing::cutStrip (artwork.lowerStrip, ControlImages::panelSwitchLower.frames);
        pressedOverlay = std::move (artwork.pressedOverlay);
    }

    frames = ImageDrawing::cutStrip (sliderType == PanelSwitch ? juce::Image() : artwork.strip, frameCount);

    if (sliderType == BandGainSlider)
        gainOverlay = std::move (artwork.gainOverlay);
}

SliderLAF::~SliderLAF()
{
    // Timers are stopped first, so no fade tick runs while the object is being torn down.
    stopTimer (fadeInTimerId);
    stopTimer (fadeOutTimerId);
    stopTimer (fadeDelayTimerId);

    // Owners destroy the slider first; should one outlive us, it must not call back into a dead object.
    if (auto* slider = attachedSlider.getComponent())
    {
        slider->removeListener (this);
        slider->removeMouseListener (this);
        slider->removeKeyListener (this);

        // onDragStart is set only in these two modes, and its lambda captures this.
        if (sliderMode == RegionSwitch || sliderMode == ClickStep)
            slider->onDragStart = nullptr;
    }

    // valueBox is a SafePointer, so a box already deleted along with its slider is skipped.
    if (auto* box = valueBox.getComponent())
        box->removeListener (this);
}

bool SliderLAF::isActive() const noexcept
{
    // The guard for every callback: the attached slider still exists and the type has artwork to
    // draw.
    return attachedSlider != nullptr && sliderType != NoImage;
}

//==============================================================================
void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPosProportional, float, float,
                                  juce::Slider& slider)
{
    g.setFont (valueFont);

    // Attaching happens from paint because that is the first point where this object is handed the
    // slider; the owner re-arms attachPending after each layout to attach again.
    if (attachPending)
        attachTo (slider);

    // Recomputed on every paint, so grabAreaContains and the switch halves always match the last
    // drawn size.
    updateFrameBounds (slider);

    switch (sliderMode)
    {
        case ClickStep:
        {
            // The value as a whole number, truncated.
            drawFrame (g, (int) slider.getValue());
            break;
        }

        case RegionSwitch:
        {
            // In RegionSwitch mode only PanelSwitch has anything to draw.
            if (sliderType == PanelSwitch)
                drawPanelSwitch (g, slider.getValue());
            break;
        }

        case DoubleClickEdit:
        {
            // Nothing is drawn until the slider has created its value box through
            // createSliderTextBox.
            if (valueBox != nullptr)
            {
                drawFrame (g, frameIndexFor (frameCount, sliderPosProportional));

                // The value, in the area the owner gave (none by default), unless it is being typed.
                if (! valueTextArea.isEmpty() && ! valueBox->isBeingEdited())
                {
                    g.setColour (juce::Colours::yellow.withAlpha (0.8f));
                    g.setFont (valueFont.withHeight (valueTextHeight (valueTextArea)));
                    // One decimal place: for example 3.14159 is written "3.1".
                    g.drawText (juce::String (slider.getValue(), 1), valueTextArea, juce::Justification::centred, false);
                }
            }
            break;
        }

        case Continuous:
        default:
        {
            // The overlay goes under the frame at half opacity; the opacity is restored so the
            // frame draws opaque.
            if (sliderType == BandGainSlider && showGainOverlay)
            {
                g.setOpacity (0.5f);
                ImageDrawing::drawStretched (g, gainOverlay, frameBounds);
                g.setOpacity (1.0f);
            }

            drawFrame (g, frameIndexFor (frameCount, sliderPosProportional));
            break;
        }
    }
}

void SliderLAF::attachTo (juce::Slider& slider)
{
    getSliderLayout (slider); // sizes valueFont for the value box created below

    // JUCE's listener lists ignore a listener that is already registered, so re-arming is harmless.
    attachedSlider = &slider;
    slider.addListener (this);
    slider.addMouseListener (this, true);
    slider.addKeyListener (this);

    if (sliderMode == RegionSwitch || sliderMode == ClickStep)
    {
        // From the first press on, JUCE's own dragging must not move the value: only the click rules do.
        slider.onDragStart = [this] {
            if (isActive())
                attachedSlider->setEnabled (false);
        };

        // In the click modes the box is hidden unless the owner keeps it always shown.
        if (valueBox != nullptr && ! valueBoxAlwaysShown)
            valueBox->setVisible (false);
    }
    else
    {
        const auto box = getSliderLayout (slider).textBoxBounds;
        // In the dragging modes the slider gets an editable text box below it, sized by
        // getSliderLayout.
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, box.getWidth(), box.getHeight());
    }

    if (valueBox != nullptr)
    {
        if (sliderMode == DoubleClickEdit)
        {
            // The box stays hidden until mouseDoubleClick shows it, and the listener lets
            // editorHidden hide it again.
            valueBox->setVisible (false);
            valueBox->addListener (this);
            // Turns off the slider's double-click reset, so a double-click only opens the editor.
            slider.setDoubleClickReturnValue (false, 0.0, juce::ModifierKeys::altModifier);
        }
        else if (! valueBoxAlwaysShown)
        {
            // In the other modes the box starts transparent, and mouse-enter fades it in.
            valueBox->setAlpha (0.0f);
        }
    }

    attachPending = false;
}

juce::Point<float> SliderLAF::compositeFrameSize() const
{
    if (sliderType == PanelSwitch)
    {
        // The switch shows its upper strip's half over its lower strip's half.
        const auto upper = upperFrames[0];
        // A juce::Array read out of range yields a default image with no size, which
        // updateFrameBounds turns into zero height.
        const auto lower = lowerFrames[0];
        return { (float) upper.getWidth(), (float) (upper.getHeight() + lower.getHeight()) };
    }

    const auto first = frames[0];
    return { (float) first.getWidth(), (float) first.getHeight() };
}

bool SliderLAF::grabAreaContains (juce::Point<float> p) const noexcept
{
    // Only the two knob types have a grab area; for the others every press on the value box stays
    // with the box.
    if (sliderType != MainKnob && sliderType != TrimKnob)
        return false;

    // The knob is drawn in the middle of its frame, as tall as the frame is (the main knob's frame is
    // square; the trim's is wide, with its - and + marks beside the knob).
    const auto radius = 0.5f * juce::jmin (frameBounds.getWidth(), frameBounds.getHeight());
    // Example: a 90 x 45 trim frame gives a circle of radius 22.5 around the frame's centre.
    return frameBounds.getCentre().getDistanceFrom (p) <= radius;
}

void SliderLAF::updateFrameBounds (const juce::Slider& slider)
{
    const auto frameSize = compositeFrameSize();
    // The width comes from the owner-written sliderSize, not from the slider component itself.
    const auto width = sliderSize.x;

    // A strip that failed to load has empty frames: the frame then has no height instead of an
    // infinite or undefined one.
    const auto height = frameSize.x > 0.0f ? width * (frameSize.y / frameSize.x) : 0.0f;

    // Faders are anchored to the bottom: for a slider 300 high and a frame 200 high, the frame
    // starts at y 100.
    if (isFader (sliderType))
        frameBounds = { 0.0f, (float) slider.getHeight() - height, width, height };
    else
        frameBounds = { 0.0f, 0.0f, width, height };
}

float SliderLAF::valueTextHeight (juce::Rectangle<int> area) noexcept
{
    // Example: a 20-pixel-high area gives a 16-pixel font.
    return 0.8f * (float) area.getHeight();
}

void SliderLAF::drawFrame (juce::Graphics& g, int index) const
{
    // An index outside the frames (negative, or 100 when there are 100 frames) draws nothing.
    if (juce::isPositiveAndBelow (index, frames.size()))
        ImageDrawing::drawStretched (g, frames.getReference (index), frameBounds);
}

void SliderLAF::drawPanelSwitch (juce::Graphics& g, double value)
{
    const auto width = frameBounds.getWidth();
    const auto height = frameBounds.getHeight();
    // The halves are stored on every draw, so mouseDown tests presses against the last drawn
    // geometry.
    upperHalf = { 0.0f, 0.0f, width, height / 2.0f };
    lowerHalf = { 0.0f, height / 2.0f, width, height / 2.0f };

    // Any value other than exactly 0 or 1 draws nothing, not even the unlit halves.
    if (value != 0.0 && value != 1.0)
        return;

    ImageDrawing::drawStretched (g, upperFrames[0], upperHalf);
    ImageDrawing::drawStretched (g, lowerFrames[0], lowerHalf);

    // A dimmed switch shows both halves in their off frames.
    if (switchDimmed != 0)
        return;

    // Value 0 lights the upper half and 1 the lower; while pressed, the overlay covers the lit
    // half.
    const auto litUpper = value == 0.0;
    const auto litHalf = litUpper ? upperHalf : lowerHalf;
    ImageDrawing::drawStretched (g, litUpper ? upperFrames[1] : lowerFrames[1], litHalf);

    if (pressedOverlayShown)
        ImageDrawing::drawStretched (g, pressedOverlay, litHalf);
}

//==============================================================================
void SliderLAF::mouseDown (const juce::MouseEvent& e)
{
    if (! isActive())
        return;

    auto& slider = *attachedSlider;
    const auto mods = e.mods;

    // Fine mode: velocity dragging with Ctrl held on the left button, or with the right button.
    if (mods.isLeftButtonDown())
        slider.setVelocityModeParameters (0.05, 0, 0.1, true, juce::ModifierKeys::ctrlModifier);
    else if (mods.isRightButtonDown())
        slider.setVelocityModeParameters (0.05, 0, 0.1, true, juce::ModifierKeys::rightButtonModifier);

    if (sliderMode == ClickStep)
    {
        // Example with stepCount 3: from value 2 a left click wraps to 0, and from value 0 a right
        // click wraps to 2.
        const auto current = (int) slider.getValue();

        if (mods.isLeftButtonDown())
            slider.setValue (current + 1 >= stepCount ? 0 : current + 1, juce::sendNotification);
        else if (mods.isRightButtonDown())
            slider.setValue (current - 1 < 0 ? stepCount - 1 : current - 1, juce::sendNotification);
    }

    if (sliderMode == RegionSwitch && sliderType == PanelSwitch)
    {
        // The raw button flags are compared exactly, so a press with two buttons, or with any
        // modifier key held, changes nothing here.
        const auto buttons = mods.getRawFlags() & juce::ModifierKeys::allMouseButtonModifiers;
        const auto plain = ! mods.isAnyModifierKeyDown();

        if (plain && buttons == juce::ModifierKeys::leftButtonModifier)
        {
            const auto point = e.getEventRelativeTo (&slider).getPosition().toFloat();
            slider.setValue (upperHalf.contains (point) ? 0.0 : 1.0, juce::sendNotificationAsync);
        }
        else if (plain && buttons == juce::ModifierKeys::rightButtonModifier)
        {
            // A right click sets 1 when the value is 0, and 0 for any other value.
            slider.setValue (slider.getValue() == 0.0 ? 1.0 : 0.0, juce::sendNotificationAsync);
        }
    }

    if (sliderType == PanelSwitch)
    {
        // The pressed overlay appears on every press of a PanelSwitch, whatever the mode, until
        // mouseUp clears it.
        pressedOverlayShown = true;
        slider.repaint();
    }
}

void SliderLAF::mouseUp (const juce::MouseEvent&)
{
    if (! isActive() || sliderType != PanelSwitch)
        return;

    pressedOverlayShown = false;
    attachedSlider->repaint();
}

void SliderLAF::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isActive() || sliderMode != DoubleClickEdit || valueBox == nullptr)
        return;

    valueBox->setVisible (true);
    valueBox->showEditor();
}

void SliderLAF::startFadeIn()
{
    // Stopping the fade-out first means the alpha only rises while the fade-in runs.
    stopTimer (fadeOutTimerId);
    startTimer (fadeInTimerId, fadeInIntervalMs);
}

void SliderLAF::mouseEnter (const juce::MouseEvent&)
{
    if (sliderMode != DoubleClickEdit)
        startFadeIn();
}

void SliderLAF::mouseMove (const juce::MouseEvent&)
{
    // The fade-in is restarted only when it is not already running, so movement does not keep
    // resetting its timer.
    if (sliderMode != DoubleClickEdit && ! isTimerRunning (fadeInTimerId))
        startFadeIn();
}

void SliderLAF::mouseExit (const juce::MouseEvent&)
{
    // Leaving starts a one-second wait; the fade-out begins only once the mouse is off both the
    // slider and the box.
    if (sliderMode != DoubleClickEdit)
        startTimer (fadeDelayTimerId, fadeDelayMs);
}

bool SliderLAF::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Keeps the modifier state that fine mode and the click rules read up to date; the key is not used.
    juce::ModifierKeys::getCurrentModifiersRealtime();
    return false;
}

//==============================================================================
void SliderLAF::timerCallback (int timerID)
{
    // Fade ticks do nothing until the slider is attached and has a value box.
    if (! isActive() || valueBox == nullptr)
        return;

    auto& box = *valueBox;
    // The box edits on a single click only while it is visible enough (alpha at least 0.01); this
    // runs even for a box that is always shown.
    box.setEditable (box.getAlpha() >= 0.01f, false, false);

    if (valueBoxAlwaysShown)
        return;

    switch (timerID)
    {
        case fadeInTimerId:
            // From fully clear, the box reaches full alpha in about five ticks, roughly 125 ms.
            box.setAlpha (box.getAlpha() + 0.2f);

            if (box.getAlpha() >= 1.0f)
                stopTimer (fadeInTimerId);
            break;

        case fadeDelayTimerId:
            // The wait timer repeats every second until the mouse is off both components and no
            // edit is open.
            if (! attachedSlider->isMouseOverOrDragging (true) && ! box.isMouseOverOrDragging (true)
                && ! box.isBeingEdited())
            {
                stopTimer (fadeDelayTimerId);
                startTimer (fadeOutTimerId, fadeOutIntervalMs);
            }
            break;

        case fadeOutTimerId:
            // From full alpha, the box becomes clear in about ten ticks, roughly half a second.
            box.setAlpha (box.getAlpha() - 0.1f);

            if (box.getAlpha() <= 0.0f)
            {
                stopTimer (fadeOutTimerId);
                // Hiding the editor discards any unfinished typing.
                box.hideEditor (true);
            }
            break;

        default:
            break;
    }
}

//==============================================================================
juce::Label* SliderLAF::createSliderTextBox (juce::Slider& slider)
{
    // As JUCE's own box, but presses on the knob beneath it turn the knob.
    auto* label = new ValueBox ([this] (juce::Point<float> p) { return grabAreaContains (p); });
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId, slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    // The slider owns the label; valueBox only watches it.
    valueBox = label;

    label->setJustificationType (juce::Justification::centred);
    label->setFont (valueFont);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    // Fader boxes have no background; the other types get a translucent black one.
    label->setColour (juce::Label::backgroundColourId,
                      isFader (sliderType) ? juce::Colours::transparentBlack
                                           : juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);

    return label;
}

juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& slider)
{
    // Sized from the parent's width (the monitor's when there is no parent), so the value boxes
    // scale with the editor.
    const auto parentWidth = (double) parentWidthOf (slider);
    // Example: parent width 1000 gives a box 22 high and 160 wide; for a 90 x 90 knob, x is 45 −
    // 80 = −35, middle is 90 − 11.27 = 78.73 and y is 78 − 11 = 67, while a fader's middle is 22 /
    // 2.5 = 8.8, giving y −3.
    const auto boxHeight = (int) (parentWidth * 0.82 * 0.027);
    const auto boxWidth = (int) (parentWidth * 0.16);
    const auto x = (int) (slider.getWidth() * 0.5) - boxWidth / 2;
    const auto middle = isFader (sliderType) ? boxHeight / 2.5 : slider.getHeight() - parentWidth * 0.835 * 0.0135;
    const auto y = (int) middle - boxHeight / 2;

    valueFont.setHeight ((float) boxHeight);
    valueFont.setHorizontalScale (0.8f);

    juce::Slider::SliderLayout layout;
    layout.textBoxBounds = { x, y, boxWidth, boxHeight };

    if (! valueBoxArea.isEmpty())
        layout.textBoxBounds = layout.textBoxBounds.constrainedWithin (valueBoxArea);

    // A box made lower to fit its area (a trim's caption strip) keeps its text inside it.
    if (layout.textBoxBounds.getHeight() < boxHeight)
        valueFont.setHeight ((float) layout.textBoxBounds.getHeight());

    return layout;
}

void SliderLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
{
    // The justification is set only when it differs, for the same reason the font is set only when
    // it differs below.
    if (editor.getJustificationType() != juce::Justification::centred)
        editor.setJustification (juce::Justification::centred);

    auto font = juce::Font (valueFont.getHeight());
    font.setHorizontalScale (valueFont.getHorizontalScale());

    // Re-applying an unchanged font would repaint the editor from inside its own paint, endlessly.
    if (editor.getFont() != font)
        editor.applyFontToAllText (font);
}

void SliderLAF::editorHidden (juce::Label*, juce::TextEditor&)
{
    // Once editing ends, the DoubleClickEdit box hides until the next double-click.
    if (sliderMode == DoubleClickEdit && valueBox != nullptr)
        valueBox->setVisible (false);
}
} // namespace LAFs
