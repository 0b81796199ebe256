#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// A rotary knob that also answers the keyboard: Up and Down (and Right and Left) step by the
// parameter's interval, ten times as far with Shift; Page Up and Page Down by a tenth of the range;
// Home and End go to the ends. Each key step and each wheel turn is a change gesture of its own, so
// the host hears of it and the editor can record it.
class Knob : public juce::Slider
{
public:
    Knob() = default;

    bool keyPressed (const juce::KeyPress&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // True during a gesture made by a key or the wheel, whose runs the editor records as one step.
    bool isStepping() const noexcept { return stepping; }

    // Called for every key press the knob sees, so the editor knows the keyboard is in use.
    std::function<void()> onKeyboardUse;

private:
    // The value a key moves to, or nothing for a key that is not a step.
    std::optional<double> keyTarget (const juce::KeyPress&) const;

    bool stepping = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
