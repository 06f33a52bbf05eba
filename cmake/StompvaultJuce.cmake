# JUCE is compiled exactly once, into the static library stompvault_juce, which every plug-in, test
# and tool links. The plug-in targets themselves only compile their own sources and JUCE's thin
# VST3 client.
#
# A second build of the same tree (the sanitizer build) can link the archive a Release build made
# instead of compiling JUCE again: set STOMPVAULT_JUCE_LIBRARY to that build's
# libstompvault_juce.a. Code compiled against JUCE's headers then sees exactly the configuration
# the archive was compiled with (the definitions below, NDEBUG in every build type but Debug), so
# both agree on every class layout; the sanitizers work with an uninstrumented library.
set(STOMPVAULT_JUCE_LIBRARY "" CACHE FILEPATH
    "Prebuilt libstompvault_juce.a of a Release build of this tree to link instead of compiling JUCE")

set(_stompvault_juce_modules juce::juce_audio_processors juce::juce_audio_formats)

# Clears the sources a JUCE module target and the modules it depends on hand to their users,
# leaving their include folders, definitions and system libraries.
function(stompvault_strip_juce_sources target)
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
        set(target ${aliased})
    endif()
    get_property(done GLOBAL PROPERTY _stompvault_juce_stripped)
    if(target IN_LIST done)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY _stompvault_juce_stripped ${target})
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported)
        set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "")
    endif()
    get_target_property(dependencies ${target} INTERFACE_LINK_LIBRARIES)
    foreach(dependency IN LISTS dependencies)
        if(TARGET ${dependency})
            stompvault_strip_juce_sources(${dependency})
        endif()
    endforeach()
endfunction()

# The definitions below must be the same for JUCE's own code and for everything that includes its
# headers (the VST3 client in particular). JUCE_VST3_CAN_REPLACE_VST2=0 keeps the client's reading
# of VST2 banks and presets out: the plug-ins never had a VST2 version, and that reading trusts the
# sizes in the bank headers.
set(_stompvault_juce_definitions
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

set(_stompvault_juce_public
    # Debian's JUCE decodes images with the system's libpng and libjpeg.
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)

if(NOT STOMPVAULT_JUCE_LIBRARY)
    add_library(stompvault_juce STATIC)

    target_link_libraries(stompvault_juce
        PRIVATE ${_stompvault_juce_modules}
        PUBLIC ${_stompvault_juce_public})
    target_compile_definitions(stompvault_juce PUBLIC ${_stompvault_juce_definitions})

    # Re-export what the JUCE module targets give their direct users (include paths, module
    # definitions), so that code linking this library sees the same configuration JUCE was built
    # with.
    target_include_directories(stompvault_juce INTERFACE
        $<TARGET_PROPERTY:stompvault_juce,INCLUDE_DIRECTORIES>)
    target_compile_definitions(stompvault_juce INTERFACE
        $<TARGET_PROPERTY:stompvault_juce,COMPILE_DEFINITIONS>)

    set_target_properties(stompvault_juce PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)

    # JUCE's own sources are not ours to warn about, nor to instrument: the sanitizers check our
    # code, and a build that links this archive instead of compiling JUCE must get the same code.
    target_compile_options(stompvault_juce PRIVATE -w)
else()
    if(NOT EXISTS "${STOMPVAULT_JUCE_LIBRARY}")
        message(FATAL_ERROR "STOMPVAULT_JUCE_LIBRARY: ${STOMPVAULT_JUCE_LIBRARY} does not exist; "
                            "build the target stompvault_juce of a Release build first")
    endif()
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        message(FATAL_ERROR "STOMPVAULT_JUCE_LIBRARY: a Debug build sees JUCE's headers in debug mode; "
                            "it cannot link JUCE compiled for Release")
    endif()
    # The module targets carry JUCE's sources along with their headers, definitions and system
    # libraries; here everything but the sources is wanted.
    foreach(module IN LISTS _stompvault_juce_modules)
        stompvault_strip_juce_sources(${module})
    endforeach()

    # The archive as an imported library that names what it uses, so that the linker sees the
    # system libraries (libpng, libjpeg, ...) after the archive: where the toolchain links with
    # --as-needed, a library named only before the archive is dropped and the plug-ins' link fails.
    add_library(stompvault_juce_prebuilt STATIC IMPORTED)
    set_target_properties(stompvault_juce_prebuilt PROPERTIES
        IMPORTED_LOCATION "${STOMPVAULT_JUCE_LIBRARY}"
        INTERFACE_LINK_LIBRARIES "${_stompvault_juce_modules};${_stompvault_juce_public}")
    add_library(stompvault_juce INTERFACE)
    target_link_libraries(stompvault_juce INTERFACE stompvault_juce_prebuilt)
    target_compile_definitions(stompvault_juce INTERFACE ${_stompvault_juce_definitions})
endif()
