/*
 * Picks the painter for a catalogue name and pairs its canvas with the quantise options that suit
 * it. PaintPicture compares the name with each known one in turn, exactly and case for case, and
 * paints only the one that matches. The sizes and seeds passed here are fixed, so a picture's
 * arguments are changed in this list rather than in its painter.
 */
#include "Art.h"

#include <stdexcept>
#include <string>

namespace make_assets {

Artwork PaintPicture(std::string_view name) {
    // Glows and haze fade out gently, so they keep fainter pixels than solid shapes.
    const QuantiseOptions solid{};
    const QuantiseOptions glow{false, 0.08};
    const QuantiseOptions whiteGlow{true, 0.08};
    if (name == "Star") return {PaintStars(), glow};
    if (name == "PlayerShip") return {PaintPlayerShip(), solid};
    if (name == "Planet1") return {PaintPlanet1(), solid};
    if (name == "Tama") return {PaintTama(), glow};
    if (name == "Planet2") return {PaintPlanet2(), solid};
    if (name == "Meteor1") return {PaintMeteor(28, 33, 1, 11), solid};
    if (name == "Explode1") return {PaintExplosion(34, 21), glow};
    if (name == "Meteor2") return {PaintMeteor(34, 39, 1, 12), solid};
    if (name == "Enemy1") return {PaintEnemy1(), solid};
    if (name == "Enemy2") return {PaintEnemy2(), solid};
    if (name == "Meteor3") return {PaintMeteor(46, 46, 4, 13), solid};
    if (name == "Enemy3") return {PaintEnemy3(), solid};
    if (name == "Enemy4") return {PaintEnemy4(false), solid};
    if (name == "EShoot") return {PaintEnemyShot(), glow};
    if (name == "BigStar1") return {PaintBigStar(), whiteGlow};
    if (name == "Light1") return {PaintLight(), whiteGlow};
    if (name == "Explode2") return {PaintExplosion(64, 22), glow};
    // Enemy4 and its damaged twin come from one painter, so a change of shape reaches both.
    if (name == "HitEnemy4") return {PaintEnemy4(true), solid};
    if (name == "Power1") return {PaintPower(), glow};
    if (name == "Repair") return {PaintRepair(), solid};
    // The view is copied into a string first so that it can be joined to the text.
    throw std::runtime_error("No painter for picture '" + std::string(name) + "'");
}

}  // namespace make_assets
