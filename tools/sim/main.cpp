// velkaron-sim [--frames N] [--seed S] [--script FILE] [--trace FILE|-] [--shot FRAME:FILE.bmp]... [--dir DIR]
//              [--no-sound]
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "Simulator.h"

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

    try {
        std::unique_ptr<TTraceOutput> output;
        if (!options.TraceFile.empty()) output = TTraceOutput::Open(options.TraceFile);
        std::ostream traceStream(output.get());
        // A failed write rethrows its cause out of the frame that wrote it.
        if (output) traceStream.exceptions(std::ios::badbit);
        sim::TSimulator simulator(options, std::move(script));
        simulator.Run(output ? &traceStream : nullptr);
        if (output) output->Finish();
    } catch (const std::exception& e) {
        std::cerr << "velkaron-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
