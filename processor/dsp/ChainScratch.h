#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace dregbox::dsp
{
    // Per-sample work arrays for one chunk of a block, allocated off the audio thread. A block longer
    // than the capacity is processed in chunks of at most that many samples. A row that holds one
    // value for a smoother at rest keeps it from chunk to chunk, so that the next chunk at rest with
    // the same target repeats neither the value's arithmetic nor the filling of the row: at small
    // blocks that is most of the work done per block besides reading the parameters.
    class ChainScratch
    {
    public:
        enum Row
        {
            inputGain,
            compensation,
            saturation,
            clipDrive,
            clipNormaliser,
            crushSteps,
            noiseAmplitude,
            noiseDraws0,
            noiseDraws1,
            wobble,
            delaySamples,
            outputGain,
            mix,
            wet0,
            wet1,
            clipped,
            numRows
        };

        ChainScratch() { allocate (512); }

        void allocate (int capacityInSamples)
        {
            rows.setSize (numRows, juce::jmax (1, capacityInSamples));
            steadyRows = {};
        }

        int capacity() const noexcept { return rows.getNumSamples(); }

        // A row to write sample by sample; it no longer holds a steady value.
        float* operator[] (Row row) noexcept
        {
            steadyRows[(size_t) row].length = 0;
            return rows.getWritePointer (row);
        }

        // The row holding toValue (key) in its first numSamples places. The value is computed
        // again only for a key with other bits than the last one (so -0 and +0 count as two keys),
        // and only the places not yet filled with it are filled.
        template <typename ToValue>
        const float* steady (Row row, float key, int numSamples, ToValue&& toValue) noexcept
        {
            auto& steadyRow = steadyRows[(size_t) row];
            auto* values = rows.getWritePointer (row);

            if (steadyRow.length == 0 || std::memcmp (&steadyRow.key, &key, sizeof (key)) != 0)
                steadyRow = { key, toValue (key), 0 };

            if (steadyRow.length < numSamples)
            {
                std::fill (values + steadyRow.length, values + numSamples, steadyRow.value);
                steadyRow.length = numSamples;
            }

            return values;
        }

    private:
        struct SteadyRow
        {
            float key = 0.0f;
            float value = 0.0f;
            int length = 0;
        };

        juce::AudioBuffer<float> rows;
        std::array<SteadyRow, numRows> steadyRows {};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChainScratch)
    };
} // namespace dregbox::dsp
