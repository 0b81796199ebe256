/*
 * Runs drive, clip, tone and crush at a multiple of the base rate, in passes of at most subChunk
 * base-rate samples. Each pass holds the base-rate drive factors across the top-rate samples in
 * shared rows, upsamples each channel through the half-band steps into the top buffer, processes
 * it there, then downsamples it back into wet, while the dry input is delayed in place by the same
 * latency. A few top-rate samples are held back between passes so that the total delay is a whole
 * number of base-rate samples. select, which prepare calls, sets the factor, pads and delay
 * lengths, and clears only buffers sized once in the constructor.
 */
#include "processor/dsp/OversampledSection.h"

#include "processor/dsp/Branchless.h"

#include <algorithm>

namespace dregbox::dsp
{
    namespace
    {
        // The smallest n with 2^n at least factor, so 1 gives 0, 2 gives 1 and 16 gives 4.
        int stepsFor (int factor) noexcept
        {
            int steps = 0;

            while ((1 << steps) < factor)
                ++steps;

            return steps;
        }

        // The round trip's delay at the top rate before padding: each step delays by its half
        // length at its lower rate, once up and once down.
        int topRateDelayFor (int factor) noexcept
        {
            const auto steps = stepsFor (factor);
            int delay = 0;

            // With factor 4, step 0 counts its half length 4 times and step 1 twice, since factor
            // >> step is the number of top-rate samples per sample of that step's lower rate.
            for (int step = 0; step < steps; ++step)
                delay += halfbandHalfLength (halfbandPassEdges[(size_t) step]) * (factor >> step);

            return delay;
        }

        // The longest own latency of any factor, which sizes every Delay buffer.
        int largestLatency() noexcept
        {
            int largest = 0;

            for (const auto factor : OversampledSection::factors)
                largest = std::max (largest, OversampledSection::latencyFor (factor));

            return largest;
        }
    } // namespace

    // The buffer is allocated once at its largest; setLength only chooses how much of it is used,
    // so a length must not exceed largestLatency.
    OversampledSection::Delay::Delay()
        : buffer ((size_t) largestLatency(), 0.0f)
    {
    }

    void OversampledSection::Delay::setLength (int samples) noexcept
    {
        length = samples;
        // Zeroing makes the new length start from silence rather than from samples stored under
        // the old one.
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        position = 0;
    }

    void OversampledSection::Delay::process (float* samples, int numSamples) noexcept
    {
        // Length 0 passes the samples through unchanged.
        if (length == 0)
            return;

        for (int i = 0; i < numSamples; ++i)
        {
            // Reading before writing delays by exactly length samples: with length 2 the inputs a,
            // b, c come out as 0, 0, a.
            const auto delayed = buffer[(size_t) position];
            buffer[(size_t) position] = samples[i];
            samples[i] = delayed;

            if (++position == length)
                position = 0;
        }
    }

    OversampledSection::OversampledSection()
    {
        for (size_t step = 0; step < (size_t) maxSteps; ++step)
        {
            const auto halfLength = halfbandHalfLength (halfbandPassEdges[step]);
            // Step 0's lower rate carries 128 samples per pass, up to 1024 at step 3; its upper
            // rate carries twice that.
            const auto lowerRateSamples = subChunk << step;

            for (size_t ch = 0; ch < 2; ++ch)
            {
                upsamplers[step][ch].prepare (halfLength, lowerRateSamples);
                downsamplers[step][ch].prepare (halfLength, lowerRateSamples);

                // The last step writes into top instead, so only the steps before it need a buffer
                // after them.
                if (step + 1 < (size_t) maxSteps)
                    between[step][ch].assign ((size_t) (2 * lowerRateSamples), 0.0f);
            }
        }

        int largestPad = 0;

        for (const auto f : factors)
            largestPad = std::max (largestPad, topPadFor (f));

        // Room for the largest factor's pad in front of a full pass of 16 × 128 top-rate samples.
        for (auto& channel : top)
            channel.assign ((size_t) (largestPad + maxFactor * subChunk), 0.0f);

        // Each row holds one value per top-rate sample of a full pass.
        for (auto& row : rows)
            row.assign ((size_t) (maxFactor * subChunk), 0.0f);
    }

