#pragma once

#include "processor/PluginProcessor.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace dregbox::rendertest
{
    // A scratch folder per test, with the files a test makes in it.
    class RenderTest : public ::testing::Test
    {
    protected:
        juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
        juce::String path (const juce::String& name) const { return file (name).getFullPathName(); }

        // A stereo 32-bit float WAV at 48 kHz, half a second long unless told otherwise.
        juce::File makeInput (const juce::String& name = "input.wav", int numChannels = 2,
                              int numSamples = 24000)
        {
            const auto input = file (name);
            EXPECT_TRUE (writeAudioFile (input, makeSignal (numChannels, numSamples, 48000.0), 48000.0, 32));
            return input;
        }

        juce::File makeStateFile (const juce::String& name, const juce::MemoryBlock& data)
        {
            const auto stateFile = file (name);
            stateFile.replaceWithData (data.getData(), data.getSize());
            return stateFile;
        }

        // Files in the folder other than those the test made itself: leftovers of a render.
        juce::StringArray strayFiles (const juce::StringArray& expected) const
        {
            juce::StringArray stray;

            for (const auto& entry : juce::RangedDirectoryIterator (
                     folder, false, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
                if (! expected.contains (entry.getFile().getFileName()))
                    stray.add (entry.getFile().getFileName());

            return stray;
        }

        const juce::ScopedJuceInitialiser_GUI gui;
        const juce::TemporaryFile temporaryFolder;
        const juce::File folder = [this]
        {
            temporaryFolder.getFile().createDirectory();
            return temporaryFolder.getFile();
        }();

        // The renderer finds user presets under XDG_DATA_HOME: a private one per test, so that the
        // user's own presets never show up in a test.
        const juce::TemporaryFile temporaryDataHome;
        const juce::File dataHome = [this]
        {
            setenv ("XDG_DATA_HOME", temporaryDataHome.getFile().getFullPathName().toRawUTF8(), 1);
            return temporaryDataHome.getFile();
        }();

    public:
        ~RenderTest() override
        {
            folder.deleteRecursively();
            dataHome.deleteRecursively();
        }
    };

    inline juce::MemoryBlock stateOf (const std::function<void (DregboxVSTAudioProcessor&)>& configure)
    {
        DregboxVSTAudioProcessor processor;
        configure (processor);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (
                    a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples())
                != 0)
                return false;

        return true;
    }
} // namespace dregbox::rendertest
