// make_assets OUTDIR [--contact-sheet FILE.bmp] [--icons ICONDIR]
// Paints every picture and synthesises every sound of the catalogue into OUTDIR, the same bytes
// on every run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Art.h"
#include "ContactSheet.h"
#include "Icons.h"
#include "Quantise.h"
#include "Sounds.h"
#include "assets/Bmp.h"
#include "assets/Catalogue.h"
#include "assets/Wav.h"

namespace {

namespace fs = std::filesystem;
using namespace velkaron::assets;

// Turns the command line into a directory of generated assets. Run checks the arguments, then
// paints, quantises and writes each catalogue picture, then does the same for the sounds,
// comparing sizes with the catalogue before anything is saved. The painted bitmaps stay in memory
// because the optional contact sheet and icons are made from them afterwards. Failures travel as
// exceptions up to main; WriteFile closes its stream before testing it, so errors on the final
// flush count too.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        throw std::runtime_error("Cannot write " + path.string());
    }
}

// Returns 0 on success and 2 for bad arguments; other failures throw and become exit code 1 in
// main.
int Run(int argc, char** argv) {
    fs::path outDir;
    fs::path contactSheet;
    fs::path iconDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--contact-sheet" && i + 1 < argc) {
            contactSheet = argv[++i];
        } else if (arg == "--icons" && i + 1 < argc) {
            iconDir = argv[++i];
        } else if (outDir.empty() && !arg.starts_with("--")) {
            outDir = arg;
        } else {
            // An emptied outDir marks the arguments as bad, so one test below covers a missing
            // directory, a second one, an unknown option and an option without its value.
            outDir.clear();
            break;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: make_assets OUTDIR [--contact-sheet FILE.bmp] [--icons ICONDIR]\n");
        return 2;
    }
    fs::create_directories(outDir);

    std::vector<IndexedBitmap> painted;
    for (const PictureInfo& info : Pictures) {
        const make_assets::Artwork art = make_assets::PaintPicture(info.Name);
        IndexedBitmap bitmap = make_assets::Quantise(art.Picture, art.Options);
        if (bitmap.Width != info.Width || bitmap.Height != info.Height) {
            throw std::runtime_error("Picture " + std::string(info.Name) + " came out " + std::to_string(bitmap.Width) +
                                     " x " + std::to_string(bitmap.Height));
        }
        WriteFile(outDir / (std::string(info.Name) + ".bmp"), EncodeBmp(bitmap));
        // Moved only after encoding, and in catalogue order, so painted[i] belongs to Pictures[i];
        // the icon search below relies on that.
        painted.push_back(std::move(bitmap));
    }
    for (const SoundInfo& info : Sounds) {
        const PcmWave wave = make_assets::MakeSound(info.Name, info.Rate, info.DataBytes);
        // The catalogue fixes the exact byte count, so a sound of the wrong length stops the run.
        if (wave.Rate != info.Rate || wave.Data.size() != static_cast<std::size_t>(info.DataBytes)) {
            throw std::runtime_error("Sound " + std::string(info.Name) + " came out wrong");
        }
        WriteFile(outDir / (std::string(info.Name) + ".wav"), EncodeWav(wave));
    }
    if (!contactSheet.empty()) {
        make_assets::WriteContactSheet(painted, contactSheet);
    }
    if (!iconDir.empty()) {
        // The desktop icons show the ship the player flies.
        for (std::size_t i = 0; i < painted.size(); ++i) {
            if (Pictures[i].Name == "PlayerShip") {
                make_assets::WriteIcons(painted[i], iconDir);
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_assets: %s\n", e.what());
        return 1;
    }
}
