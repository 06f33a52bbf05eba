# Editor artwork. The generator in tools/artwork paints every image; the build runs it once per
# plug-in into ${CMAKE_BINARY_DIR}/resources/<plugin>/ and compiles each plug-in's set into its
# own binary-data library. All three libraries use the namespace ZelvoksArt, the header
# ZelvoksArt.h and the same file names, so the shared editor code names an image the same way in
# every plug-in (background.png becomes ZelvoksArt::background_png and
# ZelvoksArt::background_pngSize) and links against whichever plug-in's art it is built with.
#
# Every plug-in (Grindvale_Art, Ironsway_Art, Lyrastel_Art) holds:
#   background.png       480 x 672, opaque, 1 frame        the plug-in's own board and pedal
#   inputKnob.png         66 x 4026, opaque, 61 x (66 x 66) input level knob
#   outputKnob.png        66 x 4026, opaque, 61 x (66 x 66) output level knob
#   meterInL.png         126 x 250, opaque, 25 x (126 x 10) input meter, channel 0
#   meterInR.png         126 x 250, opaque, 25 x (126 x 10) input meter, channel 1
#   meterOutL.png        126 x 250, opaque, 25 x (126 x 10) output meter, channel 0
#   meterOutR.png        126 x 250, opaque, 25 x (126 x 10) output meter, channel 1
#   bypassButton.png      72 x 92, opaque, 2 x (72 x 46)    off: lamp dark, on (bypassed): lamp lit
#   infoButton.png        72 x 72, opaque, 2 x (72 x 36)    off, on (brighter)
#   infoBackground.png   390 x 600, opaque, 1 frame        info overlay
#   websiteButton.png    192 x 160, opaque, 2 x (192 x 80)  released, held
#   tooltipsButton.png   192 x 144, opaque, 2 x (192 x 72)  off, on (lamp lit)
#   supportButton.png    192 x 144, opaque, 2 x (192 x 72)  released, held
#   closeButton.png      192 x 144, opaque, 2 x (192 x 72)  released, held
# Grindvale_Art and Ironsway_Art add:
#   gainKnob.png          72 x 4392, alpha, 61 x (72 x 72)
#   bassKnob.png          72 x 4392, alpha, 61 x (72 x 72)
#   middleKnob.png        72 x 4392, alpha, 61 x (72 x 72)
#   trebleKnob.png        72 x 4392, alpha, 61 x (72 x 72)
#   levelKnob.png         72 x 4392, alpha, 61 x (72 x 72)  a byte-identical copy of gainKnob.png
#   cabSimSwitch.png      50 x 100, alpha, 2 x (50 x 50)    off, on             (each pedal its own)
#   footswitch.png        75 x 150, alpha, 2 x (75 x 75)    released, held      (each pedal its own)
#   statusLed.png         15 x 30, alpha, 2 x (15 x 15)     dark, lit           (each pedal its own)
# Lyrastel_Art adds:
#   speedSlider.png      346 x 2871, alpha, 87 x (346 x 33)
#   biasSlider.png       114 x 1617, alpha, 49 x (114 x 33)
#   depthSlider.png      114 x 1617, alpha, 49 x (114 x 33)
#   rampSlider.png       114 x 1617, alpha, 49 x (114 x 33)
#   slowSwitch.png        48 x 96, alpha, 2 x (48 x 48)     up, held
#   mediumSwitch.png      48 x 96, alpha, 2 x (48 x 48)     up, held
#   fastSwitch.png        48 x 96, alpha, 2 x (48 x 48)     up, held
#   speedLamp.png        346 x 1056, alpha, 88 x (346 x 12) dark, then one dot left to right
#   presetIndicator.png  344 x 378, alpha, 7 x (344 x 54)   dark; SLOW/MEDIUM/FAST lit; the same dimmed
# Shared images are byte-identical where the plug-ins share them: the meters, the bypass and info
# buttons and the info overlay in all three, the level knobs and the five pedal knobs in
# Grindvale and Ironsway. Lyrastel has its own level knobs.
#
# The target artwork_contact_sheets (built by ALL) writes ${CMAKE_BINARY_DIR}/resources/contact/
# <plugin>.png: each plug-in's window composed at a few control settings, for review.

