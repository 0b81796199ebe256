#include "AppWindowTitle.h"
#include "JackSupport.h"
#include "app/DeviceStatusTitle.h"
#include "tests/app/AppProcess.h"
#include "tests/common/AddressSanitized.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

// The real app on a private JACK server with the dummy backend, in real time: it picks JACK by
// itself, connects its ports, and plays its input through the effect exactly as the renderer does.
namespace
{
    using namespace dregbox::jacktest;
    using dregbox::apptest::AppProcess;
    using dregbox::rendertest::runRenderer;

    constexpr int sampleRate = 48000;
    constexpr int period = 64;
    constexpr auto appClient = "Dregbox VST";

    // Generous bounds on waits for the app and the server, not timing requirements.
    constexpr auto appStartLimit = std::chrono::seconds (30);
    constexpr auto recordLimit = std::chrono::seconds (60);
    constexpr int maxTakes = 5;

    // Preset 02 with noise and wobble at 0, so that the output depends on the input alone.
    const juce::StringArray soundArguments { "--preset", "2", "--set", "noise=0", "--set", "wobble=0" };

    class AppOnJack : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { server = std::make_unique<JackServer> (sampleRate, period); }
        static void TearDownTestSuite() { server = nullptr; }

        void SetUp() override
        {
            if (! server->failure().isEmpty())
                GTEST_SKIP() << "No JACK server for the real-time tests: " << server->failure();

            ASSERT_TRUE (home.getFile().getChildFile (".config").createDirectory());
        }

        void TearDown() override { home.getFile().deleteRecursively(); }

        // Settings that hold the sound above as the stored state, with the input unmuted, and no
        // device chosen, so that the app picks one itself.
        void writeSettings()
        {
            const auto stateFile = home.getFile().getChildFile ("sound.state");
            auto arguments = soundArguments;
            arguments.addArray ({ "--save-state", stateFile.getFullPathName() });
            ASSERT_EQ (runRenderer (arguments).exitCode, 0);

            juce::MemoryBlock state;
            ASSERT_TRUE (stateFile.loadFileAsData (state));

            const auto settings = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n")
                                  + "  <VALUE name=\"filterState\" val=\"" + state.toBase64Encoding()
                                  + "\"/>\n"
                                  + "  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n</PROPERTIES>\n";
            ASSERT_TRUE (
                home.getFile().getChildFile (".config/Dregbox VST.settings").replaceWithText (settings));
        }

        juce::AudioBuffer<float> rendered (const juce::AudioBuffer<float>& input)
        {
            const auto in = home.getFile().getChildFile ("in.wav");
            const auto out = home.getFile().getChildFile ("out.wav");
            EXPECT_TRUE (dregbox::rendertest::writeAudioFile (in, input, sampleRate, 32));

            auto arguments = soundArguments;
            arguments.addArray ({ "--quiet", "--bits", "32", in.getFullPathName(), out.getFullPathName() });
            EXPECT_EQ (runRenderer (arguments).exitCode, 0);
            return dregbox::rendertest::readAudioFile (out).samples;
        }

        void playAndCompareWithTheRenderer()
        {
            writeSettings();
            AppProcess app (home.getFile(), std::nullopt, { "JACK_DEFAULT_SERVER=" + server->name() });
            ASSERT_TRUE (app.started());

            // The framework's JACK device connects the app to the system ports when it opens.
            ASSERT_TRUE (
                waitForConnectedPort (server->name(), juce::String (appClient) + ":out_2", appStartLimit))
                << "the app did not open the JACK device";
            EXPECT_EQ (waitForWindowTitle (app.processId(), appStartLimit), juce::String (appClient));

            const auto signal = dregbox::rendertest::makeSignal (2, sampleRate, sampleRate);
            const auto expected = rendered (signal);
            ASSERT_EQ (expected.getNumSamples(), signal.getNumSamples());

            // The server runs synchronously: a late cycle is late, not lost, so a take with xruns
            // may still match. One that does not match after an xrun is taken again after a second
            // of silence, which returns the effect to rest; without xruns a mismatch is a failure.
            for (int take = 1; take <= maxTakes; ++take)
            {
                PlayAndRecord io (server->name(), signal, signal.getNumSamples());
                ASSERT_TRUE (io.opened());
                ASSERT_TRUE (io.connectTo (appClient));
                io.start();
                ASSERT_TRUE (io.waitUntilRecorded (recordLimit));

                // The effect reports no latency and the server runs player, app and recorder in one
                // cycle, so the recording lines up with the input frame by frame. Both carry 32-bit
                // floats and the chain gives the same bits for any block size: they are identical.
                juce::String mismatches;
                for (int ch = 0; ch < 2; ++ch)
                {
                    int differing = 0, first = -1;
                    for (int i = 0; i < expected.getNumSamples(); ++i)
                        if (expected.getSample (ch, i) != io.recording().getSample (ch, i)
                            && differing++ == 0)
                            first = i;

                    if (differing > 0)
                        mismatches << "channel " << ch << ": " << differing << " frames, the first at "
                                   << first << "\n";
                }

                if (mismatches.isEmpty())
                    return;

                if (io.xruns() == 0)
                    FAIL() << "take " << take << " had no xrun and differs from the renderer:\n"
                           << mismatches;

                std::this_thread::sleep_for (std::chrono::seconds (1));
            }

            FAIL() << "every one of " << maxTakes << " takes had xruns and differed from the renderer";
        }

        static inline std::unique_ptr<JackServer> server;
        juce::TemporaryFile home;
    };

    TEST_F (AppOnJack, PicksTheRunningServerAndPlaysThroughTheEffectAsTheRendererDoes)
    {
        // An instrumented app cannot keep up with 64-frame periods: every take has xruns.
#if DREGBOX_ADDRESS_SANITIZED
        GTEST_SKIP() << "real time at 64-frame periods is for the plain build, not AddressSanitizer's";
#else
        playAndCompareWithTheRenderer();
#endif
    }

    TEST_F (AppOnJack, SaysSoInTheTitleWhenThereIsNoDevice)
    {
        // ALSA would open a sound card if the machine had one.
        const auto cards = juce::File ("/proc/asound/cards").loadFileAsString();
        if (cards.isNotEmpty() && ! cards.contains ("no soundcards"))
            GTEST_SKIP() << "This machine has a sound card, so the app always finds a device";

        writeSettings();
        AppProcess app (
            home.getFile(), std::nullopt, { "JACK_DEFAULT_SERVER=" + server->name() + "-absent" });
        ASSERT_TRUE (app.started());

        const auto title = waitForWindowTitle (app.processId(), appStartLimit);
        ASSERT_TRUE (title.has_value());
        EXPECT_EQ (*title, juce::String (appClient) + " - " + DeviceStatusTitle::noDeviceText);
    }
} // namespace
