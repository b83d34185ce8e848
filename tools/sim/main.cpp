// velkaron-sim [--frames N] [--seed S] [--script FILE] [--trace FILE|-] [--shot FRAME:FILE.bmp]... [--dir DIR]
//              [--no-sound] [--record FILE.vkr]
// velkaron-sim --verify FILE.vkr|HiScore.rpl [--json] [--max-frames N] [--trace FILE|-] [--dir DIR] [--no-sound]
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "Simulator.h"
#include "replay/ReplayFile.h"

using namespace velkaron;

namespace {

// The trace's file, written in large blocks. The first write that fails throws with its cause, so
// the run stops there and says why (a full disk, a closed pipe) instead of ending as a success.
class TTraceOutput : public std::streambuf {
public:
    TTraceOutput(int fd, std::string name, bool owned) : Fd(fd), Name(std::move(name)), Owned(owned) {
        setp(Buffer, Buffer + sizeof Buffer);
    }
    ~TTraceOutput() override {
        if (Owned) ::close(Fd);
    }
    TTraceOutput(const TTraceOutput&) = delete;
    TTraceOutput& operator=(const TTraceOutput&) = delete;

    static std::unique_ptr<TTraceOutput> Open(const std::string& name) {
        if (name == "-") return std::make_unique<TTraceOutput>(STDOUT_FILENO, "to standard output", false);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) Fail(name);
        return std::make_unique<TTraceOutput>(fd, name, true);
    }

    // Writes what is left and closes the file; throws when either fails.
    void Finish() {
        Drain();
        if (Owned) {
            Owned = false;
            if (::close(Fd) != 0 && errno != EINTR) Fail(Name);
        }
    }

protected:
    int_type overflow(int_type c) override {
        Drain();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        Drain();
        return 0;
    }

private:
    [[noreturn]] static void Fail(const std::string& name) {
        throw std::runtime_error("cannot write trace " + name + ": " + std::strerror(errno));
    }
    void Drain() {
        for (const char* at = pbase(); at < pptr();) {
            const ssize_t written = ::write(Fd, at, static_cast<std::size_t>(pptr() - at));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                if (written == 0) errno = EIO;
                setp(Buffer, Buffer + sizeof Buffer);
                Fail(Name);
            }
            at += written;
        }
        setp(Buffer, Buffer + sizeof Buffer);
    }

    int Fd;
    std::string Name;
    bool Owned;
    char Buffer[1 << 16];
};

// A folder of its own for a run that must leave no HiScore.tab behind, removed with the object.
class TScratchFolder {
public:
    TScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velkaron-verify-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error(std::string("cannot make a folder: ") + std::strerror(errno));
        Path = pattern;
    }
    ~TScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    std::filesystem::path Path;
};

// What a replay's file says of itself, for the verdict's first words.
std::string Versions(const TReplay& replay) {
    return "format " + std::to_string(replay.Format) + " by program " + std::to_string(replay.Program.Major) + "." +
           std::to_string(replay.Program.Minor) + ", rules " + std::to_string(replay.Rules);
}

// The verdict on one replay as one JSON object.
struct TJsonVerdict {
    const TReplay* Replay = nullptr;
    const sim::TVerdict* Verdict = nullptr;  // none when it was not played
    std::string Error;                       // why it could not be read or played
    int Status = 0;

    std::string Text() const {
        using sim::JsonString;
        std::string out = "{\"status\":" + std::to_string(Status);
        if (Replay) {
            const TReplay& r = *Replay;
            out += ",\"format\":" + std::to_string(r.Format) + ",\"program\":" +
                   JsonString(std::to_string(r.Program.Major) + "." + std::to_string(r.Program.Minor)) +
                   ",\"rules\":" + std::to_string(r.Rules) + ",\"thisRules\":" + std::to_string(RulesVersion) +
                   ",\"name\":" + JsonString(r.Name) + ",\"stamp\":" + JsonString(r.Stamp) +
                   ",\"recordedScore\":" + std::to_string(r.FinalScore) + ",\"recordedFrames\":" +
                   std::to_string(r.Frames) + ",\"gameOver\":" + (r.GameOver ? "true" : "false") +
                   ",\"cleanStartNoted\":" + (r.CleanStartNoted ? (*r.CleanStartNoted ? "true" : "false") : "null");
        }
        if (Verdict) {
            const sim::TVerdict& v = *Verdict;
            out += ",\"score\":" + std::to_string(v.Score) + ",\"frames\":" + std::to_string(v.Frames) +
                   ",\"matched\":" + (v.Matched ? "true" : "false") + ",\"cleanStart\":" +
                   (v.Start.Clean() ? "true" : "false") + ",\"start\":" + JsonString(v.Start.Describe()) +
                   ",\"partedAt\":" + (v.Matched ? "null" : std::to_string(v.Frames)) +
                   ",\"parted\":" + (v.Matched ? "null" : JsonString(v.Why));
        }
        out += ",\"error\":" + (Error.empty() ? std::string("null") : JsonString(Error)) + "}";
        return out;
    }
};

