# JUCE is compiled exactly once, into this static library, which every plug-in, test and tool
# links. The plug-in targets themselves only compile their own sources and JUCE's thin VST3 client.
add_library(stompvault_juce STATIC)

target_link_libraries(stompvault_juce
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
    PUBLIC
        # Debian's JUCE decodes images with the system's libpng and libjpeg.
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# The definitions below must be the same for JUCE's own code and for everything that includes its
# headers (the VST3 client in particular), so they are public.
target_compile_definitions(stompvault_juce PUBLIC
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

# Re-export what the JUCE module targets give their direct users (include paths, module
# definitions), so that code linking this library sees the same configuration JUCE was built with.
target_include_directories(stompvault_juce INTERFACE
    $<TARGET_PROPERTY:stompvault_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(stompvault_juce INTERFACE
    $<TARGET_PROPERTY:stompvault_juce,COMPILE_DEFINITIONS>)

set_target_properties(stompvault_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# JUCE's own sources are not ours to warn about.
target_compile_options(stompvault_juce PRIVATE -w)
