# The three kinds of target the project is made of, one helper each. Every list is explicit: a
# source or library that is missing or misspelt stops the configure step.

# A pedal library: plain C++ signal code on the kit (no JUCE), optimised for speed. Used for the
# kit itself, the filter object, the shared distortion parts and each pedal's own circuit.
#   stompvault_add_pedal_library(<name> SOURCES <files...> [LIBRARIES <targets...>])
# The folder of the calling CMakeLists.txt is the library's public include folder.
function(stompvault_add_pedal_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_SOURCES)
        message(FATAL_ERROR "stompvault_add_pedal_library(${name}): SOURCES required; unexpected: ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    stompvault_require_targets(${name} ${ARG_LIBRARIES})
    target_link_libraries(${name} PUBLIC ${ARG_LIBRARIES})
    target_compile_options(${name} PRIVATE -O3)
endfunction()

# A plug-in: its configuration (the shell set up with its pedal) as the library <name>_Configuration,
# which tests, benchmarks and tools can link to run the whole plug-in, and, when STOMPVAULT_PLUGINS
# is on, the VST3 bundle <name>_VST3 built from the entry file, the configuration, the shell, JUCE
# (its VST3 client patched) and the plug-in's artwork. The bundle exports nothing but the module entry points and installs
# into CMAKE_INSTALL_PREFIX (~/.vst3 by default), replacing an older copy.
#   stompvault_add_plugin(NAME <name> PLUGIN_CODE <four letters> ENTRY <file>
#                         CONFIGURATION_SOURCES <files...> LIBRARIES <targets...> ART <target>)
# LIBRARIES are what the configuration uses (the pedal, later the editor); the folder of the
# calling CMakeLists.txt is the configuration's public include folder.
function(stompvault_add_plugin)
    cmake_parse_arguments(ARG "" "NAME;PLUGIN_CODE;ENTRY;ART" "CONFIGURATION_SOURCES;LIBRARIES" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_NAME OR NOT ARG_PLUGIN_CODE OR NOT ARG_ENTRY OR NOT ARG_ART
       OR NOT ARG_CONFIGURATION_SOURCES)
        message(FATAL_ERROR "stompvault_add_plugin: NAME, PLUGIN_CODE, ENTRY, CONFIGURATION_SOURCES and ART "
                            "are required; unexpected: ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    set(name ${ARG_NAME})

    add_library(${name}_Configuration STATIC ${ARG_CONFIGURATION_SOURCES})
    target_include_directories(${name}_Configuration PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    stompvault_require_targets(${name}_Configuration ${ARG_LIBRARIES})
    target_link_libraries(${name}_Configuration PUBLIC ${ARG_LIBRARIES} stompvault_shell)

    if(NOT STOMPVAULT_PLUGINS)
        return()
    endif()

    # JUCE's VST3 client with the project's mends (cmake/JucePatches.cmake).
    stompvault_use_patched_vst3_client()

    juce_add_plugin(${name}
        PRODUCT_NAME "${name}"
        COMPANY_NAME "${STOMPVAULT_MAKER}"
        COMPANY_WEBSITE "${STOMPVAULT_WEBSITE}"
        COMPANY_EMAIL "${STOMPVAULT_SUPPORT_EMAIL}"
        BUNDLE_ID "com.quorvan.${name}"
        DESCRIPTION "${name}"
        VERSION ${PROJECT_VERSION}
        PLUGIN_MANUFACTURER_CODE Qrvn
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        FORMATS VST3
        VST3_CATEGORIES Fx ${STOMPVAULT_MAKER}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE)

    stompvault_require_targets(${name} ${ARG_ART})
    target_sources(${name} PRIVATE ${ARG_ENTRY})
    # The entry file composes the window from this plug-in's own art library with the headers in
    # plugins/ (PluginWindow.h and the window of the plug-in's kind).
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/plugins)
    target_link_libraries(${name} PUBLIC ${name}_Configuration ${ARG_ART} stompvault_shell stompvault_juce)

    # The bundle exports nothing but the module entry points.
    target_link_options(${name}_VST3 PRIVATE
        "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/vst3-exports.map"
        "LINKER:--exclude-libs,ALL")

    add_dependencies(stompvault_plugins ${name}_VST3)
    set_property(GLOBAL APPEND PROPERTY STOMPVAULT_PLUGIN_NAMES ${name})

    # A bundle is a folder: an older build of it could leave files behind, so it is replaced whole.
    install(CODE "file(REMOVE_RECURSE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${name}.vst3\")")
    install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:${name}_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
            DESTINATION . USE_SOURCE_PERMISSIONS)
endfunction()

# Makes <target> depend on every bundle stompvault_add_plugin made and tells it where they are: the
# definition STOMPVAULT_BUNDLES lists "Name=path" entries separated by commas (read through
# tests/host/BuiltBundles.h). Stops the configure step when no plug-in was added.
#   stompvault_use_built_bundles(<target>)
function(stompvault_use_built_bundles target)
    get_property(plugins GLOBAL PROPERTY STOMPVAULT_PLUGIN_NAMES)
    if(NOT plugins)
        message(FATAL_ERROR "${target}: no plug-in was added")
    endif()
    set(bundles "")
    foreach(plugin IN LISTS plugins)
        add_dependencies(${target} ${plugin}_VST3)
        list(APPEND bundles "${plugin}=$<GENEX_EVAL:$<TARGET_PROPERTY:${plugin}_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    endforeach()
    string(REPLACE ";" "," bundles "${bundles}")
    target_compile_definitions(${target} PRIVATE "STOMPVAULT_BUNDLES=\"${bundles}\"")
endfunction()

# A test program: GoogleTest sources with the shared test support, registered with CTest.
#   stompvault_add_test_program(<name> SOURCES <files...> LIBRARIES <targets...> [LABEL <label>])
# LABEL defaults to "unit" (the programs the sanitizer build runs too).
function(stompvault_add_test_program name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBRARIES" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_SOURCES)
        message(FATAL_ERROR "stompvault_add_test_program(${name}): SOURCES required; unexpected: ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    stompvault_require_targets(${name} ${ARG_LIBRARIES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS ${ARG_LABEL})
endfunction()

# Stops the configure step when a library a target is to link is not a target (a misspelt or
# removed one would otherwise end up on the link line as a plain -l flag, or be silently lost).
function(stompvault_require_targets user)
    foreach(library IN LISTS ARGN)
        if(NOT TARGET ${library})
            message(FATAL_ERROR "${user} links ${library}, which is not a target of this build")
        endif()
    endforeach()
endfunction()

# Builds every plug-in bundle (tools/build-plugins.sh builds this, then installs).
add_custom_target(stompvault_plugins)