# The lettering comes from fonts-dejavu-core; the generator reads the font files directly.
find_path(STOMPVAULT_FONT_DIR DejaVuSans-Bold.ttf
    PATHS /usr/share/fonts/truetype/dejavu
    DOC "Folder holding DejaVuSans.ttf, DejaVuSans-Bold.ttf and DejaVuSerif-Bold.ttf"
    NO_DEFAULT_PATH)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSerif-Bold.ttf)
    if(NOT STOMPVAULT_FONT_DIR OR NOT EXISTS "${STOMPVAULT_FONT_DIR}/${font}")
        message(FATAL_ERROR "The artwork needs ${font} from the Debian package fonts-dejavu-core "
                            "(apt-get install fonts-dejavu-core), or set STOMPVAULT_FONT_DIR.")
    endif()
endforeach()

# Cached so that the editor tests find the painted images to compare the screen with.
set(STOMPVAULT_ART_DIR ${CMAKE_BINARY_DIR}/resources CACHE INTERNAL "Where the build paints each plug-in's artwork")

set(_art_shared
    background.png inputKnob.png outputKnob.png
    meterInL.png meterInR.png meterOutL.png meterOutR.png
    bypassButton.png infoButton.png
    infoBackground.png websiteButton.png tooltipsButton.png supportButton.png closeButton.png)
set(_art_distortion
    gainKnob.png bassKnob.png middleKnob.png trebleKnob.png levelKnob.png
    cabSimSwitch.png footswitch.png statusLed.png)
set(_art_phaser
    speedSlider.png biasSlider.png depthSlider.png rampSlider.png
    slowSwitch.png mediumSwitch.png fastSwitch.png speedLamp.png presetIndicator.png)

function(stompvault_artwork_set target folder)
    set(dir ${STOMPVAULT_ART_DIR}/${folder})
    set(stamp ${dir}/.generated)
    set(files)
    foreach(name IN LISTS ARGN)
        list(APPEND files ${dir}/${name})
    endforeach()

    # juce_add_binary_data wants its files to exist when the build is configured, but they are
    # only painted at build time: stand empty files in for missing ones, and drop the stamp so the
    # generator is sure to run before anything is embedded.
    file(MAKE_DIRECTORY ${dir})
    foreach(file IN LISTS files)
        if(NOT EXISTS ${file})
            file(TOUCH ${file})
            file(REMOVE ${stamp})
        endif()
    endforeach()

    add_custom_command(
        OUTPUT ${stamp} ${files}
        COMMAND artwork images ${folder} ${dir} --fonts ${STOMPVAULT_FONT_DIR}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS artwork
        COMMENT "Painting the ${folder} artwork"
        VERBATIM)

    juce_add_binary_data(${target} NAMESPACE ZelvoksArt HEADER_NAME ZelvoksArt.h SOURCES ${files})

    # The binary-data rule only watches its list of file names; make it follow the images. It
    # leaves its sources alone when their content is unchanged, so touch the first one afterwards:
    # otherwise a repainting that changed no pixel would keep that rule out of date forever.
    set(first_source ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp)
    add_custom_command(
        OUTPUT ${first_source}
        APPEND
        COMMAND ${CMAKE_COMMAND} -E touch ${first_source}
        DEPENDS ${stamp} ${files})
endfunction()

stompvault_artwork_set(Grindvale_Art grindvale ${_art_shared} ${_art_distortion})
stompvault_artwork_set(Ironsway_Art ironsway ${_art_shared} ${_art_distortion})
stompvault_artwork_set(Lyrastel_Art lyrastel ${_art_shared} ${_art_phaser})

set(_art_contact_dir ${STOMPVAULT_ART_DIR}/contact)
add_custom_command(
    OUTPUT ${_art_contact_dir}/grindvale.png ${_art_contact_dir}/ironsway.png ${_art_contact_dir}/lyrastel.png
    COMMAND artwork contact ${_art_contact_dir} --fonts ${STOMPVAULT_FONT_DIR}
    DEPENDS artwork
    COMMENT "Painting the artwork contact sheets"
    VERBATIM)
add_custom_target(artwork_contact_sheets ALL
    DEPENDS ${_art_contact_dir}/grindvale.png ${_art_contact_dir}/ironsway.png ${_art_contact_dir}/lyrastel.png)
