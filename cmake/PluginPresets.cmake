# Factory presets for hosts' preset browsers, made from the built plugins by tools/presets:
#   LV2:  presets.ttl inside the bundle, listed in its manifest, written after every link of the
#         bundle together with the fixes of Lv2TurtleFixes.cmake, since each link rewrites the TTL.
#   VST3: one .vstpreset per preset in build/presets/vst3/<company>/<plugin>/, the folder layout
#         under which VST3 hosts look for a plugin's presets.

get_target_property(dregbox_company DregboxVST JUCE_COMPANY_NAME)
get_target_property(dregbox_product DregboxVST JUCE_PRODUCT_NAME)

add_dependencies(DregboxVST_LV2 dregbox-presets)
add_custom_command(TARGET DregboxVST_LV2 POST_BUILD
    COMMAND dregbox-presets lv2 "$<TARGET_FILE_DIR:DregboxVST_LV2>"
    COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=$<TARGET_FILE_DIR:DregboxVST_LV2>" "-DLV2_URI=${dregbox_lv2_uri}"
        -P "${CMAKE_CURRENT_LIST_DIR}/Lv2TurtleFixes.cmake"
    VERBATIM)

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
