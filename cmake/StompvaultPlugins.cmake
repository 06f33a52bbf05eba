# The three VST3 plug-ins. Each one compiles only its entry file and JUCE's VST3 client; the
# shell, the pedal model, the editor and JUCE itself come from the shared static libraries.

function(stompvault_add_plugin name)
    cmake_parse_arguments(ARG "" "PLUGIN_CODE;ENTRY;ART" "LIBRARIES" ${ARGN})

    juce_add_plugin(${name}
        PRODUCT_NAME "${name}"
        COMPANY_NAME "Quorvan"
        COMPANY_WEBSITE "https://quorvan.example"
        COMPANY_EMAIL "support@quorvan.example"
        BUNDLE_ID "com.quorvan.${name}"
        DESCRIPTION "${name}"
        VERSION 1.3.1
        PLUGIN_MANUFACTURER_CODE Qrvn
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        FORMATS VST3
        VST3_CATEGORIES Fx Quorvan
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE)

    target_sources(${name} PRIVATE ${ARG_ENTRY})
    target_link_libraries(${name} PUBLIC ${ARG_LIBRARIES} stompvault_shell stompvault_juce)
    if(ARG_ART AND TARGET ${ARG_ART})
        target_link_libraries(${name} PUBLIC ${ARG_ART})
    endif()

    # The bundle exports nothing but the module entry points.
    target_link_options(${name}_VST3 PRIVATE
        "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/vst3-exports.map"
        "LINKER:--exclude-libs,ALL")
endfunction()

if(TARGET stompvault_dsp AND TARGET stompvault_shell)
    stompvault_add_plugin(Grindvale PLUGIN_CODE Grvl ENTRY ${PROJECT_SOURCE_DIR}/dsp/GrindvalePlugin.cpp
                          LIBRARIES stompvault_dsp ART Grindvale_Art)
endif()
if(TARGET stompvault_ironsway AND TARGET stompvault_shell)
    stompvault_add_plugin(Ironsway PLUGIN_CODE Irsw ENTRY ${PROJECT_SOURCE_DIR}/pedals/ironsway/IronswayPlugin.cpp
                          LIBRARIES stompvault_ironsway ART Ironsway_Art)
endif()
