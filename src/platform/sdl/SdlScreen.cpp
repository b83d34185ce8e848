#include "platform/sdl/SdlScreen.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <stdexcept>

#include "assets/BuiltInFonts.h"
#include "platform/SystemFonts.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/X11Fallback.h"

namespace velkaron::sdl {

namespace {

constexpr float UiFontPixels = 14.0f;

// A plain sans-serif TrueType face, as a desktop's menus use; empty when the system has none and
// the built-in face stands in.
std::string SansSerifFile() {
    std::string file = SystemFontFile("sans-serif", true);
    const auto ends = [&](const char* suffix) {
        const std::size_t n = std::char_traits<char>::length(suffix);
        return file.size() >= n && file.compare(file.size() - n, n, suffix) == 0;
    };
    if (!ends(".ttf") && !ends(".TTF")) file.clear();
    return file;
}

void ApplyDesktopStyle(float fontPixels) {
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = style.ChildRounding = style.FrameRounding = style.PopupRounding = 0.0f;
    style.ScrollbarRounding = style.GrabRounding = style.TabRounding = 0.0f;
    style.WindowBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.FrameBorderSize = 1.0f;
    style.WindowPadding = ImVec2(14.0f, 12.0f);
    style.ItemSpacing = ImVec2(10.0f, 10.0f);
    // The main menu bar is the font plus the frame padding above and below: exactly MenuBarHeight.
    style.FramePadding = ImVec2(8.0f, (static_cast<float>(TSdlScreen::MenuBarHeight) - fontPixels) * 0.5f);
    style.DisplaySafeAreaPadding = ImVec2(0.0f, 0.0f);
    style.WindowTitleAlign = ImVec2(0.0f, 0.5f);
    // Lines as plain quads: the software renderer leaves gaps in ImGui's textured thin lines.
    style.AntiAliasedLines = false;
    style.AntiAliasedLinesUseTex = false;

    ImVec4* colors = style.Colors;
    const ImVec4 black(0.0f, 0.0f, 0.0f, 1.0f), white(1.0f, 1.0f, 1.0f, 1.0f);
    colors[ImGuiCol_Text] = black;
    colors[ImGuiCol_TextDisabled] = ImVec4(0.43f, 0.43f, 0.43f, 1.0f);
    colors[ImGuiCol_WindowBg] = ImVec4(0.94f, 0.94f, 0.94f, 1.0f);
    colors[ImGuiCol_PopupBg] = ImVec4(0.95f, 0.95f, 0.95f, 1.0f);
    colors[ImGuiCol_MenuBarBg] = white;
    colors[ImGuiCol_Border] = ImVec4(0.55f, 0.55f, 0.55f, 1.0f);
    colors[ImGuiCol_BorderShadow] = ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
    colors[ImGuiCol_Separator] = ImVec4(0.85f, 0.85f, 0.85f, 1.0f);
    colors[ImGuiCol_TitleBg] = colors[ImGuiCol_TitleBgActive] = colors[ImGuiCol_TitleBgCollapsed] = white;
    colors[ImGuiCol_FrameBg] = white;
    colors[ImGuiCol_FrameBgHovered] = white;
    colors[ImGuiCol_FrameBgActive] = white;
    colors[ImGuiCol_Button] = ImVec4(0.88f, 0.88f, 0.88f, 1.0f);
    colors[ImGuiCol_ButtonHovered] = ImVec4(0.90f, 0.95f, 0.99f, 1.0f);
    colors[ImGuiCol_ButtonActive] = ImVec4(0.80f, 0.89f, 0.97f, 1.0f);
    colors[ImGuiCol_Header] = ImVec4(0.80f, 0.91f, 1.0f, 1.0f);
    colors[ImGuiCol_HeaderHovered] = ImVec4(0.80f, 0.91f, 1.0f, 1.0f);
    colors[ImGuiCol_HeaderActive] = ImVec4(0.60f, 0.80f, 0.97f, 1.0f);
    colors[ImGuiCol_TextSelectedBg] = ImVec4(0.0f, 0.47f, 0.84f, 0.35f);
}

}  // namespace

TSdlScreen::TSdlScreen(const std::string& caption, int playfieldWidth, int playfieldHeight) {
    // SDL's software renderer into the window's own framebuffer costs a fraction of what a
    // rasterised OpenGL path costs where OpenGL is itself software (measured under Xvfb).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");

    FWindow = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, playfieldWidth,
                               playfieldHeight + MenuBarHeight, SDL_WINDOW_HIDDEN);
    if (!FWindow) throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
    Renderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!Renderer) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(FWindow);
        throw std::runtime_error("cannot create the renderer: " + error);
    }
    InitImGui();
}

