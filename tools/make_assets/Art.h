// The painters of the pictures, one per picture of the catalogue.
#pragma once

#include <string_view>

#include "Paint.h"
#include "Quantise.h"

namespace make_assets {

struct Artwork {
    Canvas Picture;
    QuantiseOptions Options;
};

// The painted picture of the catalogue entry of that name, at the catalogue's size.
Artwork PaintPicture(std::string_view name);

// Painters by family.
Canvas PaintPlayerShip();
Canvas PaintEnemy1();
Canvas PaintEnemy2();
Canvas PaintEnemy3();
Canvas PaintEnemy4(bool scorched);
Canvas PaintStars();
Canvas PaintPlanet1();
Canvas PaintPlanet2();
Canvas PaintBigStar();
Canvas PaintLight();
Canvas PaintMeteor(int width, int height, int frames, unsigned seed);
Canvas PaintExplosion(int size, unsigned seed);
Canvas PaintTama();
Canvas PaintEnemyShot();
Canvas PaintPower();
Canvas PaintRepair();

// A glow: light of colour c and strength s as a premultiplied pixel over black.
inline Px Glow(Col c, double s) {
    const Col k = c * s;
    const double m = std::max({k.R, k.G, k.B});
    const double scale = m > 1 ? 1 / m : 1;
    return {k.R * scale, k.G * scale, k.B * scale, Saturate(m * 4)};
}

}  // namespace make_assets
