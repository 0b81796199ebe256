/*
 * Checks what the host and the editor see of the processor's parameters. The eleven parameters are
 * compared with the expectedParameters table for order, IDs, names, units, ranges and defaults.
 * Further tests cover the 0.1 grid and its text, the highGain switch, snapping and clamping of set
 * values, text typed into a real slider, NaN and infinite host values, and the fixed answers of
 * the processor shell (name, programs, buses, layouts). Each test builds its own processor. Tests
 * that create components share one JUCE GUI initialiser per suite through WithControls.
 */
#include "ProcessorTestHelpers.h"
#include "tests/common/ExpectedParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

using namespace dregbox::test;

TEST (Parameters, HostSeesElevenParametersInOrderWithNamesRangesDefaultsAndUnits)
{
    DregboxVSTAudioProcessor processor;
    const auto& hostParameters = processor.getParameters();
    // ASSERT stops the test here, so indexing by 0 to 10 below stays in range.
    ASSERT_EQ (hostParameters.size(), 11);

    for (int index = 0; index < 11; ++index)
    {
        const auto& row = expectedParameters[(size_t) index];
        SCOPED_TRACE (row.id);
        // The host list holds the base parameter type. A RangedAudioParameter cast is needed to
        // read the ID and range, and a null result fails.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        // A maximum length of 100 characters, so the full name is compared.
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getLabel(), row.unit);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());

        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        // A skew of 1 means the normalised mapping is linear.
        EXPECT_EQ (range.skew, 1.0f);

        EXPECT_EQ (valueOf (processor, row.id), row.defaultValue);
        // The normalised default is (default - start) / (end - start). For example, drive's
        // default 8 on 0 to 36 gives 8 / 36 ≈ 0.222.
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(),
                         (row.defaultValue - row.start) / (row.end - row.start));
    }
}

TEST (Parameters, FloatParametersUseATenthGridAndOneDecimalText)
{
    DregboxVSTAudioProcessor processor;

    for (const auto& row : expectedParameters)
    {
        // The switch rows are skipped; the next test covers them.
        if (row.isSwitch)
            continue;

        SCOPED_TRACE (row.id);
        auto* parameter = processor.parameters.getParameter (row.id);
        EXPECT_EQ (parameter->getNormalisableRange().interval, 0.1f);
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
    }

    // Defaults are shown with one decimal: drive 8 becomes "8.0" and mid 1.5 stays "1.5".
    EXPECT_EQ (processor.parameters.getParameter ("drive")->getCurrentValueAsText(), "8.0");
    EXPECT_EQ (processor.parameters.getParameter ("mid")->getCurrentValueAsText(), "1.5");
    // With output's lower end at -24 (see the snapping table), a midpoint of -6 puts the upper end
    // at 12.
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("output")->convertTo0to1 (-6.0f), 0.5f);
}

TEST (Parameters, SwitchIsABooleanReadingZeroOrOne)
{
    DregboxVSTAudioProcessor processor;
    auto* parameter = processor.parameters.getParameter ("highGain");
    ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
    EXPECT_EQ (parameter->getCurrentValueAsText(), "Off");

    // The argument is normalised. valueOf then reports the stored 0 or 1.
    parameter->setValueNotifyingHost (1.0f);
    EXPECT_EQ (valueOf (processor, "highGain"), 1.0f);
    EXPECT_EQ (parameter->getCurrentValueAsText(), "On");

    parameter->setValueNotifyingHost (0.0f);
    EXPECT_EQ (valueOf (processor, "highGain"), 0.0f);
}

// A value set in real units, and the value expected to be stored after snapping or clamping.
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
    // A 1e-5 tolerance absorbs float error in values such as 12.3.
    EXPECT_NEAR (valueOf (processor, c.id), c.stored, 1.0e-5f);
}

// The first five rows round to the nearest 0.1, for example 3.36 to 3.4 and -0.06 to -0.1. The
// rest clamp to the range ends: drive 0 to 36, output down to -24, mix up to 100, treble up to 12.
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

    // Neither a preset nor a program change alters what is reported: one program at index 0, with
    // empty names even for index 5, which is out of range.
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

    // A new processor's meter peaks start at 0.
    EXPECT_EQ (processor.outputPeak.load(), 0.0f);
    EXPECT_EQ (processor.dirtPeak.load(), 0.0f);
}

struct LayoutCase
{
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool supported;
};

// Only equal mono or stereo layouts on one input and one output are accepted. Disabled sides and
// surround sets are rejected.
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

    // A layout with no buses at all is rejected too.
    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE (processor.checkBusesLayoutSupported (noBuses));
}

