/*
 * Holds the fixed tables of pictures and sounds and finds the embedded bytes of an entry.
 * PictureFile and SoundFile check the index, then EmbeddedFile joins the table name and the
 * extension and searches for that exact name, case included. The spans returned are views of the
 * embedded bytes.
 */
#include "assets/Catalogue.h"

#include <stdexcept>
#include <string>

#include "assets/EmbeddedFiles.h"

namespace velkaron::assets {

// Where a pattern size is given, it divides the picture evenly: Star holds 8 columns by 4 rows of
// 16 by 16, Explode1 five patterns of 34 in one row.
const std::array<PictureInfo, PictureCount> Pictures = {{
    {"Star", 128, 64, 16, 16},     {"PlayerShip", 104, 58, 52, 58}, {"Planet1", 97, 82, 0, 0},
    {"Tama", 12, 18, 0, 0},        {"Planet2", 76, 65, 0, 0},       {"Meteor1", 28, 33, 0, 0},
    {"Explode1", 170, 34, 34, 34}, {"Meteor2", 34, 39, 0, 0},       {"Enemy1", 144, 30, 48, 30},
    {"Enemy2", 210, 44, 70, 44},   {"Meteor3", 184, 46, 46, 46},    {"Enemy3", 128, 32, 32, 32},
    {"Enemy4", 366, 62, 122, 62},  {"EShoot", 68, 14, 34, 14},      {"BigStar1", 112, 110, 0, 0},
    {"Light1", 128, 128, 0, 0},    {"Explode2", 320, 64, 64, 64},   {"HitEnemy4", 366, 62, 122, 62},
    {"Power1", 160, 32, 32, 32},   {"Repair", 64, 64, 0, 0},
}};

// At one byte per sample, DataBytes / Rate is the playing time: Shoot1 lasts 5696 / 11025, about
// half a second.
const std::array<SoundInfo, SoundCount> Sounds = {{
    {"GameOver", 22050, 20801},
    {"Shoot1", 11025, 5696},
    {"Explode1", 22050, 15933},
    {"Hit1", 22050, 4473},
    {"ELaser1", 11025, 4890},
    {"Power", 11025, 9996},
    {"HiScore", 22050, 31164},
}};

namespace {

std::span<const std::uint8_t> EmbeddedFile(std::string_view name, std::string_view extension) {
    const std::string fileName = std::string(name) + std::string(extension);
    for (const embedded::File& file : embedded::Files()) {
        if (file.Name == fileName) {
            return file.Bytes;
        }
    }
    throw std::runtime_error("Built-in file '" + fileName + "' is missing");
}

}  // namespace

std::span<const std::uint8_t> PictureFile(int i) {
    if (i < 0 || i >= PictureCount) {
        throw std::out_of_range("Picture " + std::to_string(i) + " does not exist");
    }
    return EmbeddedFile(Pictures[i].Name, ".bmp");
}

std::span<const std::uint8_t> SoundFile(int i) {
    if (i < 0 || i >= SoundCount) {
        throw std::out_of_range("Sound " + std::to_string(i) + " does not exist");
    }
    return EmbeddedFile(Sounds[i].Name, ".wav");
}

}  // namespace velkaron::assets
