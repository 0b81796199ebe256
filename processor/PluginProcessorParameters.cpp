#include "processor/PluginProcessor.h"

#include "processor/NumberReading.h"

#include <cmath>
#include <limits>

namespace
{
    struct FloatParameterSpec
    {
        const char* id;
        const char* name;
        float start;
        float end;
        float defaultValue;
        const char* label;
    };

    // Typed text: the number at its start, units after it allowed, a comma as the decimal point.
    // Text with no number in it, or NaN, gives NaN, which the parameter's snapping turns into
    // "unchanged".
    float valueFromText (const juce::String& text, const FloatParameterSpec& spec)
    {
        const auto number = NumberReading::readTypedNumber (text);

        if (! number.has_value())
            return std::numeric_limits<float>::quiet_NaN();

        return (float) juce::jlimit ((double) spec.start, (double) spec.end, *number);
    }

    // A float parameter that never takes NaN. Every conversion between real and normalised values
    // (host values, typed text, state, the editor's knobs) snaps through the range, and there NaN
    // becomes the present value. Everything else snaps exactly as the plain range does.
    class FloatParameter final : public juce::AudioParameterFloat
    {
    public:
        explicit FloatParameter (const FloatParameterSpec& spec)
            : AudioParameterFloat (juce::ParameterID { spec.id, 1 }, spec.name,
                                   juce::NormalisableRange<float> (spec.start, spec.end, 0.1f, 1.0f),
                                   spec.defaultValue,
                                   juce::AudioParameterFloatAttributes()
                                       .withLabel (spec.label)
                                       .withValueFromStringFunction ([spec] (const juce::String& text)
                                                                     { return valueFromText (text, spec); }))
            , grid (range)
        {
            juce::NormalisableRange<float> safeRange (
                grid.start,
                grid.end,
                {},
                {},
                [this] (float, float, float realValue)
                { return std::isnan (realValue) ? get() : grid.snapToLegalValue (realValue); });
            safeRange.interval = grid.interval;
            range = safeRange;
        }

    private:
        const juce::NormalisableRange<float> grid;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatParameter)
    };

    // The HI/LO switch. The framework's bool keeps any raw value a host sends; this one stores
    // exactly 0 or 1 (0.5 and above is on), and NaN leaves it as it was. The base has stored the
    // raw value when it calls valueChanged, which puts it right at once. Its range snaps the same
    // way, so the toggle's attachment, which converts the value a host announces, agrees.
    class SwitchParameter final : public juce::AudioParameterBool
    {
    public:
        SwitchParameter()
            : AudioParameterBool (juce::ParameterID { "highGain", 1 }, "High Input Gain", false)
        {
            safeRange.interval = 1.0f;
        }

        const juce::NormalisableRange<float>& getNormalisableRange() const override { return safeRange; }

    private:
        float snap (float rawValue) const noexcept
        {
            return std::isnan (rawValue) ? lastStored.load() : (rawValue >= 0.5f ? 1.0f : 0.0f);
        }

        void valueChanged (bool) override
        {
            auto& asParameter = static_cast<juce::AudioProcessorParameter&> (*this);
            const auto raw = asParameter.getValue();
            const auto snapped = snap (raw);
            lastStored = snapped;

            if (raw != snapped)
                asParameter.setValue (snapped);
        }

        std::atomic<float> lastStored { 0.0f };
        juce::NormalisableRange<float> safeRange { 0.0f, 1.0f, {}, {}, [this] (float, float, float rawValue) {
                                                      return snap (rawValue);
                                                  } };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchParameter)
    };
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout DregboxVSTAudioProcessor::createParameterLayout()
{
    // Registration order is the index order hosts see.
    static constexpr FloatParameterSpec beforeSwitch[] = {
        { "drive", "Drive", 0.0f, 36.0f, 8.0f, "dB" },
        { "saturation", "Saturation", 0.0f, 100.0f, 65.0f, "%" },
        { "bass", "Bass", -12.0f, 12.0f, 4.0f, "dB" },
        { "mid", "Mid", -12.0f, 12.0f, 1.5f, "dB" },
        { "treble", "Treble", -12.0f, 12.0f, -4.0f, "dB" },
        { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    };

    static constexpr FloatParameterSpec afterSwitch[] = {
        { "crush", "Crush", 0.0f, 100.0f, 0.0f, "%" },
        { "noise", "Noise", 0.0f, 100.0f, 0.0f, "%" },
        { "wobble", "Wobble", 0.0f, 100.0f, 0.0f, "%" },
        { "mix", "Dry/Wet", 0.0f, 100.0f, 100.0f, "%" },
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : beforeSwitch)
        layout.add (std::make_unique<FloatParameter> (spec));

    layout.add (std::make_unique<SwitchParameter>());

    for (const auto& spec : afterSwitch)
        layout.add (std::make_unique<FloatParameter> (spec));

    return layout;
}

float DregboxVSTAudioProcessor::parameterValue (const char* id) const noexcept
{
    return parameters.getRawParameterValue (id)->load();
}

std::array<std::pair<DregboxVSTAudioProcessor::Smoother*, float>, 8>
    DregboxVSTAudioProcessor::smoothedTargets() noexcept
{
    // A braced list is evaluated in order, so the parameters are read in the smoothers' order.
    return { { { &smoothedDrive, parameterValue ("drive") },
               { &smoothedHighGain, parameterValue ("highGain") > 0.5f ? 12.0f : 0.0f },
               { &smoothedSaturation, parameterValue ("saturation") },
               { &smoothedOutput, parameterValue ("output") },
               { &smoothedCrush, parameterValue ("crush") },
               { &smoothedNoise, parameterValue ("noise") },
               { &smoothedWobble, parameterValue ("wobble") },
               { &smoothedMix, parameterValue ("mix") } } };
}