namespace
{
    struct TypedTextCase
    {
        const char* id;
        const char* typed;
        float stored; // NaN: the value before typing stays
    };

    // Found by gtest through argument lookup, so a failing case is printed as its id and the typed
    // text.
    void PrintTo (const TypedTextCase& c, std::ostream* os)
    {
        *os << c.id << " \"" << c.typed << "\"";
    }
} // namespace

// Tests that bind a control to a parameter, as the editor does.
class WithControls : public ::testing::Test
{
protected:
    // Slider, Label and ToggleButton are only built after this initialiser exists. It is created
    // once per suite and released at the end.
    static void SetUpTestSuite() { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { gui.reset(); }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

class TypedText : public WithControls, public ::testing::WithParamInterface<TypedTextCase>
{
};

// Typing goes through a real knob bound to the parameter, as in the editor: the knob's value box,
// the slider attachment and the parameter's text conversion.
TEST_P (TypedText, ReadsTheLeadingNumberAndIgnoresTextWithoutOne)
{
    DregboxVSTAudioProcessor processor;
    const auto& c = GetParam();
    // Every case starts from 10, so "unchanged" rows have a known value to expect.
    setValue (processor, c.id, 10.0f);
    // The label with a leading space, for example " dB", as the editor appends it.
    const auto suffix = " " + processor.parameters.getParameter (c.id)->getLabel();

    juce::Slider knob;
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 68, 22);
    knob.setTextValueSuffix (suffix);
    // The attachment keeps the knob and the parameter in step both ways while it lives.
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.parameters, c.id, knob);

    // The first child of a slider with a text box is taken to be its value box. A different type
    // stops the test.
    auto* valueBox = dynamic_cast<juce::Label*> (knob.getChildComponent (0));
    ASSERT_NE (valueBox, nullptr);
    EXPECT_EQ (valueBox->getText(), "10.0" + suffix);

    // Synchronous notification makes the edit reach the slider and parameter before the checks
    // below.
    valueBox->setText (c.typed, juce::sendNotificationSync);

    // A NaN in the table means the value before typing, 10, must remain.
    const auto expected = std::isnan (c.stored) ? 10.0f : c.stored;
    EXPECT_NEAR (valueOf (processor, c.id), expected, 1.0e-5f);
    EXPECT_NEAR (knob.getValue(), expected, 1.0e-5);
    // The box is rewritten to the stored value with one decimal plus the suffix, for example "12.3
    // dB" after typing " 12.34dB".
    EXPECT_EQ (valueBox->getText(), juce::String (expected, 1) + suffix);

    auto* parameter = processor.parameters.getParameter (c.id);
    // Also checks the parameter's own text conversion, without the slider, against the same value.
    EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValueForText (c.typed)), expected, 1.0e-5f);
}

constexpr auto unchanged = std::numeric_limits<float>::quiet_NaN();

// Text with no leading number leaves 10. A leading number is read and then snapped or clamped, so
// "12.34dB" gives 12.3 and "inf" or "1e999" clamp to 36. A leading unit, as in "dB 5", counts as
// no number.
INSTANTIATE_TEST_SUITE_P (
    Table, TypedText,
    ::testing::Values (
        TypedTextCase { "drive", "nan", unchanged }, TypedTextCase { "drive", "NaN", unchanged },
        TypedTextCase { "drive", "-nan", unchanged }, TypedTextCase { "drive", "abc", unchanged },
        TypedTextCase { "drive", "", unchanged }, TypedTextCase { "drive", "   ", unchanged },
        TypedTextCase { "drive", "dB 5", unchanged }, TypedTextCase { "drive", "-", unchanged },
        TypedTextCase { "drive", "5 dB", 5.0f }, TypedTextCase { "mix", "60 %", 60.0f },
        TypedTextCase { "drive", " 12.34dB", 12.3f }, TypedTextCase { "output", "-3.5", -3.5f },
        TypedTextCase { "drive", ".5", 0.5f }, TypedTextCase { "drive", "2e1", 20.0f },
        TypedTextCase { "drive", "inf", 36.0f }, TypedTextCase { "drive", "-inf", 0.0f },
        TypedTextCase { "drive", "1e999", 36.0f }, TypedTextCase { "mix", "250", 100.0f },
        // A comma stands for the decimal point; only the first separator counts.
        TypedTextCase { "drive", "2,5", 2.5f }, TypedTextCase { "drive", "12,5", 12.5f },
        TypedTextCase { "output", "-3,5 dB", -3.5f }, TypedTextCase { "drive", ",5", 0.5f },
        TypedTextCase { "mix", "62,5 %", 62.5f }, TypedTextCase { "drive", "1,2,3", 1.2f },
        TypedTextCase { "drive", "1.5,7", 1.5f }, TypedTextCase { "drive", "2,5e1", 25.0f },
        TypedTextCase { "drive", ",", unchanged }, TypedTextCase { "drive", "nan,5", unchanged }));