TSdlScreen::~TSdlScreen() {
    if (ImGuiReady) {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (Picture) SDL_DestroyTexture(Picture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (FWindow) SDL_DestroyWindow(FWindow);
}

void TSdlScreen::InitImGui() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the game keeps no settings file
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the pointer is ours: hidden in full screen

    // Latin, Greek and Cyrillic, for names typed at the high-score prompt.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2010, 0x205E, 0};
    float fontPixels = 13.0f;  // ImGui's own font
    const std::string file = SansSerifFile();
    ImFontConfig config;
    config.PixelSnapH = true;  // whole-pixel glyph positions: crisper small text without a GPU
    config.OversampleH = 1;
    ImFontConfig builtInConfig = config;
    builtInConfig.FontDataOwnedByAtlas = false;  // the built-in face is the program's own, not ImGui's to free
    const assets::TBuiltInFace builtIn = assets::BuiltInFace("sans-serif");
    if (!file.empty() && io.Fonts->AddFontFromFileTTF(file.c_str(), UiFontPixels, &config, ranges))
        fontPixels = UiFontPixels;
    else if (!builtIn.Bytes.empty() && io.Fonts->AddFontFromMemoryTTF(const_cast<std::uint8_t*>(builtIn.Bytes.data()),
                                                                      static_cast<int>(builtIn.Bytes.size()),
                                                                      UiFontPixels, &builtInConfig, ranges))
        fontPixels = UiFontPixels;
    else
        io.Fonts->AddFontDefault();
    ApplyDesktopStyle(fontPixels);

    ImGui_ImplSDL2_InitForSDLRenderer(FWindow);
    ImGui_ImplSDLRenderer_Init(Renderer);
    ImGuiReady = true;
}

void TSdlScreen::Show() {
    if (FShown) return;
    SDL_ShowWindow(FWindow);
    SDL_RaiseWindow(FWindow);
    FShown = true;
}

bool TSdlScreen::HasFocus() const {
    return (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool TSdlScreen::Minimized() const {
    return (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

void TSdlScreen::SetPicture(SDL_Surface* surface) {
    if (!surface) return;
    // Kept in the window's own format, so that putting it on screen (scaled, in full screen) is a
    // plain copy; a 16-bit frame is converted once here, by SDL's fast converters.
    std::uint32_t format = SDL_GetWindowPixelFormat(FWindow);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_ALPHA(format)) format = SDL_PIXELFORMAT_XRGB8888;
    if (!Picture || PictureWidth != surface->w || PictureHeight != surface->h || PictureFormat != format) {
        if (Picture) SDL_DestroyTexture(Picture);
        Picture = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
        if (!Picture) return;
        SDL_SetTextureBlendMode(Picture, SDL_BLENDMODE_NONE);
        PictureWidth = surface->w;
        PictureHeight = surface->h;
        PictureFormat = format;
    }
    if (surface->format->format == format) {
        SDL_UpdateTexture(Picture, nullptr, surface->pixels, surface->pitch);
        return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Picture, nullptr, &pixels, &pitch) != 0) return;
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch, format, pixels,
                      pitch);
    SDL_UnlockTexture(Picture);
}

void TSdlScreen::Render() {
    LastRenderTicks = SDL_GetTicks();
    if (!FShown || Minimized()) return;
    UpdatePointer();

    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(Renderer, &outputWidth, &outputHeight);
    const int top = FFullScreen ? 0 : MenuBarHeight;
    const SDL_Rect target = FFullScreen
                                ? LetterboxRect(PictureWidth, PictureHeight, outputWidth, outputHeight)
                                : WindowPictureRect(PictureWidth, PictureHeight, outputWidth, outputHeight, top);
    // Only what the picture leaves uncovered needs clearing: a full clear of the window every frame
    // costs as much as copying the picture.
    const bool covered = Picture && target.x <= 0 && target.y <= top && target.x + target.w >= outputWidth &&
                         target.y + target.h >= outputHeight;
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    if (!covered) SDL_RenderClear(Renderer);
    if (top > 0) {
        // The menu bar's background is a plain fill here, far cheaper than ImGui's triangles in software.
        const ImVec4 bar = ImGui::GetStyleColorVec4(ImGuiCol_MenuBarBg);
        SDL_SetRenderDrawColor(Renderer, static_cast<Uint8>(bar.x * 255.0f + 0.5f),
                               static_cast<Uint8>(bar.y * 255.0f + 0.5f), static_cast<Uint8>(bar.z * 255.0f + 0.5f),
                               255);
        const SDL_Rect strip{0, 0, outputWidth, top};
        SDL_RenderFillRect(Renderer, &strip);
    }
    if (Picture) SDL_RenderCopy(Renderer, Picture, nullptr, &target);

    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The pointer as the window's own events place it: the global position the backend asks the X
    // server for is not kept current on every server.
    if (SDL_GetMouseFocus() == FWindow) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        ImGui::GetIO().MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    }
    ImGui::NewFrame();
    if (DrawUi) DrawUi();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(Renderer);
}

bool TSdlScreen::EnterFullScreen() {
    if (FFullScreen) return true;
    Windowed = CurrentPlacement();
    if (SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    CoverDisplayIfUnmanaged(FWindow);
    FFullScreen = true;
    return true;
}

void TSdlScreen::LeaveFullScreen() {
    if (!FFullScreen) return;
    SDL_SetWindowFullscreen(FWindow, 0);
    FFullScreen = false;
    ApplyBorder();
    if (PendingPlacement) ApplyPlacement(*PendingPlacement);
    PendingPlacement.reset();
}

void TSdlScreen::SetCaption(const std::string& caption) {
    SDL_SetWindowTitle(FWindow, caption.c_str());
}

void TSdlScreen::SetBorderStyle(TBorderStyle style) {
    Border = style;
    // A full-screen window has no frame; the one asked for comes with the return to a window.
    if (!FFullScreen) ApplyBorder();
}

void TSdlScreen::ApplyBorder() {
    SDL_SetWindowBordered(FWindow, Border == TBorderStyle::None ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(FWindow, Border == TBorderStyle::Sizeable ? SDL_TRUE : SDL_FALSE);
}

void TSdlScreen::SetCursor(TCursor cursor) {
    CursorHidden = cursor == TCursor::None;
    UpdatePointer();
}

void TSdlScreen::UpdatePointer() {
    const bool show = !CursorHidden || (UiWantsPointer && UiWantsPointer());
    if (show == PointerShown) return;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    PointerShown = show;
}

TSdlScreen::TPlacement TSdlScreen::CurrentPlacement() const {
    TPlacement placement;
    SDL_GetWindowPosition(FWindow, &placement.X, &placement.Y);
    SDL_GetWindowSize(FWindow, &placement.Width, &placement.Height);
    placement.Maximized = (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_MAXIMIZED) != 0;
    return placement;
}

void TSdlScreen::SavePlacement() {
    // Still in full screen (a switch back that has not reached the window yet): the window's
    // placement is the one it goes back to, not the screen's.
    if (FFullScreen)
        Saved = PendingPlacement ? *PendingPlacement : Windowed;
    else
        Saved = CurrentPlacement();
}

void TSdlScreen::RestorePlacement() {
    if (!Saved) return;
    if (FFullScreen)
        PendingPlacement = Saved;
    else
        ApplyPlacement(*Saved);
    Saved.reset();
}

void TSdlScreen::ApplyPlacement(const TPlacement& placement) {
    if (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(FWindow);
    SDL_SetWindowSize(FWindow, placement.Width, placement.Height);
    SDL_SetWindowPosition(FWindow, placement.X, placement.Y);
    if (placement.Maximized) SDL_MaximizeWindow(FWindow);
}

}  // namespace velkaron::sdl
