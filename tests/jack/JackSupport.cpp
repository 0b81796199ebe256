/*
 * Starts a private jackd with the dummy backend as a child process and probes it until a client
 * can connect, then provides two helpers for the tests: a wait for a connected port, and a pair of
 * JACK clients that play a buffer into another client and record what it sends back. The bounded
 * waits all go through pollUntil, which checks a condition every 20 ms up to a limit.
 * PlayAndRecord shares atomics with the JACK process threads. start() arms the player, whose next
 * callback stores the server's frame time as startFrame and sets playing. The recorder writes at
 * offsets counted from that same frame, so both sides line up by the server clock rather than by
 * how many callbacks ran. Xruns are counted for the caller to judge a take.
 */
#include "JackSupport.h"

#include <jack/jack.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Declared so that posix_spawn can hand jackd the test process's own environment.
extern char** environ;

namespace dregbox::jacktest
{
    namespace
    {
        // Bounds the waits on the server so that a broken one fails or skips a test instead of
        // stalling it; a working server answers within a fraction of a second.
        constexpr auto pollInterval = std::chrono::milliseconds (20);
        constexpr auto serverStartLimit = std::chrono::seconds (10);

        // JackNoStartServer keeps libjack from launching a server of its own when none answers
        // under this name. JackUseExactName makes the open fail rather than rename the client when
        // the name is taken. The status is discarded, so a null result is the only failure signal.
        jack_client_t* openClient (const juce::String& serverName, const char* clientName)
        {
            jack_status_t status {};
            return jack_client_open (clientName,
                                     (jack_options_t) (JackNoStartServer | JackServerName | JackUseExactName),
                                     &status,
                                     serverName.toRawUTF8());
        }

        // libjack reports each refused connection on stderr; while the tests wait for a server
        // that is starting, those reports are expected.
        void quietErrors (const char*) {}

        // The condition is checked before any sleep, so one that already holds returns true at
        // once. False comes only after the deadline has passed with the condition still false; a
        // zero limit means a single check.
        template <typename Condition>
        bool pollUntil (std::chrono::milliseconds limit, Condition&& condition)
        {
            const auto end = std::chrono::steady_clock::now() + limit;
            while (! condition())
            {
                if (std::chrono::steady_clock::now() >= end)
                    return false;

                std::this_thread::sleep_for (pollInterval);
            }

            return true;
        }
    } // namespace

