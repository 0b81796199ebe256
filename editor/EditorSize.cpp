#include "editor/EditorSize.h"

#include "processor/FileReplacing.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace dregbox::editorsize
{
    namespace
    {
        constexpr std::string_view sizeKey = "size=";

        // Far more than the file ever holds; a bigger file is not one this editor wrote.
        constexpr juce::int64 maximumFileSize = 4096;
    } // namespace

    std::optional<int> parsePercent (std::string_view text)
    {
        if (text.empty() || text.size() > 3
            || ! std::all_of (text.begin(), text.end(), [] (char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;

        const auto value = std::stoi (std::string (text));
        if (std::find (choices.begin(), choices.end(), value) == choices.end())
            return std::nullopt;

        return value;
    }

    juce::File settingsFile()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#if JUCE_MAC
        folder = folder.getChildFile ("Application Support");
#endif
        return folder.getChildFile ("Dregbox VST").getChildFile ("editor.properties");
    }

    int loadPercent (const juce::File& file)
    {
        // Only a regular file: opening a FIFO put in its place would wait for a writer for ever.
        std::error_code error;
        if (! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error))
            return defaultPercent;

        juce::FileInputStream stream (file);
        juce::MemoryBlock data;
        if (! stream.openedOk() || stream.readIntoMemoryBlock (data, maximumFileSize + 1) > maximumFileSize)
            return defaultPercent;

        // Read as plain bytes: the file is ASCII lines "key=value", and nothing here trusts it to be
        // valid text.
        const std::string_view text (static_cast<const char*> (data.getData()), data.getSize());
        std::optional<int> percent;
        size_t lineStart = 0;

        while (lineStart < text.size())
        {
            auto lineEnd = text.find ('\n', lineStart);
            if (lineEnd == std::string_view::npos)
                lineEnd = text.size();

            auto line = text.substr (lineStart, lineEnd - lineStart);
            if (! line.empty() && line.back() == '\r')
                line.remove_suffix (1);

            if (line.substr (0, sizeKey.size()) == sizeKey)
                percent = parsePercent (line.substr (sizeKey.size()));

            lineStart = lineEnd + 1;
        }

        return percent.value_or (defaultPercent);
    }

    bool savePercent (const juce::File& file, int percent)
    {
        if (! file.getParentDirectory().createDirectory())
            return false;

        const auto text =
            "# Dregbox VST editor: window size in percent\nsize=" + juce::String (percent) + "\n";
        return replaceFileWith (file,
                                [&text] (juce::OutputStream& stream)
                                { return stream.writeText (text, false, false, "\n"); });
    }

    bool fits (int percent, float hostScale, juce::BorderSize<int> frame, juce::Rectangle<int> userArea)
    {
        if (userArea.isEmpty())
            return true;

        const auto scale = hostScale * (float) percent / 100.0f;
        const auto width = juce::roundToInt (500.0f * scale) + frame.getLeftAndRight();
        const auto height = juce::roundToInt (800.0f * scale) + frame.getTopAndBottom();
        return width <= userArea.getWidth() && height <= userArea.getHeight();
    }

    int fittingPercent (int remembered, float hostScale, juce::BorderSize<int> frame,
                        juce::Rectangle<int> userArea)
    {
        if (fits (remembered, hostScale, frame, userArea))
            return remembered;

        const auto largest = std::find_if (
            choices.rbegin(),
            choices.rend(),
            [&] (int percent) { return percent < remembered && fits (percent, hostScale, frame, userArea); });
        return largest != choices.rend() ? *largest : choices.front();
    }
} // namespace dregbox::editorsize
