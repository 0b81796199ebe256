# Checks what the LV2 tools make of the built bundle's description: lv2info shows the distortion
# class, the company's website and email, and exactly the 23 named factory presets, and
# lv2_validate reports no error. Script mode:
#   cmake -DBUNDLE=<LV2 bundle> -DWORK_DIR= -DLV2_URI= -P Lv2MetadataCheck.cmake
# The bundle is linked into a folder of its own beside the LV2 core bundle, which defines the
# classes: lv2info then sees no installed copy, and lv2_validate, which splits its arguments at
# blanks, gets paths without any.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(CREATE_LINK "${BUNDLE}" "${WORK_DIR}/dregbox.lv2" SYMBOLIC)
file(CREATE_LINK "/usr/lib/lv2/core.lv2" "${WORK_DIR}/core.lv2" SYMBOLIC)

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "LV2_PATH=${WORK_DIR}" lv2info "${LV2_URI}"
    OUTPUT_VARIABLE info
    RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "lv2info failed:\n${info}")
endif()

foreach(expected "Class: +Distortion Plugin\n" "Author Email: +mailto:info@dregbox.org\n"
        "Author Homepage: +https://dregbox.org\n")
    if(NOT info MATCHES "${expected}")
        message(FATAL_ERROR "lv2info shows no '${expected}':\n${info}")
    endif()
endforeach()

# Hosts list what lv2info lists, one line per preset: the 23 named ones and no entry with an
# empty label.
string(REGEX MATCH "\tPresets: \n(\t +[^\n]*\n)*" preset_block "${info}")
string(REGEX MATCHALL "\t +[^\n]*\n" preset_lines "${preset_block}")
list(LENGTH preset_lines preset_count)
foreach(line IN LISTS preset_lines)
    string(STRIP "${line}" name)
    if(name STREQUAL "")
        message(FATAL_ERROR "lv2info lists a preset with an empty label:\n${info}")
    endif()
endforeach()
if(NOT preset_count EQUAL 23)
    message(FATAL_ERROR "lv2info lists ${preset_count} presets instead of the 23 named ones:\n${info}")
endif()

file(GLOB turtle_files "${WORK_DIR}/dregbox.lv2/*.ttl")
execute_process(
    COMMAND lv2_validate ${turtle_files}
    OUTPUT_VARIABLE report
    ERROR_VARIABLE report)

if(NOT report MATCHES "Found 0 errors among")
    message(FATAL_ERROR "lv2_validate reports errors:\n${report}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