    // The test process's PID in the name keeps two test runs at once on separate servers.
    JackServer::JackServer (int sampleRate, int periodFrames)
        : serverName ("dregbox-test-" + juce::String (getpid()))
    {
        // These are process-wide libjack hooks, set before any client opens, so probing a server
        // that is still starting prints nothing.
        jack_set_error_function (quietErrors);
        jack_set_info_function (quietErrors);

        // A fixed path: a jackd elsewhere is not found, and whyNot then makes the fixture skip.
        const juce::String program ("/usr/bin/jackd");
        if (! juce::File (program).existsAsFile())
        {
            whyNot = "jackd is not installed (Debian's jackd2 provides it)";
            return;
        }

        // With --sync the server waits for late clients instead of dropping their cycles. The
        // dummy backend runs at the given rate and period without hardware.
        const juce::StringArray arguments { program,
                                            "--name",
                                            serverName,
                                            "--sync",
                                            "-d",
                                            "dummy",
                                            "-r",
                                            juce::String (sampleRate),
                                            "-p",
                                            juce::String (periodFrames) };
        // These pointers point into the strings of arguments, which must stay alive until
        // posix_spawn has copied them.
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.toRawUTF8()));
        argv.push_back (nullptr);

        // The server's banner and its notes on clients are not the test's output.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const auto spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);

        // posix_spawn returns an error number instead of setting errno. pid goes back to -1 so
        // that the destructor signals nothing.
        if (spawned != 0)
        {
            pid = -1;
            whyNot = "jackd could not be started";
            return;
        }

        // The probe also ends once waitpid reaps an exited jackd, so a server that dies at once
        // does not cost the whole 10 s.
        const auto answers =
            pollUntil (serverStartLimit,
                       [this]
                       {
                           auto* client = openClient (serverName, "dregbox-test-probe");
                           if (client != nullptr)
                               jack_client_close (client);

                           return client != nullptr || ::waitpid (pid, nullptr, WNOHANG) == pid;
                       });

        // One more open is needed because the poll also ends true when jackd exited. Only a
        // successful open here counts as a running server; after a reaped jackd it fails and
        // whyNot is set.
        auto* client = answers ? openClient (serverName, "dregbox-test-probe") : nullptr;
        if (client == nullptr)
            whyNot = "jackd started but its server did not answer";
        else
            jack_client_close (client);
    }

    JackServer::~JackServer()
    {
        // SIGTERM first, then up to 5 s to exit. After that, SIGKILL and a blocking wait reap the
        // child so no zombie remains.
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            if (! pollUntil (std::chrono::seconds (5),
                             [this] { return ::waitpid (pid, nullptr, WNOHANG) == pid; }))
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
        }
    }

    bool waitForConnectedPort (const juce::String& serverName, const juce::String& portName,
                               std::chrono::milliseconds limit)
    {
        // A client of its own, so the app's ports can be watched without touching the player or
        // recorder.
        auto* client = openClient (serverName, "dregbox-test-watch");
        if (client == nullptr)
            return false;

        const auto found = pollUntil (limit,
                                      [&]
                                      {
                                          // The port is looked up on every poll because the app
                                          // may not have registered it yet.
                                          auto* port = jack_port_by_name (client, portName.toRawUTF8());
                                          return port != nullptr && jack_port_connected (port) > 0;
                                      });
        jack_client_close (client);
        return found;
    }

    PlayAndRecord::PlayAndRecord (const juce::String& serverName,
                                  const juce::AudioBuffer<float>& signalToPlay, int framesToRecord,
                                  bool looping)
        : signal (signalToPlay)
        , recorded (2, framesToRecord)
        , loop (looping)
    {
        // Cleared so that any cycle the recorder misses leaves silence in place.
        recorded.clear();
        player = openClient (serverName, "dregbox-test-player");
        recorder = openClient (serverName, "dregbox-test-recorder");
        // If either client failed, no ports or callbacks are set up, and the destructor closes
        // whichever one opened.
        if (! opened())
            return;

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto name = juce::String (ch + 1);
            playerPorts[ch] = jack_port_register (
                player, ("out_" + name).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
            recorderPorts[ch] = jack_port_register (
                recorder, ("in_" + name).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        }

        // Callbacks are set before activation. Xruns are watched through the player alone, so each
        // is counted once.
        jack_set_process_callback (player, playerCallback, this);
        jack_set_process_callback (recorder, recorderCallback, this);
        jack_set_xrun_callback (player, xrunCallback, this);
        jack_activate (player);
        jack_activate (recorder);
    }

    PlayAndRecord::~PlayAndRecord()
    {
        for (auto* client : { player, recorder })
            if (client != nullptr)
            {
                // Deactivating first stops the callbacks before the buffers they use are
                // destroyed.
                jack_deactivate (client);
                jack_client_close (client);
            }
    }

    // For channel 0 this links player:out_1 to <client>:in_1 and <client>:out_1 to recorder:in_1.
    // It stops at the first failure and leaves earlier links in place.
    bool PlayAndRecord::connectTo (const juce::String& clientName)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto name = juce::String (ch + 1);
            if (jack_connect (
                    player, jack_port_name (playerPorts[ch]), (clientName + ":in_" + name).toRawUTF8())
                    != 0
                || jack_connect (recorder,
                                 (clientName + ":out_" + name).toRawUTF8(),
                                 jack_port_name (recorderPorts[ch]))
                       != 0)
                return false;
        }

        return true;
    }

    bool PlayAndRecord::waitUntilRecorded (std::chrono::milliseconds limit) const
    {
        // Capacity is the target, so in looping mode, where the recorder never writes, this
        // returns false at the limit unless zero frames were requested.
        return pollUntil (limit, [this] { return framesRecorded.load() >= recorded.getNumSamples(); });
    }

    int PlayAndRecord::playerCallback (juce::uint32 numFrames, void* self)
    {
        auto& owner = *static_cast<PlayAndRecord*> (self);

        // The release store pairs with the recorder's acquire load, so startFrame is visible to it
        // once playing is.
        if (! owner.playing.load (std::memory_order_acquire) && owner.armed.load())
        {
            owner.startFrame.store (jack_last_frame_time (owner.player));
            owner.playing.store (true, std::memory_order_release);
        }

        // Placed by the server's frame clock, like the recording, so that a skipped cycle skips
        // signal instead of shifting it.
        const auto playing = owner.playing.load (std::memory_order_relaxed);
        // The subtraction is done on unsigned 32-bit frame times before widening, so a wrap of the
        // frame counter still gives the right distance. For example, with startFrame 1000 and a
        // cycle at 1064, this cycle plays positions 64 to 127.
        const auto start = (juce::int64) (jack_last_frame_time (owner.player) - owner.startFrame.load());
        const auto length = (juce::int64) owner.signal.getNumSamples();

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* out = static_cast<float*> (jack_port_get_buffer (owner.playerPorts[ch], numFrames));
            // The modulo lets a mono signal feed both output channels.
            const auto* in = owner.signal.getReadPointer (ch % owner.signal.getNumChannels());

            for (juce::uint32 i = 0; i < numFrames; ++i)
            {
                auto position = start + i;
                // With looping and 48000 frames, position 48010 plays frame 10. Without looping,
                // every position at or past the end plays silence.
                if (owner.loop && length > 0)
                    position %= length;

                out[i] = playing && position < length ? in[position] : 0.0f;
            }
        }

        return 0;
    }

    int PlayAndRecord::recorderCallback (juce::uint32 numFrames, void* self)
    {
        auto& owner = *static_cast<PlayAndRecord*> (self);
        // In looping mode nothing is recorded, and before the first playing cycle there is no
        // startFrame to count from.
        if (owner.loop || ! owner.playing.load (std::memory_order_acquire))
            return 0;

        // Placed by the server's frame clock, so that a cycle the recorder missed leaves a gap
        // instead of shifting what follows.
        const auto offset = (juce::int64) (jack_last_frame_time (owner.recorder) - owner.startFrame.load());
        const auto capacity = (juce::int64) owner.recorded.getNumSamples();
        // The write is clamped to the space left. With capacity 48000, offset 47990 and 64 frames,
        // count is 10; once offset passes capacity, count is 0.
        const auto count = juce::jlimit ((juce::int64) 0, (juce::int64) numFrames, capacity - offset);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* in =
                static_cast<const float*> (jack_port_get_buffer (owner.recorderPorts[ch], numFrames));
            if (count > 0)
                std::copy_n (in, count, owner.recorded.getWritePointer (ch, (int) offset));
        }

        if (count > 0)
            owner.framesRecorded.store ((int) (offset + count));

        return 0;
    }

    int PlayAndRecord::xrunCallback (void* self)
    {
        // Atomic because this runs on a JACK thread while xruns() is read from the test thread.
        ++static_cast<PlayAndRecord*> (self)->xrunCount;
        return 0;
    }
} // namespace dregbox::jacktest
