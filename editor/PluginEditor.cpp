#include "editor/PluginEditor.h"

#include "DregboxBinaryData.h"
#include "editor/EditorSize.h"
#include "editor/Fonts.h"
#include "editor/OversamplingMenu.h"
#include "editor/Palette.h"

namespace editorsize = dregbox::editorsize;

DregboxVSTAudioProcessorEditor::DregboxVSTAudioProcessorEditor (DregboxVSTAudioProcessor& p)
    : AudioProcessorEditor (&p)
    , audioProcessor (p)
    , userSizePercent (editorsize::loadPercent (editorsize::settingsFile()))
{
    logoComponent.setImage (
        juce::ImageCache::getFromMemory (BinaryData::Dregbox_VST_png, BinaryData::Dregbox_VST_pngSize));
    logoComponent.setImagePlacement (juce::RectanglePlacement (juce::RectanglePlacement::centred
                                                               | juce::RectanglePlacement::onlyReduceInSize));
    // The wordmark never changes, so it is scaled down once rather than on every repaint.
    logoComponent.setBufferedToImage (true);
    // Part of the panel's background, so a right-click on it opens the panel's menu.
    logoComponent.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (logoComponent);

    presetBox.setTooltip ("Select a Brussels municipal distortion preset");
    presetBox.onChange = [this] { choosePresetFromBox(); };
    presetBox.setExplicitFocusOrder (dregbox::firstPresetRowFocusOrder + 1);
    addAndMakeVisible (presetBox);

    // The buttons only move the selection; the box's onChange applies the preset later, on its
    // asynchronous notification. Both directions wrap around.
    prevPresetButton.setTooltip ("Previous preset");
    prevPresetButton.onClick = [this] { stepPreset (-1); };
    prevPresetButton.setExplicitFocusOrder (dregbox::firstPresetRowFocusOrder);
    addAndMakeVisible (prevPresetButton);

    nextPresetButton.setTooltip ("Next preset");
    nextPresetButton.onClick = [this] { stepPreset (1); };
    nextPresetButton.setExplicitFocusOrder (dregbox::firstPresetRowFocusOrder + 2);
    addAndMakeVisible (nextPresetButton);

    for (size_t i = 0; i < knobs.size(); ++i)
        configureKnob (knobs[i], dregbox::knobTable[i]);

    for (size_t i = 0; i < captions.size(); ++i)
        configureCaption (captions[i], dregbox::knobTable[i]);

    highGainButton.setClickingTogglesState (true);
    highGainButton.setTooltip ("HI/LO Input: +12 dB pre-distortion boost for aggressive clipping.");
    highGainButton.setExplicitFocusOrder (dregbox::switchFocusOrder);
    addAndMakeVisible (highGainButton);

    // Each attachment also makes a double-click reset its knob to the parameter's default.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobAttachments[i] = std::make_unique<SliderAttachment> (
            audioProcessor.parameters, dregbox::knobTable[i].parameterId, knobs[i]);
    highGainAttachment =
        std::make_unique<ButtonAttachment> (audioProcessor.parameters, "highGain", highGainButton);

    // Installed once the children exist: the change then reaches each of them, and the knobs rebuild
    // their value boxes in its colours.
    setLookAndFeel (&customLookAndFeel);

    refreshPresetList();

    // A click on the switch reaches the parameter as one change gesture; a value set by the host or
    // by undo comes without one.
    audioProcessor.parameters.getParameter ("highGain")->addListener (this);

    // Tab and Shift+Tab go round the controls in reading order; the mouse hides the focus ring.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    addMouseListener (&mouseWatcher, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);

    setResizable (false, false);
    setSize (500, 800);
    applyScale();

    shownMeter = meterDisplay();
    shownLamp = lampDisplay();
    startTimer (33);
}

DregboxVSTAudioProcessorEditor::~DregboxVSTAudioProcessorEditor()
{
    stopTimer();
    audioProcessor.parameters.getParameter ("highGain")->removeListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeMouseListener (&mouseWatcher);
    setLookAndFeel (nullptr);
}

void DregboxVSTAudioProcessorEditor::configureKnob (Knob& knob, const dregbox::KnobSpec& spec)
{
    const auto* parameter = audioProcessor.parameters.getParameter (spec.parameterId);

    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 68, 22);
    knob.setTextValueSuffix (" " + parameter->label);
    knob.setRotaryParameters (
        juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
    knob.setTooltip (spec.tooltip);
    knob.setWantsKeyboardFocus (true);
    knob.setExplicitFocusOrder (spec.focusOrder);
    knob.onDragStart = [this] { gestureStart = audioProcessor.history.snapshot(); };
    knob.onDragEnd = [this, &knob, &spec] { recordKnobGesture (knob, spec); };
    knob.onKeyboardUse = [this] { setKeyboardInUse (true); };
    addAndMakeVisible (knob);
}

