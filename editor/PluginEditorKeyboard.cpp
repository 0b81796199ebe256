#include "editor/PluginEditor.h"

#include "editor/Palette.h"

bool DregboxVSTAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    setKeyboardInUse (true);

    const auto mods = key.getModifiers();
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());

    if (mods.isCommandDown() && ! mods.isAltDown())
    {
        auto& history = audioProcessor.history;

        if (letter == 'z' && ! mods.isShiftDown())
        {
            history.undo();
            return true;
        }

        if ((letter == 'z' && mods.isShiftDown()) || (letter == 'y' && ! mods.isShiftDown()))
        {
            history.redo();
            return true;
        }
    }

    // Space flips the switch and presses the preset arrows, as Return already does.
    if (key == juce::KeyPress::spaceKey)
        if (auto* button = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent()))
            if (isParentOf (button))
            {
                button->triggerClick();
                return true;
            }

    return false;
}

void DregboxVSTAudioProcessorEditor::setKeyboardInUse (bool inUse)
{
    if (keyboardInUse == inUse)
        return;

    keyboardInUse = inUse;
    globalFocusChanged (juce::Component::getCurrentlyFocusedComponent());
}

void DregboxVSTAudioProcessorEditor::globalFocusChanged (juce::Component*)
{
    const auto area = keyboardInUse ? focusRingArea() : juce::Rectangle<int>();

    if (area == shownFocusRing)
        return;

    repaint (shownFocusRing);
    shownFocusRing = area;
    repaint (shownFocusRing);
}

juce::Rectangle<int> DregboxVSTAudioProcessorEditor::focusRingArea() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || ! isParentOf (focused))
        return {};

    return getLocalArea (focused, focused->getLocalBounds()).expanded (3);
}

void DregboxVSTAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // Nothing is drawn until the keyboard is used, so a mouse user's editor looks as it always has.
    if (shownFocusRing.isEmpty())
        return;

    g.setColour (dregbox::palette::cyan);
    g.drawRoundedRectangle (shownFocusRing.toFloat().reduced (1.0f), 5.0f, 2.0f);
}
