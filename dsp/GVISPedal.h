// Marker base shared by the two distortion pedals and their common editor panel: both pedals
// expose the same controls (Gain, Bass, Middle, Treble, Level and the CabSim switch), so the
// counts live here once.
#pragma once

class GVISPedal
{
public:
    static constexpr int numKnobs = 5;
    static constexpr int numSwitches = 1;
};
