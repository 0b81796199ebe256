/*
 * Creates the processor as each wrapper type would, attaches a listener that counts
 * parameter-change notifications, and requires none after prepareToPlay and none after reloading
 * the state it has just saved. createAs sets the static wrapper type only around construction and
 * then resets it, so processors created later are unaffected.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    struct ParameterChangeCounter : juce::AudioProcessorListener
    {
        // Only parameter-value notifications are counted; other change reports are ignored.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        int changes = 0;
    };

    struct WrapperCase
    {
        juce::AudioProcessor::WrapperType wrapperType;
        const char* name;
    };

    // Lets googletest print a case by its name in failure messages.
    void PrintTo (const WrapperCase& wrapperCase, std::ostream* stream)
    {
        *stream << wrapperCase.name;
    }

    std::unique_ptr<DregboxVSTAudioProcessor> createAs (juce::AudioProcessor::WrapperType wrapperType)
    {
        // This is static and applies to the next processor constructed, so it is reset at once
        // afterwards.
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapperType);
        auto processor = std::make_unique<DregboxVSTAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }
} // namespace

// Preparing and loading an unchanged state change no value, so no host, whichever format it uses,
// may see an edit then.
class HostNotificationTest : public ::testing::TestWithParam<WrapperCase>
{
protected:
    const juce::ScopedJuceInitialiser_GUI gui;
};

TEST_P (HostNotificationTest, PreparingAndLoadingAnUnchangedStateTellTheHostNothing)
{
    const auto processor = createAs (GetParam().wrapperType);
    // Confirms the type reached the processor; otherwise every case would quietly test the same
    // wrapper.
    ASSERT_EQ (processor->wrapperType, GetParam().wrapperType);

    ParameterChangeCounter counter;
    processor->addListener (&counter);

    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (counter.changes, 0);

    // Reset so that the second check counts only the state reload.
    counter.changes = 0;
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (counter.changes, 0);

    processor->removeListener (&counter);
}

INSTANTIATE_TEST_SUITE_P (
    Wrappers, HostNotificationTest,
    ::testing::Values (WrapperCase { juce::AudioProcessor::wrapperType_LV2, "LV2" },
                       WrapperCase { juce::AudioProcessor::wrapperType_VST3, "VST3" },
                       WrapperCase { juce::AudioProcessor::wrapperType_Standalone, "Standalone" },
                       WrapperCase { juce::AudioProcessor::wrapperType_Undefined, "Undefined" }),
    [] (const auto& test) { return std::string (test.param.name); });
