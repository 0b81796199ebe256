#include "editor/OversamplingMenu.h"

namespace oversamplingmenu
{
    namespace
    {
        constexpr std::array<int, 4> offlineChoices { DregboxVSTAudioProcessor::sameAsLive, 4, 8, 16 };

        juce::String nameOf (int choice)
        {
            if (choice == 1)
                return "Off";

            if (choice == DregboxVSTAudioProcessor::sameAsLive)
                return "Same";

            return juce::String (choice) + juce::String (juce::CharPointer_UTF8 ("\xc3\x97"));
        }

        template <typename Choices, typename Choose>
        juce::PopupMenu makeSubMenu (const Choices& choices, int current, juce::Component& owner,
                                     Choose choose)
        {
            juce::PopupMenu subMenu;

            for (const auto factor : choices)
                subMenu.addItem (
                    nameOf (factor),
                    true,
                    factor == current,
                    [safeOwner = juce::Component::SafePointer<juce::Component> (&owner), factor, choose]
                    {
                        if (safeOwner != nullptr)
                            choose (factor);
                    });

            return subMenu;
        }
    } // namespace

    void addTo (juce::PopupMenu& menu, DregboxVSTAudioProcessor& processor, juce::Component& owner)
    {
        menu.addSubMenu (
            "Oversampling",
            makeSubMenu (dregbox::dsp::OversampledSection::factors,
                         processor.getLiveOversampling(),
                         owner,
                         [&processor] (int factor)
                         { processor.setOversampling (factor, processor.getOfflineOversampling()); }));

        menu.addSubMenu ("When rendering offline",
                         makeSubMenu (offlineChoices,
                                      processor.getOfflineOversampling(),
                                      owner,
                                      [&processor] (int factor) {
                                          processor.setOversampling (processor.getLiveOversampling(), factor);
                                      }));
    }
} // namespace oversamplingmenu
