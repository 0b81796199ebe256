# The plugin's shared-code target (DregboxVST) is the one static library that holds the JUCE
# modules, the processor and the editor. The app, the plugin formats, the tests, the benchmarks and
# the tools all link it, so JUCE is compiled exactly once.

juce_add_plugin(DregboxVST
    PRODUCT_NAME "Dregbox VST"
    COMPANY_NAME "Dregbox"
    COMPANY_WEBSITE "https://dregbox.org"
    COMPANY_EMAIL "mailto:info@dregbox.org"
    BUNDLE_ID "org.dregbox.dregboxvst"
    PLUGIN_MANUFACTURER_CODE Drgb
    PLUGIN_CODE Drgv
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Distortion
    LV2URI "https://dregbox.org/plugins/dregbox-vst"
    FORMATS Standalone VST3)

# The LV2 plugin (lv2/) is our own format wrapper; its URI is what sessions know it by.
get_target_property(dregbox_lv2_uri DregboxVST JUCE_LV2URI)

target_sources(DregboxVST
    PRIVATE
        processor/PluginProcessor.cpp
        processor/PluginProcessorParameters.cpp
        processor/PluginProcessorPresets.cpp
        processor/PresetLibrary.cpp
        processor/UserPresets.cpp
        processor/EditHistory.cpp
        processor/PluginProcessorState.cpp
        processor/NumberReading.cpp
        processor/StateGate.cpp
        processor/StateText.cpp
        processor/PluginProcessorPrepare.cpp
        processor/PluginProcessorSignalChain.cpp
        processor/PluginProcessorTone.cpp
        processor/PluginProcessorOversampling.cpp
        processor/OversamplingState.cpp
        processor/dsp/ToneDesign.cpp
        processor/dsp/VectorPath.cpp
        processor/dsp/Tanh.cpp
        processor/dsp/DriveAndClip.cpp
        processor/dsp/Tone.cpp
        processor/dsp/Crush.cpp
        processor/dsp/Noise.cpp
        processor/dsp/WobbleDelay.cpp
        processor/dsp/Output.cpp
        processor/dsp/Mix.cpp
        processor/dsp/Meters.cpp
        processor/dsp/Halfband.cpp
        processor/dsp/OversampledTone.cpp
        processor/dsp/OversampledSection.cpp
        editor/DregboxLookAndFeel.cpp
        editor/EditorSize.cpp
        processor/FileReplacing.cpp
        editor/Knob.cpp
        editor/PluginEditor.cpp
        editor/OversamplingMenu.cpp
        editor/PluginEditorKeyboard.cpp
        editor/PluginEditorMenu.cpp
        editor/PluginEditorPresets.cpp
        editor/PluginEditorLayout.cpp
        editor/PluginEditorPaint.cpp
        editor/Screenshot.cpp
        editor/ScreenshotDriver.cpp)

# The two pictures, committed in resources/ (tools/artwork regenerates them).
juce_add_binary_data(DregboxResources
    HEADER_NAME DregboxBinaryData.h
    NAMESPACE BinaryData
    SOURCES
        "${PROJECT_SOURCE_DIR}/resources/brusselsbagsillustration.png"
        "${PROJECT_SOURCE_DIR}/resources/Dregbox_VST.png")
set_target_properties(DregboxResources PROPERTIES POSITION_INDEPENDENT_CODE ON)

target_include_directories(DregboxVST PUBLIC "${CMAKE_SOURCE_DIR}")

target_compile_definitions(DregboxVST
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        # The app offers JACK (and PipeWire's JACK) next to ALSA. The framework loads libjack at
        # run time, so a machine without it still runs the app on ALSA.
        JUCE_JACK=1
        "JucePlugin_LV2URI=\"${dregbox_lv2_uri}\""
        # The plugin tests host the built VST3 and LV2 bundles through the framework.
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1)

# Output must be reproducible to the bit: no contraction of a*b + c into FMA.
target_compile_options(DregboxVST PUBLIC -ffp-contract=off)

# GCC 12 reports a false positive in JUCE's ListenerList for every module that uses it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(DregboxVST PRIVATE -Wno-dangling-pointer)
endif()

# The framework's JACK code defines its libjack entry points without prototypes, which clang's
# -Wmissing-prototypes reports; the project's own files keep the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    get_target_property(dregbox_device_sources juce::juce_audio_devices INTERFACE_SOURCES)
    list(FILTER dregbox_device_sources INCLUDE REGEX "/juce_audio_devices\\.cpp$")
    set_source_files_properties(${dregbox_device_sources} PROPERTIES COMPILE_OPTIONS -Wno-missing-prototypes)
endif()

target_link_libraries(DregboxVST
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        PkgConfig::DREGBOX_CODECS
        DregboxResources
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Tests, benchmarks and tools link the shared code like the plugin wrappers do: they need its
# include directories (the JUCE module headers) but must not compile the modules again.
function(dregbox_link_shared_code target)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:DregboxVST,INCLUDE_DIRECTORIES>)
    target_link_libraries(${target} PRIVATE DregboxVST)
endfunction()
