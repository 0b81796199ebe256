# Corrects the TTL files that the framework writes into the LV2 bundle. Script mode:
#   cmake -DBUNDLE=<bundle folder> -DLV2_URI=<plugin URI> -P Lv2TurtleFixes.cmake
# Each fix replaces one exact piece of the generated text and fails the build when that piece is
# missing, so that a changed generator is noticed instead of shipping unfixed files.
#   dsp.ttl: hosts file plugins by class, and doap:maintainer and doap:release belong to a
#            doap:Project, so the plugin gets both types besides lv2:Plugin.
#   ui.ttl:  ui:noUserResize is a feature, not extension data, and opts:interface is extension
#            data, not a feature; each is dropped from the list where it does not belong. The
#            host neither needs nor reads either entry there.
#   manifest.ttl: the processor's single unnamed program is published as a preset with an empty
#            label, which hosts list beside the 23 named ones as a blank entry that does nothing.
#            It is left out; the program itself stays for VST3 hosts and stored sessions.

if(NOT IS_DIRECTORY "${BUNDLE}" OR NOT LV2_URI)
    message(FATAL_ERROR "Lv2TurtleFixes.cmake needs -DBUNDLE=<LV2 bundle folder> -DLV2_URI=<plugin URI>")
endif()

function(dregbox_replace_in_turtle file_name from to)
    set(path "${BUNDLE}/${file_name}")
    file(READ "${path}" text)
    string(FIND "${text}" "${from}" position)

    if(position EQUAL -1)
        message(FATAL_ERROR "${path} no longer holds the text this build corrects:\n${from}")
    endif()

    string(REPLACE "${from}" "${to}" text "${text}")
    file(WRITE "${path}.new" "${text}")
    file(RENAME "${path}.new" "${path}")
endfunction()

dregbox_replace_in_turtle(dsp.ttl
    "\ta lv2:Plugin ;\n\tdoap:name"
    "\ta lv2:Plugin , lv2:DistortionPlugin , doap:Project ;\n\tdoap:name")

dregbox_replace_in_turtle(ui.ttl
    "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;"
    "\t\topts:interface ,\n\t\tui:resize ;")

dregbox_replace_in_turtle(ui.ttl
    "\t\tui:noUserResize ,\n\t\topts:interface ,\n\t\topts:options ;"
    "\t\tui:noUserResize ,\n\t\topts:options ;")

dregbox_replace_in_turtle(manifest.ttl
    "<${LV2_URI}:preset1>\n\ta pset:Preset ;\n\tlv2:appliesTo <${LV2_URI}> ;\n\trdfs:label \"\" ;\n\tstate:state [ <${LV2_URI}:Program> \"0\"^^xsd:int ; ] .\n\n"
    "")
