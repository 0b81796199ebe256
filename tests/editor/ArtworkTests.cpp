/*
 * Reads the PNG header of each committed picture directly from its bytes. It checks width, height,
 * 8-bit depth, colour type and no interlacing, plus a file size under 4 MiB. readHeader returns a
 * default header of zeros and -1s when a file is too short, lacks the PNG signature, or does not
 * have IHDR as its first chunk. Such a file therefore fails every check.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>

// The committed pictures must keep the sizes and pixel formats the editor's drawing assumes.
namespace
{
    struct PngHeader
    {
        juce::uint32 width = 0, height = 0;
        int bitDepth = -1, colourType = -1, interlace = -1;
    };

    PngHeader readHeader (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        PngHeader header;
        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        // The standard eight-byte PNG signature.
        const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

        // The signature, then the IHDR chunk: length, type, width, height, depth, colour type, ...
        if (data.getSize() < 29 || std::memcmp (bytes, signature, 8) != 0
            || std::memcmp (bytes + 12, "IHDR", 4) != 0)
            return header;

        // After the 8 signature bytes come the chunk's 4-byte length and 4-byte type, so width
        // starts at offset 16 and height at 20, both big-endian. Depth, colour type and interlace
        // are single bytes at 24, 25 and 28, which is why at least 29 bytes are required.
        header.width = juce::ByteOrder::bigEndianInt (bytes + 16);
        header.height = juce::ByteOrder::bigEndianInt (bytes + 20);
        header.bitDepth = bytes[24];
        header.colourType = bytes[25];
        header.interlace = bytes[28];
        return header;
    }

    struct PictureCase
    {
        const char* fileName;
        juce::uint32 width, height;
        int colourType; // 2: RGB, 6: RGBA
    };

    class CommittedPicture : public ::testing::TestWithParam<PictureCase>
    {
    };
} // namespace

TEST_P (CommittedPicture, HasItsSizeAndFormat)
{
    const auto file = juce::File (DREGBOX_RESOURCES_DIR).getChildFile (GetParam().fileName);
    const auto header = readHeader (file);

    EXPECT_EQ (header.width, GetParam().width);
    EXPECT_EQ (header.height, GetParam().height);
    EXPECT_EQ (header.bitDepth, 8);
    EXPECT_EQ (header.colourType, GetParam().colourType);
    EXPECT_EQ (header.interlace, 0);
    // 4 * 1024 * 1024 is 4,194,304 bytes.
    EXPECT_LT (file.getSize(), 4 * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P (Resources, CommittedPicture,
                          ::testing::Values (PictureCase { "brusselsbagsillustration.png", 1488, 1057, 2 },
                                             PictureCase { "Dregbox_VST.png", 1151, 231, 6 }));
