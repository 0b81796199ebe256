#include "editor/Screenshot.h"

#include "processor/FileReplacing.h"

juce::File screenshotTargetFile (const juce::String& value)
{
    if (value.isEmpty())
        return {};

    return juce::File::getCurrentWorkingDirectory().getChildFile (value);
}

bool writePngReplacing (const juce::Image& image, const juce::File& target)
{
    return replaceFileWith (target,
                            [&image] (juce::OutputStream& stream)
                            {
                                juce::PNGImageFormat png;
                                return png.writeImageToStream (image, stream);
                            });
}
