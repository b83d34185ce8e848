// Turns a painted picture into the game's stored form: 8 bits per pixel with a palette of its
// own, black only where nothing is to be drawn.
#pragma once

#include "Paint.h"
#include "assets/Bmp.h"

namespace make_assets {

struct QuantiseOptions {
    // Palette position 0 holds white instead of black (white must then be painted somewhere).
    bool WhiteFirst = false;
    // Pixels with less coverage than this are left out.
    double MinCoverage = 0.15;
};

velkaron::assets::IndexedBitmap Quantise(const Canvas& canvas, const QuantiseOptions& options = {});

}  // namespace make_assets
