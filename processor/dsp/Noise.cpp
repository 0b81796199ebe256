#include "processor/dsp/ChainConstants.h"
#include "processor/dsp/Stages.h"

#include <limits>

namespace dregbox::dsp
{
    namespace
    {
        // The framework generator's nextFloat on a copy of its seed, so that the draws inline; the
        // generator takes the final seed back, where the same number of nextFloat calls leaves it.
        // The reference-model test, which calls nextFloat itself, holds the two together.
        class Draws
        {
        public:
            explicit Draws (juce::Random& generatorToAdvance)
                : generator (generatorToAdvance)
                , seed (generatorToAdvance.getSeed())
            {
            }

            ~Draws() { generator.setSeed (seed); }

            float next() noexcept
            {
                seed = (juce::int64) ((((juce::uint64) seed) * 0x5deece66dLL + 11) & 0xffffffffffffLL);
                const auto result = static_cast<float> (static_cast<juce::uint32> ((int) (seed >> 16)))
                                    / (static_cast<float> (std::numeric_limits<juce::uint32>::max()) + 1.0f);
                return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
            }

        private:
            juce::Random& generator;
            juce::int64 seed;
        };
    } // namespace

    NoiseFactors takeNoise (Smoother& noise, juce::Random& random, int numChannels, ChainScratch& scratch,
                            int numSamples) noexcept
    {
        if (! noise.isSmoothing() && ! (noise.getTargetValue() * percent > noiseThreshold))
            return { nullptr, { nullptr, nullptr } };

        const auto* amplitude = takeFactors (
            noise,
            scratch,
            ChainScratch::noiseAmplitude,
            numSamples,
            [] (float value)
            {
                const auto n = value * percent;
                return n > noiseThreshold
                           ? n * juce::Decibels::decibelsToGain (noiseDbPerUnit * n + noiseQuietestDb)
                           : 0.0f;
            });

        float* draws[2] = { scratch[ChainScratch::noiseDraws0], scratch[ChainScratch::noiseDraws1] };

        // An amplitude above 0 is exactly the noise being on.
        Draws generator (random);

        for (int i = 0; i < numSamples; ++i)
            if (amplitude[i] > 0.0f)
                for (int ch = 0; ch < numChannels; ++ch)
                    draws[ch][i] = generator.next();

        return { amplitude, { draws[0], draws[1] } };
    }

    void addNoise (const Channels& wet, const NoiseFactors& noise, int numSamples) noexcept
    {
        if (noise.amplitude == nullptr)
            return;

        for (size_t ch = 0; ch < (size_t) wet.count; ++ch)
        {
            auto* y = wet.data[ch];
            const auto* draws = noise.draws[ch];

            for (int i = 0; i < numSamples; ++i)
                if (noise.amplitude[i] > 0.0f)
                    y[i] = y[i] + (2.0f * draws[i] - 1.0f) * noise.amplitude[i];
        }
    }
} // namespace dregbox::dsp
