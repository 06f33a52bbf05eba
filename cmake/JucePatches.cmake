# Mends faults in JUCE without touching the installed framework: the files a patch needs are
# copied into the build tree, the patches in cmake/patches are applied to the copies, and the build
# compiles the patched copies in place of the originals: the plug-ins their VST3 client, the
# library stompvault_juce JUCE's modules. Each patch file says at its top what it mends and why.
# Configuring fails if a patch no longer applies (a new framework release): look at the patch
# then, do not drop it.

set(STOMPVAULT_JUCE_CLIENT_PATCHES
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-private-data.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-parameter-values.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-block-size.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/linux-message-thread-idle.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-run-loop-reference.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-state-restore.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-state-stream.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-audio-setup.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-parameter-text.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-host-boundary.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-shared-run-loop.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/vst3-client-deferred-values-changed.patch)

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

# Copies `files` (relative to the JUCE modules folder `module_root`) into the build tree, applies
# `patches` to the copies and puts them below STOMPVAULT_PATCHED_JUCE_ROOT with the modules'
# layout. Fresh copies are patched on every configure in a staging folder (`staging_name` below the
# build tree); line ends are made plain so that the patches stay plain text. Only copies whose text
# changed replace the ones the build uses, so that configuring again does not recompile them.
function(_stompvault_patch_juce_copies module_root staging_name files patches)
    find_program(STOMPVAULT_PATCH_PROGRAM patch REQUIRED)

    set(staging_root "${CMAKE_BINARY_DIR}/${staging_name}")
    file(REMOVE_RECURSE "${staging_root}")
    foreach(file IN LISTS files)
        file(READ "${module_root}/${file}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${staging_root}/${file}" "${text}")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${module_root}/${file}")
    endforeach()

    foreach(patch_file IN LISTS patches)
        execute_process(
            COMMAND "${STOMPVAULT_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                    -d "${staging_root}" -i "${patch_file}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "The JUCE patch ${patch_file} no longer applies to ${module_root}:\n${output}")
        endif()
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
    endforeach()

    foreach(file IN LISTS files)
        configure_file("${staging_root}/${file}" "${STOMPVAULT_PATCHED_JUCE_ROOT}/${file}" COPYONLY)
    endforeach()
endfunction()

# In the sources a JUCE module target hands its users, replaces `original` with `replacement`.
function(_stompvault_swap_juce_source target original replacement)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources "${original}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE's target ${target} no longer lists ${original}; the patched copy cannot replace it")
    endif()
    list(REMOVE_AT sources ${index})
    list(APPEND sources "${replacement}")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

# Makes the patched copies and swaps them in; called by every plug-in, does its work once.
function(stompvault_use_patched_vst3_client)
    get_property(done GLOBAL PROPERTY _stompvault_vst3_client_patched)
    if(done)
        return()
    endif()
    set_property(GLOBAL PROPERTY _stompvault_vst3_client_patched TRUE)

    get_target_property(module_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(original "${module_root}/juce_audio_plugin_client")
    set(copy "${STOMPVAULT_PATCHED_JUCE_ROOT}/juce_audio_plugin_client")

    set(files ${STOMPVAULT_JUCE_CLIENT_COPIED_FILES})
    list(TRANSFORM files PREPEND "juce_audio_plugin_client/")
    _stompvault_patch_juce_copies("${module_root}" juce-patching "${files}" "${STOMPVAULT_JUCE_CLIENT_PATCHES}")

    # juce_add_plugin adds the client's sources to every VST3 target through this interface
    # library; the original client file is swapped for the patched copy there, once for all plug-ins.
    _stompvault_swap_juce_source(juce_audio_plugin_client_VST3 "${original}/juce_audio_plugin_client_VST3.cpp"
                                 "${copy}/juce_audio_plugin_client_VST3.cpp")
    # "../utility/x.h" from the copied VST3 folder: the copy if there is one, else the original.
    set_property(TARGET juce_audio_plugin_client_VST3 APPEND PROPERTY
                 INTERFACE_COMPILE_OPTIONS "SHELL:-iquote ${original}/VST3")
endfunction()

# Mends in JUCE's own modules, which the library stompvault_juce compiles once for everything (a
# build that links a prebuilt library instead gets the mends that library was compiled with).
# The copied files are listed relative to the modules folder: the module's compiled file
# (juce_<module>.cpp, which includes the module's other sources) and the files the patches change.
set(STOMPVAULT_JUCE_MODULE_PATCHES
    ${CMAKE_CURRENT_LIST_DIR}/patches/message-manager-lock.patch)
set(STOMPVAULT_JUCE_MODULE_COPIED_FILES
    juce_events/juce_events.cpp
    juce_events/messages/juce_MessageManager.cpp)

# Makes the patched copies of the module files and has `library` compile them in place of the
# originals; the other files of the module are found in the module's own folder.
function(stompvault_use_patched_juce_modules library)
    get_target_property(module_root juce::juce_events INTERFACE_JUCE_MODULE_PATH)
    _stompvault_patch_juce_copies("${module_root}" juce-module-patching "${STOMPVAULT_JUCE_MODULE_COPIED_FILES}"
                                  "${STOMPVAULT_JUCE_MODULE_PATCHES}")
    _stompvault_swap_juce_source(juce_events "${module_root}/juce_events/juce_events.cpp"
                                 "${STOMPVAULT_PATCHED_JUCE_ROOT}/juce_events/juce_events.cpp")
    target_compile_options(${library} PRIVATE "SHELL:-iquote ${module_root}/juce_events")
endfunction()