TEST (Parameters, NaNFromAHostOrInRealUnitsLeavesEveryFloatParameterUnchanged)
{
    DregboxVSTAudioProcessor processor;
    // A preset is applied so the values differ from the defaults before NaN is sent.
    processor.applyPreset (3);
    const auto before = allValues (processor);
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (auto* parameter : processor.getParameters())
    {
        // Both host entry points are tried, and the normalised value must stay finite after each.
        parameter->setValue (nan);
        parameter->setValueNotifyingHost (nan);
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
    }

    // Then the same NaN in real units through the test helper. All eleven values must match those
    // from before.
    for (const auto* id : parameterIds)
        setValue (processor, id, nan);

    EXPECT_EQ (allValues (processor), before);
}

TEST (Parameters, InfiniteHostValuesClampToTheRange)
{
    DregboxVSTAudioProcessor processor;
    auto* drive = processor.parameters.getParameter ("drive");

    // Infinities land on drive's range ends, 36 and 0.
    drive->setValueNotifyingHost (std::numeric_limits<float>::infinity());
    EXPECT_EQ (valueOf (processor, "drive"), 36.0f);

    drive->setValueNotifyingHost (-std::numeric_limits<float>::infinity());
    EXPECT_EQ (valueOf (processor, "drive"), 0.0f);
}

// The values the switch should hold after a raw value arrives while it is off, and while it is on.
struct SwitchCase
{
    float raw;
    float storedFromOff;
    float storedFromOn;
};

// Whatever raw value a host sends, the switch stores and reports exactly 0 or 1, its toggle shows
// that, and a state round trip gives the host back the same raw value.
using SwitchParameter = WithControls;

TEST_F (SwitchParameter, SnapsEveryRawValueToZeroOrOne)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // The switch turns on at 0.5: 0.4999 stays off and 0.5 goes on. NaN is the one raw value that
    // keeps the previous state, so its two columns differ.
    const SwitchCase cases[] = {
        { 0.0f, 0.0f, 0.0f },  { 0.37f, 0.0f, 0.0f }, { 0.4999f, 0.0f, 0.0f }, { 0.5f, 1.0f, 1.0f },
        { 0.73f, 1.0f, 1.0f }, { 1.0f, 1.0f, 1.0f },  { 2.0f, 1.0f, 1.0f },    { -1.0f, 0.0f, 0.0f },
        { inf, 1.0f, 1.0f },   { -inf, 0.0f, 0.0f },  { nan, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        for (const auto startsOn : { false, true })
        {
            SCOPED_TRACE (juce::String (c.raw).toStdString() + (startsOn ? " from on" : " from off"));
            DregboxVSTAudioProcessor processor;
            auto* parameter = processor.parameters.getParameter ("highGain");
            auto* asBool = dynamic_cast<juce::AudioParameterBool*> (parameter);
            ASSERT_NE (asBool, nullptr);

            // A real toggle bound through ButtonAttachment, so its state must follow the
            // parameter.
            juce::ToggleButton toggle;
            juce::AudioProcessorValueTreeState::ButtonAttachment attachment (
                processor.parameters, "highGain", toggle);

            // Sets the starting state before the raw value arrives.
            parameter->setValueNotifyingHost (startsOn ? 1.0f : 0.0f);
            // The raw value is stored directly and then sent to listeners unchanged, as a host can
            // do.
            parameter->setValue (c.raw);
            parameter->sendValueChangedMessageToListeners (c.raw);

            const auto expected = startsOn ? c.storedFromOn : c.storedFromOff;
            EXPECT_EQ (parameter->getValue(), expected);
            EXPECT_EQ (valueOf (processor, "highGain"), expected);
            EXPECT_EQ (asBool->get(), expected == 1.0f);
            EXPECT_EQ (toggle.getToggleState(), expected == 1.0f);

            // Saves the state and loads it into a new processor, which must report the same
            // normalised value.
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            DregboxVSTAudioProcessor restored;
            restored.setStateInformation (state.getData(), (int) state.getSize());
            EXPECT_EQ (restored.parameters.getParameter ("highGain")->getValue(), expected);
        }
    }
}
