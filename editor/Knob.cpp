#include "editor/Knob.h"

bool Knob::keyPressed (const juce::KeyPress& key)
{
    if (onKeyboardUse != nullptr)
        onKeyboardUse();

    const auto target = keyTarget (key);

    if (! target.has_value())
        return false;

    const juce::ScopedValueSetter<bool> keyGesture (stepping, true);
    const ScopedDragNotification gesture (*this);
    setValue (*target, juce::sendNotificationSync);
    return true;
}

void Knob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const juce::ScopedValueSetter<bool> wheelGesture (stepping, true);
    Slider::mouseWheelMove (event, wheel);
}

std::optional<double> Knob::keyTarget (const juce::KeyPress& key) const
{
    const auto mods = key.getModifiers();

    // Shortcuts with Ctrl or Alt belong to the editor.
    if (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return std::nullopt;

    const auto range = getRange();
    const auto interval = getInterval() > 0.0 ? getInterval() : range.getLength() / 100.0;
    const auto step = mods.isShiftDown() ? interval * 10.0 : interval;
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return getValue() + step;

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return getValue() - step;

    if (code == juce::KeyPress::pageUpKey)
        return getValue() + range.getLength() / 10.0;

    if (code == juce::KeyPress::pageDownKey)
        return getValue() - range.getLength() / 10.0;

    if (code == juce::KeyPress::homeKey)
        return range.getStart();

    if (code == juce::KeyPress::endKey)
        return range.getEnd();

    return std::nullopt;
}
