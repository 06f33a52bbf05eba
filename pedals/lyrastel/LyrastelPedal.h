// The empty mix-in shared by the phaser's classes (its pedal, its modulator and its panel): it
// marks them as one family and carries no data and no virtual operations.
#pragma once

class LyrastelPedal
{
};
