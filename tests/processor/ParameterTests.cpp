#include "ProcessorTestHelpers.h"
#include "tests/common/ExpectedParameters.h"

#include <gtest/gtest.h>

using namespace dregbox::test;

TEST (Parameters, HostSeesElevenParametersInOrderWithNamesRangesDefaultsAndUnits)
{
    DregboxVSTAudioProcessor processor;
    const auto& hostParameters = processor.getParameters();
    ASSERT_EQ (hostParameters.size(), 11);

    for (int index = 0; index < 11; ++index)
    {
        const auto& row = expectedParameters[(size_t) index];
        SCOPED_TRACE (row.id);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getLabel(), row.unit);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());

        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_EQ (range.skew, 1.0f);

        EXPECT_EQ (valueOf (processor, row.id), row.defaultValue);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(),
                         (row.defaultValue - row.start) / (row.end - row.start));
    }
}

TEST (Parameters, FloatParametersUseATenthGridAndOneDecimalText)
{
    DregboxVSTAudioProcessor processor;

    for (const auto& row : expectedParameters)
    {
        if (row.isSwitch)
            continue;

        SCOPED_TRACE (row.id);
        auto* parameter = processor.parameters.getParameter (row.id);
        EXPECT_EQ (parameter->getNormalisableRange().interval, 0.1f);
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
    }

    EXPECT_EQ (processor.parameters.getParameter ("drive")->getCurrentValueAsText(), "8.0");
    EXPECT_EQ (processor.parameters.getParameter ("mid")->getCurrentValueAsText(), "1.5");
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("output")->convertTo0to1 (-6.0f), 0.5f);
}

TEST (Parameters, SwitchIsABooleanReadingZeroOrOne)
{
    DregboxVSTAudioProcessor processor;
    auto* parameter = processor.parameters.getParameter ("highGain");
    ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
    EXPECT_EQ (parameter->getCurrentValueAsText(), "Off");

    parameter->setValueNotifyingHost (1.0f);
    EXPECT_EQ (valueOf (processor, "highGain"), 1.0f);
    EXPECT_EQ (parameter->getCurrentValueAsText(), "On");

    parameter->setValueNotifyingHost (0.0f);
    EXPECT_EQ (valueOf (processor, "highGain"), 0.0f);
}

struct SnapCase
{
    const char* id;
    float requested;
    float stored;
};

class ParameterSnapping : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P (ParameterSnapping, ValuesLandOnTheGridAndInsideTheRange)
{
    DregboxVSTAudioProcessor processor;
    const auto& c = GetParam();
    setValue (processor, c.id, c.requested);
    EXPECT_NEAR (valueOf (processor, c.id), c.stored, 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (
    Table, ParameterSnapping,
    ::testing::Values (SnapCase { "output", -6.04f, -6.0f }, SnapCase { "output", -23.96f, -24.0f },
                       SnapCase { "output", 3.36f, 3.4f }, SnapCase { "drive", 12.34f, 12.3f },
                       SnapCase { "mid", -0.06f, -0.1f }, SnapCase { "drive", 50.0f, 36.0f },
                       SnapCase { "drive", -3.0f, 0.0f }, SnapCase { "output", -40.0f, -24.0f },
                       SnapCase { "mix", 140.0f, 100.0f }, SnapCase { "treble", 13.0f, 12.0f }));

TEST (ProcessorShell, AnswersTheHostWithFixedValues)
{
    DregboxVSTAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Dregbox VST");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    processor.applyPreset (6);
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_TRUE (processor.getProgramName (5).isEmpty());

    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);

    EXPECT_EQ (processor.outputPeak.load(), 0.0f);
    EXPECT_EQ (processor.dirtPeak.load(), 0.0f);
}

struct LayoutCase
{
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool supported;
};

TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    const LayoutCase cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::createLCR(), Set::createLCR(), false },
    };

    DregboxVSTAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.input.getDescription() + " -> " + c.output.getDescription()).toStdString());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported);
    }

    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE (processor.checkBusesLayoutSupported (noBuses));
}
