// The plug-in window's layout, written once: the window size, where the main panel puts each
// panel, where every image-drawn control sits and how many frames its filmstrip holds. The
// editor's panels place their widgets by it and the artwork generator (tools/artwork) cuts and
// letters the art to it, so moving a control is one edit here; the generator repaints the art to
// match on the next build.
//
// Rectangles are in window coordinates of the fixed 480 x 672 window unless their group says
// otherwise. A panel places a child at the child's window rectangle minus the panel's own position
// (the pedal panels correct only y: they always sit at x = 0). Frame counts are those the artwork
// holds; the editor itself derives a strip's frames from the image height and the control height.
// Needs nothing but juce_graphics (for juce::Rectangle), so the artwork generator can include it
// without the editor.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace stompvault::layout
{
inline constexpr int windowWidth = 480;
inline constexpr int windowHeight = 672;

// Filmstrips: every knob strip (level and pedal knobs) holds this many positions, every button
// strip two frames (off or released, then on or held).
inline constexpr int knobFrames = 61;
inline constexpr int buttonFrames = 2;

// The main panel's children. The board above pedalPanelTop (level panels, pedal-select panel) is
// the same in every plug-in, so the images placed there can be shared; the pedal panel starts at
// that row and is as tall as the window (only its top part shows). The info overlay is centred.
inline const juce::Rectangle<int> inputPanel{24, 30, 168, 132};
inline const juce::Rectangle<int> outputPanel{288, 30, 168, 132};
inline const juce::Rectangle<int> pedalSelectPanel{197, 30, 86, 132};
inline constexpr int pedalPanelTop = 174;
inline const juce::Rectangle<int> pedalPanel{0, pedalPanelTop, windowWidth, windowHeight};
inline constexpr int infoPanelWidth = 390;
inline constexpr int infoPanelHeight = 600;
inline const juce::Rectangle<int> infoPanel{(windowWidth - infoPanelWidth) / 2, (windowHeight - infoPanelHeight) / 2,
                                            infoPanelWidth, infoPanelHeight};

// Level panels: the level knobs, the meter strips of channel 0 (L) and 1 (R; it starts on the last
// row of channel 0's strip and covers it) with meterSegments + 1 frames (frame k lights k
// segments), and the meter areas, which only carry a tooltip.
inline const juce::Rectangle<int> inputKnob{88, 96, 66, 66};
inline const juce::Rectangle<int> outputKnob{324, 96, 66, 66};
inline const juce::Rectangle<int> meterInL{60, 54, 126, 10};
inline const juce::Rectangle<int> meterInR{60, 63, 126, 10};
inline const juce::Rectangle<int> meterOutL{294, 54, 126, 10};
inline const juce::Rectangle<int> meterOutR{294, 63, 126, 10};
inline constexpr int meterSegments = 24;
inline const juce::Rectangle<int> inputMeterArea{54, 50, 138, 26};
inline const juce::Rectangle<int> outputMeterArea{289, 50, 138, 26};

// Pedal-select panel.
inline const juce::Rectangle<int> bypassButton{204, 67, 72, 46};
inline const juce::Rectangle<int> infoButton{204, 114, 72, 36};

// Info overlay, in overlay coordinates: its buttons and its three text lines.
inline const juce::Rectangle<int> infoWebsite{102, 215, 192, 80};
inline const juce::Rectangle<int> infoTooltips{102, 295, 192, 72};
inline const juce::Rectangle<int> infoSupport{102, 368, 192, 72};
inline const juce::Rectangle<int> infoClose{102, 439, 192, 72};
inline const juce::Rectangle<int> infoTitleText{20, 100, 350, 30};
inline const juce::Rectangle<int> infoPlatformText{20, 172, 350, 40};
inline const juce::Rectangle<int> infoNoticeText{20, 550, 350, 20};

// Distortion pedal panel (both distortion plug-ins): five knobs, in the order of the knob
// parameters, the CabSim switch, the status LED (painted by the panel) and the footswitch.
inline const juce::Rectangle<int> gainKnob{100, 270, 72, 72};
inline const juce::Rectangle<int> bassKnob{131, 198, 72, 72};
inline const juce::Rectangle<int> middleKnob{204, 198, 72, 72};
inline const juce::Rectangle<int> trebleKnob{277, 198, 72, 72};
inline const juce::Rectangle<int> levelKnob{307, 270, 72, 72};
inline const juce::Rectangle<int> distortionKnobs[] = {gainKnob, bassKnob, middleKnob, trebleKnob, levelKnob};
inline const juce::Rectangle<int> cabSimSwitch{216, 296, 50, 50};
inline const juce::Rectangle<int> statusLed{232, 366, 15, 15};
inline const juce::Rectangle<int> footswitch{202, 432, 75, 75};

// Phaser pedal panel: four sliders, in the order of the knob parameters, the SLOW, MEDIUM and FAST
// footswitches, and the two displays the panel paints. The speed lamp has one frame more than the
// Speed slider: a dark one, then the dot at each of the slider's positions. The preset indicator
// shows all lamps dark, then each of the three lit, then each of them dimmed.
inline const juce::Rectangle<int> speedSlider{67, 495, 346, 33};
inline const juce::Rectangle<int> biasSlider{67, 552, 114, 33};
inline const juce::Rectangle<int> depthSlider{183, 552, 114, 33};
inline const juce::Rectangle<int> rampSlider{297, 552, 114, 33};
inline const juce::Rectangle<int> phaserSliders[] = {speedSlider, biasSlider, depthSlider, rampSlider};
inline const juce::Rectangle<int> slowSwitch{72, 294, 48, 48};
inline const juce::Rectangle<int> mediumSwitch{216, 294, 48, 48};
inline const juce::Rectangle<int> fastSwitch{360, 294, 48, 48};
inline const juce::Rectangle<int> presetSwitches[] = {slowSwitch, mediumSwitch, fastSwitch};
inline const juce::Rectangle<int> speedLamp{67, 475, 346, 12};
inline const juce::Rectangle<int> presetIndicator{68, 216, 344, 54};
inline constexpr int speedSliderFrames = 87;
inline constexpr int smallSliderFrames = 49;
inline constexpr int speedLampFrames = speedSliderFrames + 1;
inline constexpr int presetIndicatorFrames = 7;
} // namespace stompvault::layout
