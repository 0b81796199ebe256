# VST3 factory presets for hosts' preset browsers, made from the built plugin by tools/presets: one
# .vstpreset per preset in build/presets/vst3/<company>/<plugin>/, the folder layout under which
# VST3 hosts look for a plugin's presets. The LV2 presets are part of the bundle (lv2/).

get_target_property(dregbox_company DregboxVST JUCE_COMPANY_NAME)
get_target_property(dregbox_product DregboxVST JUCE_PRODUCT_NAME)

set(DREGBOX_VST3_PRESETS_ROOT "${CMAKE_BINARY_DIR}/presets/vst3")
set(DREGBOX_VST3_PRESETS_DIR "${DREGBOX_VST3_PRESETS_ROOT}/${dregbox_company}/${dregbox_product}")
set(dregbox_vst3_presets_stamp "${CMAKE_BINARY_DIR}/presets/vst3.stamp")

add_custom_command(OUTPUT "${dregbox_vst3_presets_stamp}"
    COMMAND dregbox-presets vst3 "$<GENEX_EVAL:$<TARGET_PROPERTY:DregboxVST_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        "${DREGBOX_VST3_PRESETS_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${dregbox_vst3_presets_stamp}"
    DEPENDS DregboxVST_VST3 dregbox-presets
    COMMENT "Writing the VST3 factory presets"
    VERBATIM)
add_custom_target(dregbox-vst3-presets ALL DEPENDS "${dregbox_vst3_presets_stamp}")