void DregboxVSTAudioProcessorEditor::configureCaption (juce::Label& caption, const dregbox::KnobSpec& spec)
{
    caption.setText (audioProcessor.parameters.getParameter (spec.parameterId)->name.toUpperCase(),
                     juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setFont (makeFont (13.5f, juce::Font::bold));
    caption.setColour (juce::Label::textColourId, dregbox::palette::navy);
    caption.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    caption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (caption);
}

void DregboxVSTAudioProcessorEditor::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (gestureIsStarting)
        switchGestureStart = audioProcessor.history.snapshot();
    else
        audioProcessor.history.record (audioProcessor.parameters.getParameter ("highGain")->name,
                                       switchGestureStart);
}

void DregboxVSTAudioProcessorEditor::timerCallback()
{
    for (const auto& area : advanceDisplays())
        repaint (area);

    showPresetRow();

    screenshotDriver.tick (*this, *this);
}

juce::RectangleList<int> DregboxVSTAudioProcessorEditor::advanceDisplays()
{
    const auto outputPeak = audioProcessor.outputPeak.load (std::memory_order_relaxed);
    const auto dirtPeak = audioProcessor.dirtPeak.load (std::memory_order_relaxed);
    displayedOutputLevel = (outputPeak - displayedOutputLevel) * 0.35f + displayedOutputLevel;
    displayedDirtLevel = (dirtPeak - displayedDirtLevel) * 0.3f + displayedDirtLevel;

    // The levels creep towards their peaks for many ticks after the picture has stopped changing;
    // only a change in what is drawn costs a repaint.
    juce::RectangleList<int> changed;

    if (const auto meter = meterDisplay(); ! (meter == shownMeter))
    {
        shownMeter = meter;
        changed.add (meterArea());
    }

    if (const auto lamp = lampDisplay(); ! (lamp == shownLamp))
    {
        shownLamp = lamp;
        changed.add (lampArea());
    }

    return changed;
}

void DregboxVSTAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        return;

    createSizeMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
}

juce::PopupMenu DregboxVSTAudioProcessorEditor::createSizeMenu()
{
    const auto frame = windowFrame();
    const auto area = screenArea();

    juce::PopupMenu sizes;
    for (const auto percent : editorsize::choices)
    {
        const auto fitsScreen = editorsize::fits (percent, hostScaleFactor, frame, area);
        const auto text = juce::String (percent) + " %";
        sizes.addItem (fitsScreen ? text : text + " (" + editorsize::doesNotFitText + ")",
                       fitsScreen,
                       percent == shownPercent,
                       [editor = juce::Component::SafePointer<DregboxVSTAudioProcessorEditor> (this), percent]
                       {
                           if (editor != nullptr)
                               editor->chooseSize (percent);
                       });
    }

    juce::PopupMenu menu;
    menu.setLookAndFeel (&customLookAndFeel);
    addEditingItems (menu);
    menu.addSubMenu ("Size", sizes);
    oversamplingmenu::addTo (menu, audioProcessor, *this);
    return menu;
}

void DregboxVSTAudioProcessorEditor::chooseSize (int percent)
{
    userSizePercent = percent;
    applyScale();
    editorsize::savePercent (editorsize::settingsFile(), percent);
}

void DregboxVSTAudioProcessorEditor::setScaleFactor (float newScale)
{
    hostScaleFactor = newScale;
    applyScale();
}

void DregboxVSTAudioProcessorEditor::applyScale()
{
    // A chosen size that does not fit the screen is shown at the largest that does; the choice
    // itself stays remembered for a larger screen.
    shownPercent = editorsize::fittingPercent (userSizePercent, hostScaleFactor, windowFrame(), screenArea());

    // The whole editor is scaled as one: the layout stays on the 500 x 800 design, and painting
    // follows the transform's pixel scale.
    AudioProcessorEditor::setScaleFactor (hostScaleFactor * (float) shownPercent / 100.0f);
}

juce::BorderSize<int> DregboxVSTAudioProcessorEditor::windowFrame() const
{
    // On screen, the frame is what the top-level window holds besides the editor. Before that only
    // the app's own is known: its title bar with the Options button, the muted-input banner and a
    // one-pixel border. A host's frame is the host's and unknown here.
    if (auto* window = getTopLevelComponent(); window != this && isShowing())
    {
        const auto outer = window->getScreenBounds();
        const auto inner = getScreenBounds();
        return { inner.getY() - outer.getY(),
                 inner.getX() - outer.getX(),
                 outer.getBottom() - inner.getBottom(),
                 outer.getRight() - inner.getRight() };
    }

    constexpr auto appTitleAndBanner = 56;
    return audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone
               ? juce::BorderSize<int> (appTitleAndBanner + 1, 1, 1, 1)
               : juce::BorderSize<int>();
}

juce::Rectangle<int> DregboxVSTAudioProcessorEditor::screenArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display =
        isShowing() ? displays.getDisplayForRect (getScreenBounds()) : displays.getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}
