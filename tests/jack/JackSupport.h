#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <chrono>
#include <sys/types.h>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

// A private JACK server and clients of it that play a signal into the app and record what it sends
// back, for the app's real-time tests and its JACK check.
namespace dregbox::jacktest
{
    // jackd with the dummy backend (no sound card), under a name of its own so that it never meets
    // a user's server. Started as a child process and stopped, by its PID, with the object.
    class JackServer
    {
    public:
        JackServer (int sampleRate, int periodFrames);
        ~JackServer();

        // Empty when the server answers; otherwise why it could not be started.
        const juce::String& failure() const noexcept { return whyNot; }
        const juce::String& name() const noexcept { return serverName; }

    private:
        pid_t pid = -1;
        juce::String serverName, whyNot;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackServer)
    };

    // Waits until the port exists and is connected to something, as the app's ports are once its
    // device has opened. False after the limit.
    bool waitForConnectedPort (const juce::String& serverName, const juce::String& portName,
                               std::chrono::milliseconds limit);

    // Two clients: a player that sends the signal, from the cycle after start(), into the app's
    // inputs, and a recorder that keeps what the app's outputs carry from that same cycle on. Two
    // clients rather than one, so that the server orders them player, app, recorder and the
    // recording is not a cycle late. With looping, the player repeats the signal and nothing is
    // recorded. Counts the server's xruns while it runs: a take with xruns has lost or late cycles.
    class PlayAndRecord
    {
    public:
        PlayAndRecord (const juce::String& serverName, const juce::AudioBuffer<float>& signal,
                       int framesToRecord, bool looping = false);
        ~PlayAndRecord();

        bool opened() const noexcept { return player != nullptr && recorder != nullptr; }

        // Connects the player to the client's in_N ports and its out_N ports to the recorder.
        bool connectTo (const juce::String& clientName);

        void start() noexcept { armed.store (true); }
        bool waitUntilRecorded (std::chrono::milliseconds limit) const;

        const juce::AudioBuffer<float>& recording() const noexcept { return recorded; }
        int xruns() const noexcept { return xrunCount.load(); }

    private:
        static int playerCallback (juce::uint32 numFrames, void* self);
        static int recorderCallback (juce::uint32 numFrames, void* self);
        static int xrunCallback (void* self);

        const juce::AudioBuffer<float>& signal;
        juce::AudioBuffer<float> recorded;
        const bool loop;

        jack_client_t* player = nullptr;
        jack_client_t* recorder = nullptr;
        jack_port_t* playerPorts[2] {};
        jack_port_t* recorderPorts[2] {};

        std::atomic<bool> armed { false };
        std::atomic<bool> playing { false };
        std::atomic<juce::uint32> startFrame { 0 };
        std::atomic<int> framesRecorded { 0 };
        std::atomic<int> xrunCount { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayAndRecord)
    };
} // namespace dregbox::jacktest
