// Linux: the GPU device nodes, and the look at OpenGL from a child process forked before SDL starts.
#include "platform/sdl/RendererProbe.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace velkaron::sdl {

namespace {

// In the child: a hidden OpenGL window, its context, its GL_RENDERER.
std::string LookAtOpenGl() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return TRendererProbe::Answer(TGlApi::None, SDL_GetError());
    // Desktop OpenGL is tried first, and the first API that names a renderer is the answer.
    for (const TGlApi api : {TGlApi::OpenGl, TGlApi::OpenGlEs2}) {
        // Clears the attributes so that each try starts from SDL's defaults.
        SDL_GL_ResetAttributes();
        if (api == TGlApi::OpenGlEs2) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        }
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!window) continue;
        if (SDL_GL_CreateContext(window)) {
            using GetString = const GLubyte* (*)(GLenum);
            // glGetString needs a current context, which SDL_GL_CreateContext has just made.
            const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
            // Window and context are left as they are, since the child exits right after its
            // answer is written.
            if (name) return TRendererProbe::Answer(api, reinterpret_cast<const char*>(name));
        }
        SDL_DestroyWindow(window);
    }
    return TRendererProbe::Answer(TGlApi::None, SDL_GetError());
}

}  // namespace

// The error code overloads turn a missing /dev/dri into an empty listing instead of an exception.
bool HasGpuDevice() {
    std::error_code error;
    if (std::filesystem::exists("/dev/nvidia0", error)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("render", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
}

// Builds one line of kind, tab, text and newline. Tabs and newlines inside the text become spaces,
// because Finish stops reading at a newline and ReadAnswer splits at the first tab.
std::string TRendererProbe::Answer(TGlApi api, std::string_view text) {
    std::string line = api == TGlApi::OpenGl ? "opengl" : api == TGlApi::OpenGlEs2 ? "opengles2" : "none";
    line += '\t';
    for (const char c : text)
        line += c == '\n' || c == '\t' ? ' ' : c;
    return line + '\n';
}

// "opengl", a tab and "X" set Api to OpenGl and GlRenderer to X; with "none" the text becomes
// ProbeError instead. A line without a tab, such as the empty one of a child that died early,
// counts as no answer, and an unknown kind is treated like "none".
void TRendererProbe::ReadAnswer(std::string_view line, TRendererFacts& facts) {
    facts.Probed = true;
    facts.Api = TGlApi::None;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
        facts.ProbeError = "the look at OpenGL gave no answer";
        return;
    }
    const std::string_view kind = line.substr(0, tab);
    std::string_view text = line.substr(tab + 1);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (kind == "opengl")
        facts.Api = TGlApi::OpenGl;
    else if (kind == "opengles2")
        facts.Api = TGlApi::OpenGlEs2;
    if (facts.Api == TGlApi::None)
        facts.ProbeError = std::string(text);
    else
        facts.GlRenderer = std::string(text);
}

// The early returns start no child, so Finish then has nothing to wait for and hands back the
// facts gathered here. A renderer hint makes the look needless.
void TRendererProbe::Start(bool alwaysLook) {
    if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) Facts.Hint = hint;
    if (!Facts.Hint.empty()) return;
    // With alwaysLook the device nodes are not consulted and GpuDevice is simply set.
    Facts.GpuDevice = alwaysLook || HasGpuDevice();
    if (!Facts.GpuDevice) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (child == 0) {
        close(fds[0]);
        // A GL driver's complaints are the probe's business, not the player's.
        if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDERR_FILENO);
        const std::string answer = LookAtOpenGl();
        [[maybe_unused]] const ssize_t written = write(fds[1], answer.data(), answer.size());
        _exit(0);  // nothing of the parent's to tear down
    }
    // The parent must drop its copy of the write end, or the read in Finish would not see the end
    // of the pipe when the child dies without answering.
    close(fds[1]);
    Child = child;
    Pipe = fds[0];
}

// Collects the child's answer, ends the child and fills in the facts. Child is reset to -1, so a
// second call returns the same facts at once.
TRendererFacts TRendererProbe::Finish(int timeoutMs) {
    if (Child < 0) return Facts;
    std::string line;
    // The deadline is fixed once, so an answer arriving in pieces gets no extra time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ended = false;
    while (!ended) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd watch{Pipe, POLLIN, 0};
        if (left <= 0 || poll(&watch, 1, static_cast<int>(left)) <= 0) break;
        char buffer[256];
        const ssize_t got = read(Pipe, buffer, sizeof buffer);
        if (got > 0) line.append(buffer, static_cast<std::size_t>(got));
        // A newline, the end of the pipe or a read error ends the wait; a timeout leaves ended
        // false.
        ended = got <= 0 || line.find('\n') != std::string::npos;
    }
    close(Pipe);
    Pipe = -1;
    // A child that is still busy must be killed first, or waitpid would block until it finished by
    // itself. The waitpid then reaps it, so no zombie stays.
    if (!ended) kill(Child, SIGKILL);
    waitpid(Child, nullptr, 0);
    Child = -1;
    ReadAnswer(line, Facts);
    // Comes after ReadAnswer, whose "gave no answer" it replaces when time ran out.
    if (!ended && Facts.Api == TGlApi::None) Facts.ProbeError = "the look at OpenGL took too long";
    return Facts;
}

// Covers a probe that was started but never finished.
TRendererProbe::~TRendererProbe() {
    if (Child >= 0) {
        kill(Child, SIGKILL);
        waitpid(Child, nullptr, 0);
    }
    if (Pipe >= 0) close(Pipe);
}

}  // namespace velkaron::sdl
