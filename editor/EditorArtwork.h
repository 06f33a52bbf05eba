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
// info overlay. Each is a filmstrip of frames the size of its control, with the frame count the
// window's layout gives (EditorLayout.h); the board and the overlay's background are one frame.
struct EditorArtwork
{
    EmbeddedImage background;
    EmbeddedImage inputKnob;
    EmbeddedImage outputKnob;
    EmbeddedImage meterInL;
    EmbeddedImage meterInR;
    EmbeddedImage meterOutL;
    EmbeddedImage meterOutR;
    EmbeddedImage bypassButton;
    EmbeddedImage infoButton;
    EmbeddedImage infoBackground;
    EmbeddedImage websiteButton;
    EmbeddedImage tooltipsButton;
    EmbeddedImage supportButton;
    EmbeddedImage closeButton;
};
} // namespace stompvault
