#pragma once

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace juce
{
    // The Linux message loop's own step function; the framework's plugin client declares it the same
    // way. Tests use it to deliver pending asynchronous messages without running a modal loop.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

inline void deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// A processor with its editor, on an initialised message thread, outside screenshot mode, with a
// private HOME and XDG_DATA_HOME so that the editor neither reads nor writes the user's own
// settings and presets.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv ("DREGBOX_VST_SCREENSHOT");
        if (const auto* home = std::getenv ("HOME"))
            originalHome = home;
        ASSERT_TRUE (privateHome.getFile().createDirectory());
        setenv ("HOME", privateHome.getFile().getFullPathName().toRawUTF8(), 1);
        if (const auto* dataHome = std::getenv ("XDG_DATA_HOME"))
            originalDataHome = dataHome;
        setenv (
            "XDG_DATA_HOME", privateHome.getFile().getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<DregboxVSTAudioProcessor>();
    }

    void TearDown() override
    {
        openedEditor.reset();
        processor.reset();
        setenv ("HOME", originalHome.c_str(), 1);
        if (originalDataHome.has_value())
            setenv ("XDG_DATA_HOME", originalDataHome->c_str(), 1);
        else
            unsetenv ("XDG_DATA_HOME");
        privateHome.getFile().deleteRecursively();
    }

    DregboxVSTAudioProcessorEditor& openEditor()
    {
        openedEditor = std::make_unique<DregboxVSTAudioProcessorEditor> (*processor);
        return *openedEditor;
    }

    float parameterValue (const char* id) const
    {
        return processor->parameters.getRawParameterValue (id)->load();
    }

    void setParameter (const char* id, float realValue) { processor->setParameterValue (id, realValue); }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::TemporaryFile privateHome;
    std::string originalHome;
    std::optional<std::string> originalDataHome;
    std::unique_ptr<DregboxVSTAudioProcessor> processor;
    std::unique_ptr<DregboxVSTAudioProcessorEditor> openedEditor;
};

inline juce::Image renderAt (int width, int height, float scale,
                             const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB,
                       juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

inline int countDifferingPixels (const juce::Image& first, const juce::Image& second)
{
    const juce::Image::BitmapData a (first, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (second, juce::Image::BitmapData::readOnly);
    auto differing = std::abs (a.width * a.height - b.width * b.height);

    for (int y = 0; y < juce::jmin (a.height, b.height); ++y)
        for (int x = 0; x < juce::jmin (a.width, b.width); ++x)
            differing += a.getPixelColour (x, y) == b.getPixelColour (x, y) ? 0 : 1;

    return differing;
}