// One replay played headless: 0 when it played as recorded, 1 when it parted, 2 when its start
// cannot be played (not a new game's, other rules, over the bound of frames). label goes before
// the verdict ("" for a file of one replay). With json the verdict is kept there, not printed.
int VerifyOne(sim::TOptions options, const TReplay& replay, const std::string& label, std::string* json = nullptr) {
    sim::TVerdict verdict;
    TJsonVerdict answer;
    answer.Replay = &replay;
    const auto refuse = [&](int status, const std::string& why) {
        answer.Status = status;
        answer.Error = why;
        if (json)
            *json = answer.Text();
        else
            std::cerr << "velkaron-sim: cannot verify " << options.VerifyFile << ": " << label << why << "\n";
        return status;
    };
    if (replay.Frames > options.MaxFrames)
        return refuse(2, std::to_string(replay.Frames) + " frames, over the bound of " + std::to_string(options.MaxFrames));
    if (replay.Rules != RulesVersion)
        return refuse(2, "played under rules " + std::to_string(replay.Rules) + "; this build plays rules " +
                             std::to_string(RulesVersion));
    try {
        std::optional<TScratchFolder> scratch;
        if (options.Directory.empty()) options.Directory = scratch.emplace().Path.string();
        std::unique_ptr<TTraceOutput> output;
        if (!options.TraceFile.empty()) output = TTraceOutput::Open(options.TraceFile);
        std::ostream traceStream(output.get());
        if (output) traceStream.exceptions(std::ios::badbit);
        try {
            verdict = sim::VerifyReplay(options, replay, output ? &traceStream : nullptr);
        } catch (const ESnapshotError& e) {
            return refuse(2, e.what());
        }
        if (output) output->Finish();
    } catch (const std::exception& e) {
        return refuse(1, e.what());
    }
    answer.Verdict = &verdict;
    answer.Status = verdict.Matched ? 0 : 1;
    if (json) {
        *json = answer.Text();
        return answer.Status;
    }
    // Beside a trace on standard output the verdict goes to standard error.
    std::ostream& out = options.TraceFile == "-" ? std::cerr : std::cout;
    out << label << Versions(replay) << ": " << verdict.Start.Describe() << "\n";
    out << label << "score " << verdict.Score << ", " << verdict.Frames << " frames: ";
    if (verdict.Matched)
        out << "every check matched" << std::endl;
    else
        out << "parted at frame " << verdict.Frames << ": " << verdict.Why << std::endl;
    return answer.Status;
}

// The first bytes of a file name a list of replays (HiScore.rpl) rather than one.
bool IsReplayList(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && std::string(magic, 4) == "VKRL";
}

// --verify: 0 when the replay played as recorded, 1 when it parted, 2 when it cannot be read. A
// list (HiScore.rpl) has each of its replays played: 0 when all did as recorded.
int Verify(const sim::TOptions& options) {
    const auto unreadable = [&](const std::string& why) {
        if (options.Json)
            std::cout << "{\"status\":2,\"error\":" << sim::JsonString(why) << "}" << std::endl;
        else
            std::cerr << "velkaron-sim: " << why << "\n";
        return 2;
    };
    // Nothing but a regular file is opened: a pipe or a device would hold the run up.
    std::error_code ec;
    const auto type = std::filesystem::status(options.VerifyFile, ec).type();
    if (!ec && type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory)
        return unreadable("cannot read " + options.VerifyFile + ": not a regular file");
    if (!IsReplayList(options.VerifyFile)) {
        TReplay replay;
        try {
            replay = ReadReplayFile(options.VerifyFile);
        } catch (const std::exception& e) {
            return unreadable(e.what());
        }
        std::string json;
        const int status = VerifyOne(options, replay, "", options.Json ? &json : nullptr);
        if (options.Json) std::cout << json << std::endl;
        return status;
    }
    std::vector<TReplay> replays;
    try {
        if (!options.TraceFile.empty()) throw EReplayError("a trace is written for a file of one replay, not a list");
        std::ifstream in(options.VerifyFile, std::ios::binary);
        std::vector<std::uint8_t> bytes;
        constexpr std::size_t Limit = 64u << 20;
        char block[1 << 16];
        while (in.read(block, sizeof block) || in.gcount() > 0) {
            bytes.insert(bytes.end(), block, block + in.gcount());
            if (bytes.size() > Limit) throw EReplayError("more bytes than a list of replays takes");
        }
        replays = DecodeReplayList(bytes);
    } catch (const std::exception& e) {
        return unreadable("cannot read " + options.VerifyFile + ": " + e.what());
    }
    int worst = 0;
    std::string json = "{\"status\":";
    std::string items;
    for (std::size_t i = 0; i < replays.size(); ++i) {
        const TReplay& r = replays[i];
        const std::string label =
            "replay " + std::to_string(i + 1) + " of " + std::to_string(replays.size()) + " (" + r.Name + ", " + r.Stamp + "): ";
        std::string one;
        worst = std::max(worst, VerifyOne(options, r, label, options.Json ? &one : nullptr));
        items += (i ? "," : "") + one;
    }
    if (options.Json)
        std::cout << json << worst << ",\"replays\":[" << items << "]}" << std::endl;
    else if (replays.empty())
        std::cout << "no replays in the list" << std::endl;
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    sim::TOptions options;
    std::vector<sim::TScriptLine> script;
    try {
        options = sim::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
        if (!options.ScriptFile.empty()) script = sim::ReadScriptFile(options.ScriptFile);
    } catch (const std::exception& e) {
        std::cerr << "velkaron-sim: " << e.what() << "\n";
        return 2;
    }
    if (!options.VerifyFile.empty()) return Verify(options);

    try {
        std::unique_ptr<TTraceOutput> output;
        if (!options.TraceFile.empty()) output = TTraceOutput::Open(options.TraceFile);
        std::ostream traceStream(output.get());
        // A failed write rethrows its cause out of the frame that wrote it.
        if (output) traceStream.exceptions(std::ios::badbit);
        sim::TSimulator simulator(options, std::move(script));
        simulator.Run(output ? &traceStream : nullptr);
        if (output) output->Finish();
        if (!options.RecordFile.empty()) {
            if (!simulator.Recorded) throw std::runtime_error("no game was started in the run: nothing to record");
            WriteReplayFile(options.RecordFile, *simulator.Recorded);
        }
    } catch (const std::exception& e) {
        std::cerr << "velkaron-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