    bool OversampledSection::isFactor (int value) noexcept
    {
        return std::find (factors.begin(), factors.end(), value) != factors.end();
    }

    int OversampledSection::topPadFor (int value) noexcept
    {
        // The top-rate samples that round the round trip's delay up to a multiple of the factor: a
        // delay of 37 at factor 4 gives (4 - 1) % 4 = 3, and a delay already a multiple gives 4 %
        // 4 = 0.
        return (value - topRateDelayFor (value) % value) % value;
    }

    int OversampledSection::latencyFor (int value) noexcept
    {
        // The division is exact: the example above gives (37 + 3) / 4 = 10 base-rate samples;
        // factor 1 has no steps and gives 0.
        return (topRateDelayFor (value) + topPadFor (value)) / value;
    }

    int OversampledSection::numSteps() const noexcept
    {
        return stepsFor (factor);
    }

    void OversampledSection::prepare (double newBaseRate) noexcept
    {
        baseRate = newBaseRate;
        // select compares against the stored factor, so the current one is kept aside before the
        // zeroing below, and the current latency is passed back as it stands.
        const auto current = factor;
        factor = 0; // forces the clearing below
        select (current, latency);
    }

    void OversampledSection::select (int newFactor, int newLatency) noexcept
    {
        const auto ownLatency = latencyFor (newFactor);
        // A request below the factor's own latency is raised to it: a request of 0 at a factor
        // whose latency is 10 becomes 10.
        newLatency = std::max (newLatency, ownLatency);

        // The same clamped choice clears nothing, so calling select every block with unchanged
        // values costs nothing.
        if (newFactor == factor && newLatency == latency)
            return;

        if (newFactor != factor)
        {
            factor = newFactor;
            topPad = topPadFor (factor);

            // After a factor change the half-band filters and the pad in top hold samples at
            // another rate, so all are cleared.
            for (auto& step : upsamplers)
                for (auto& channel : step)
                    channel.reset();

            for (auto& step : downsamplers)
                for (auto& channel : step)
                    channel.reset();

            for (auto& channel : top)
                std::fill (channel.begin(), channel.end(), 0.0f);

            // The dry path takes the new factor's own latency to line up with the wet round trip;
            // setLength also zeroes it.
            for (auto& delay : dryDelays)
                delay.setLength (ownLatency);

            // The tone is designed for the new top rate, baseRate × factor, which also clears its
            // histories.
            tone.prepare (baseRate * factor);
        }

        latency = newLatency;

        // The output delays carry only the requested latency beyond the factor's own; every change
        // that reaches here, a latency change alone included, zeroes them.
        for (auto& delay : outputDelays)
            delay.setLength (latency - ownLatency);
    }

    void OversampledSection::setToneGains (float bassDb, float midDb, float trebleDb) noexcept
    {
        tone.setGains (bassDb, midDb, trebleDb);
    }

    void OversampledSection::process (const Channels& dryInOut, const Channels& wet,
                                      const DriveFactors& drive, const float* crushSteps,
                                      int numSamples) noexcept
    {
        // Passes of at most subChunk samples keep each pass inside the buffers sized for maxFactor
        // × subChunk: 300 samples run as 128, 128 and 44.
        for (int offset = 0; offset < numSamples; offset += subChunk)
            processSubChunk (
                dryInOut, wet, drive, crushSteps, offset, std::min (subChunk, numSamples - offset));
    }

    void OversampledSection::processSubChunk (const Channels& dryInOut, const Channels& wet,
                                              const DriveFactors& drive, const float* crushSteps, int offset,
                                              int numSamples) noexcept
    {
        const auto steps = numSteps();
        const auto numTop = numSamples * factor;

        // The clipper's blend (1 - s) u + s tanh (k u) / tanh (k), scaled by the compensation, as
        // two weights per sample, held across each base-rate sample's top-rate samples.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto at = offset + i;
            const auto s = drive.saturation[at];
            const auto q = drive.compensation[at];
            // Base-rate sample i covers top-rate samples i × factor up to (i + 1) × factor, which
            // all take its values.
            const auto first = (size_t) (i * factor);
            const auto last = first + (size_t) factor;

            std::fill (rows[gainRow].data() + first, rows[gainRow].data() + last, drive.gain[at]);
            std::fill (
                rows[clipDriveRow].data() + first, rows[clipDriveRow].data() + last, drive.clipDrive[at]);
            std::fill (rows[clippedWeightRow].data() + first,
                       rows[clippedWeightRow].data() + last,
                       s * q / drive.clipNormaliser[at]);
            std::fill (
                rows[drivenWeightRow].data() + first, rows[drivenWeightRow].data() + last, (1.0f - s) * q);

            // The crush row is filled only when crushing is on, and is read only then.
            if (crushSteps != nullptr)
                std::fill (rows[crushRow].data() + first, rows[crushRow].data() + last, crushSteps[at]);
        }

