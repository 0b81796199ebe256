#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace dregbox::lv2
{
    // The window the LV2 UI gives the host: the processor's editor at the size the user chose. The
    // editor scales itself with a transform, so the window follows the bounds the editor takes in
    // it, in whole pixels, and tells the host each new size.
    class Lv2EditorWindow final : public juce::Component
    {
    public:
        explicit Lv2EditorWindow (juce::AudioProcessor& processor);
        ~Lv2EditorWindow() override;

        // Called with the window's new width and height whenever the editor's size changes.
        std::function<void (int, int)> onSizeChange;

        void childBoundsChanged (juce::Component* child) override;

    private:
        void fitEditor();

        std::unique_ptr<juce::AudioProcessorEditor> editor;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2EditorWindow)
    };
} // namespace dregbox::lv2
