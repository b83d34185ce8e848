// velkaron-sim [--frames N] [--seed S] [--script FILE] [--trace FILE|-] [--shot FRAME:FILE.bmp]... [--dir DIR]
//              [--no-sound]
#include <fstream>
#include <iostream>
#include <sstream>

#include "Simulator.h"

using namespace velkaron;

int main(int argc, char** argv) {
    sim::TOptions options;
    std::vector<sim::TScriptLine> script;
    try {
        options = sim::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
        if (!options.ScriptFile.empty()) {
            std::ifstream in(options.ScriptFile, std::ios::binary);
            if (!in) throw sim::EScriptError("cannot read script " + options.ScriptFile);
            std::ostringstream text;
            text << in.rdbuf();
            script = sim::ParseScript(text.str());
        }
    } catch (const std::exception& e) {
        std::cerr << "velkaron-sim: " << e.what() << "\n";
        return 2;
    }

    std::ofstream file;
    std::ostream* trace = nullptr;
    if (options.TraceFile == "-") {
        trace = &std::cout;
    } else if (!options.TraceFile.empty()) {
        file.open(options.TraceFile, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::cerr << "velkaron-sim: cannot write " << options.TraceFile << "\n";
            return 2;
        }
        trace = &file;
    }

    try {
        sim::TSimulator simulator(options, std::move(script));
        simulator.Run(trace);
    } catch (const std::exception& e) {
        std::cerr << "velkaron-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