        for (size_t ch = 0; ch < (size_t) dryInOut.count; ++ch)
        {
            const float* input = dryInOut.data[ch] + offset;

            // Step s reads numSamples << s samples at its lower rate and writes twice as many; the
            // last step writes behind the pad, so the pad slots keep the previous pass's tail.
            for (int step = 0; step < steps; ++step)
            {
                auto* output =
                    step == steps - 1 ? top[ch].data() + topPad : between[(size_t) step][ch].data();
                upsamplers[(size_t) step][ch].process (input, output, numSamples << step);
                input = output;
            }
        }

        // These views skip the pad, so clip, tone and crush see only this pass's samples.
        const Channels topChannels { { top[0].data() + topPad, top[1].data() + topPad }, dryInOut.count };
        clip (topChannels, numTop);
        tone.process (topChannels, numTop);

        if (crushSteps != nullptr)
            for (size_t ch = 0; ch < (size_t) topChannels.count; ++ch)
                crushInPlace (topChannels.data[ch], rows[crushRow].data(), numTop);

        for (size_t ch = 0; ch < (size_t) dryInOut.count; ++ch)
        {
            // The down pass starts at the front of top, pad included, so it reads the previous
            // pass's last topPad samples first and leaves this pass's last topPad unread.
            const float* input = top[ch].data();

            for (int step = steps - 1; step >= 0; --step)
            {
                // The between buffers are reused on the way down, their up-pass contents being
                // spent once top is filled; step 0 writes the base-rate result into wet at the
                // pass's offset.
                auto* output = step == 0 ? wet.data[ch] + offset : between[(size_t) step - 1][ch].data();
                downsamplers[(size_t) step][ch].process (input, output, numSamples << step);
                input = output;
            }

            // The unread tail becomes the next pass's pad; at factor 4 with a pad of 3, three
            // top-rate samples wait one pass, completing the whole-sample latency.
            std::copy_n (top[ch].begin() + numTop, topPad, top[ch].begin());
            // The dry input is delayed only after the up pass has read it, so the wet path works
            // on the undelayed signal.
            dryDelays[ch].process (dryInOut.data[ch] + offset, numSamples);
        }
    }

    void OversampledSection::clip (const Channels& topChannels, int numTop) noexcept
    {
        const auto* gain = rows[gainRow].data();
        const auto* clipDrive = rows[clipDriveRow].data();
        const auto* clippedWeight = rows[clippedWeightRow].data();
        const auto* drivenWeight = rows[drivenWeightRow].data();
        // clippedRow is scratch shared by the channels, overwritten for each in turn.
        auto* clipped = rows[clippedRow].data();

        for (size_t ch = 0; ch < (size_t) topChannels.count; ++ch)
        {
            auto* u = topChannels.data[ch];

            for (int i = 0; i < numTop; ++i)
            {
                // With s = 0 the result is gain × u × q; with s = 1 it is tanh (clipDrive × gain ×
                // u) × q / clipNormaliser.
                u[i] = gain[i] * u[i];
                clipped[i] = clipDrive[i] * u[i];
            }

            tanhInPlace (clipped, numTop);

            for (int i = 0; i < numTop; ++i)
                u[i] = clipped[i] * clippedWeight[i] + u[i] * drivenWeight[i];
        }
    }

    void OversampledSection::padLatency (const Channels& output, int numSamples) noexcept
    {
        // Delays of length 0 pass through, so with no latency beyond the factor's own this changes
        // nothing.
        for (size_t ch = 0; ch < (size_t) output.count; ++ch)
            outputDelays[ch].process (output.data[ch], numSamples);
    }
} // namespace dregbox::dsp
