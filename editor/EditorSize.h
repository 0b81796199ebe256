#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <string_view>

// The editor's sizes, in percent of the 500 x 800 design, and the per-user file that remembers the
// chosen one. The choice is the user's, not the project's: it is kept out of the saved state.
namespace dregbox::editorsize
{
    inline constexpr std::array<int, 5> choices { 75, 100, 125, 150, 200 };
    inline constexpr int defaultPercent = 100;

    // One of the choices written as plain decimal digits ("150"); anything else gives nullopt.
    std::optional<int> parsePercent (std::string_view text);

    // The editor's own small properties file under the user's configuration folder.
    juce::File settingsFile();

    // The remembered size; defaultPercent when the file is missing, unreadable or holds no valid choice.
    int loadPercent (const juce::File&);

    // Replaces the file whole, creating its folder if needed. Returns whether it was written.
    bool savePercent (const juce::File&, int percent);

    // What a size's menu item says when the size cannot be chosen.
    inline constexpr const char* doesNotFitText = "does not fit this screen";

    // Whether the editor at the size, scaled by the host, fits the user area of a display (the
    // screen less its panels) together with the frame that its window adds around it. An empty
    // area, where no display is known, takes any size.
    bool fits (int percent, float hostScale, juce::BorderSize<int> frame, juce::Rectangle<int> userArea);

    // The size to open at: the remembered one when it fits, else the largest that does, else the
    // smallest there is.
    int fittingPercent (int remembered, float hostScale, juce::BorderSize<int> frame,
                        juce::Rectangle<int> userArea);
} // namespace dregbox::editorsize
