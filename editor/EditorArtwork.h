// The images the shared editor draws, handed in by each plug-in. The editor library is compiled
// once for all plug-ins, so it names no embedded image itself: every plug-in builds these tables
// from its own binary-data library and passes them to the editor explicitly.
#pragma once

namespace stompvault
{
// One embedded PNG: its first byte and its length. The bytes are static and never owned. A null
// `data` (or a PNG that does not decode) draws nothing; the widget showing it still works.
struct EmbeddedImage
{
    const void* data = nullptr;
    int size = 0;
};

// The images of the panels every plug-in shares: board, level panels, pedal-select panel and
// info overlay. Frame layouts are those the panels assume (see each panel's header).
struct EditorArtwork
{
    EmbeddedImage background; // 480 x 672, one frame
    EmbeddedImage inputKnob;  // 66 x 4026, 61 frames of 66 x 66
    EmbeddedImage outputKnob; // 66 x 4026, 61 frames of 66 x 66
    EmbeddedImage meterInL;   // 126 x 250, 25 frames of 126 x 10
    EmbeddedImage meterInR;
    EmbeddedImage meterOutL;
    EmbeddedImage meterOutR;
    EmbeddedImage bypassButton;   // 72 x 92, 2 frames of 72 x 46
    EmbeddedImage infoButton;     // 72 x 72, 2 frames of 72 x 36
    EmbeddedImage infoBackground; // 390 x 600, one frame
    EmbeddedImage websiteButton;  // 192 x 160, 2 frames of 192 x 80
    EmbeddedImage tooltipsButton; // 192 x 144, 2 frames of 192 x 72
    EmbeddedImage supportButton;  // 192 x 144, 2 frames of 192 x 72
    EmbeddedImage closeButton;    // 192 x 144, 2 frames of 192 x 72
};
} // namespace stompvault
