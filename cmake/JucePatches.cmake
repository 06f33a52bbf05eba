# Mends faults in JUCE's VST3 plug-in client without touching the installed framework: the client
# files a patch needs are copied into the build tree, the patches in cmake/patches are applied to
# the copies, and the plug-ins compile the patched client in place of the original. Each patch
# file says at its top what it mends and why. Configuring fails if a patch no longer applies
# (a new framework release): look at the patch then, do not drop it.

set(STOMPVAULT_JUCE_CLIENT_PATCHES
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-private-data.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-parameter-values.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-block-size.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/linux-message-thread-idle.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-run-loop-reference.patch)

# The client files that are copied, relative to the client module's folder: the file that
# compiles the VST3 client and the files the patches change. The copies keep the module's layout,
# so that the client's relative includes find the patched copies first; the files that are not
# copied are found in the module's own folder through a quote-include path.
set(STOMPVAULT_JUCE_CLIENT_COPIED_FILES
    juce_audio_plugin_client_VST3.cpp
    VST3/juce_VST3_Wrapper.cpp
    utility/juce_LinuxMessageThread.h)

# Where the patched copies go; the client module's layout starts below it.
set(STOMPVAULT_PATCHED_JUCE_ROOT "${CMAKE_BINARY_DIR}/juce-patched")

# Makes the patched copies and swaps them in; called by every plug-in, does its work once.
function(stompvault_use_patched_vst3_client)
    get_property(done GLOBAL PROPERTY _stompvault_vst3_client_patched)
    if(done)
        return()
    endif()
    set_property(GLOBAL PROPERTY _stompvault_vst3_client_patched TRUE)

    find_program(STOMPVAULT_PATCH_PROGRAM patch REQUIRED)

    get_target_property(module_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(original "${module_root}/juce_audio_plugin_client")
    set(copy_root "${STOMPVAULT_PATCHED_JUCE_ROOT}")
    set(copy "${copy_root}/juce_audio_plugin_client")

    # Fresh copies are patched on every configure in a staging folder; line ends are made plain so
    # that the patches stay plain text. Only copies whose text changed replace the ones the build
    # uses, so that configuring again does not recompile the client.
    set(staging_root "${CMAKE_BINARY_DIR}/juce-patching")
    file(REMOVE_RECURSE "${staging_root}")
    foreach(file IN LISTS STOMPVAULT_JUCE_CLIENT_COPIED_FILES)
        file(READ "${original}/${file}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${staging_root}/juce_audio_plugin_client/${file}" "${text}")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}/${file}")
    endforeach()

    foreach(patch_file IN LISTS STOMPVAULT_JUCE_CLIENT_PATCHES)
        execute_process(
            COMMAND "${STOMPVAULT_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                    -d "${staging_root}" -i "${patch_file}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "The JUCE patch ${patch_file} no longer applies to ${original}:\n${output}")
        endif()
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
    endforeach()

    foreach(file IN LISTS STOMPVAULT_JUCE_CLIENT_COPIED_FILES)
        configure_file("${staging_root}/juce_audio_plugin_client/${file}" "${copy}/${file}" COPYONLY)
    endforeach()

    # juce_add_plugin adds the client's sources to every VST3 target through this interface
    # library; the original client file is swapped for the patched copy there, once for all plug-ins.
    get_target_property(client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    set(original_client "${original}/juce_audio_plugin_client_VST3.cpp")
    list(FIND client_sources "${original_client}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE's VST3 client target no longer lists ${original_client}; "
                            "the patched client cannot replace it")
    endif()
    list(REMOVE_AT client_sources ${index})
    list(APPEND client_sources "${copy}/juce_audio_plugin_client_VST3.cpp")
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${client_sources}")
    # "../utility/x.h" from the copied VST3 folder: the copy if there is one, else the original.
    set_property(TARGET juce_audio_plugin_client_VST3 APPEND PROPERTY
                 INTERFACE_COMPILE_OPTIONS "SHELL:-iquote ${original}/VST3")
endfunction()
