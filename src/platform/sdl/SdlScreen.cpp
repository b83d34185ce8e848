#include "platform/sdl/SdlScreen.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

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

TSdlScreen::TSdlScreen(const std::string& caption, int playfieldWidth, int playfieldHeight, TRendererChoice choice)
    : Choice(std::move(choice)) {
    // The software renderer draws into the window's own framebuffer, never through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    const int width = playfieldWidth, height = playfieldHeight + MenuBarHeight;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (NeedsOpenGlWindow(Choice.Driver)) flags |= SDL_WINDOW_OPENGL;
    FWindow = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!FWindow && (flags & SDL_WINDOW_OPENGL)) {
        Choice = {"software", "no OpenGL window (" + std::string(SDL_GetError()) + ")"};
        FWindow = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_HIDDEN);
    }
    if (!FWindow) throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
    // Before the renderer's own watch, which may replace the window's pixels as their size changes:
    // the lent back surface must move its pixels aside first.
    SDL_AddEventWatch(OnWindowEvent, this);
    CreateRenderer(Choice.Driver);
    if (!Renderer) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(FWindow);
        SDL_DelEventWatch(OnWindowEvent, this);
        throw std::runtime_error("cannot create the renderer: " + error);
    }
}

TSdlScreen::~TSdlScreen() {
    SDL_DelEventWatch(OnWindowEvent, this);
    if (ImGuiReady) {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (Under) SDL_FreeSurface(Under);
    if (Converted) SDL_FreeSurface(Converted);
    if (Picture) SDL_DestroyTexture(Picture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (FWindow) SDL_DestroyWindow(FWindow);
}

void TSdlScreen::CreateRenderer(const std::string& driver) {
    if (driver != "software") {
        // SDL's own hint picks the driver; one the user set stays.
        if (!driver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
        Renderer = SDL_CreateRenderer(FWindow, -1, 0);
        SDL_RendererInfo info;
        if (Renderer && SDL_GetRendererInfo(Renderer, &info) == 0) {
            if (Choice.Driver.empty()) Choice.Reason += ", which is " + std::string(info.name);
            Choice.Driver = info.name;
        } else if (!Renderer) {
            Choice = {"software", "the " + (driver.empty() ? std::string("first") : driver) + " renderer failed (" +
                                      SDL_GetError() + ")"};
        }
    }
    if (!Renderer) {
        int index = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "software") index = i;
        }
        Renderer = SDL_CreateRenderer(FWindow, index, SDL_RENDERER_SOFTWARE);
    }
    Software = Choice.Software();
}

void TSdlScreen::InitImGui() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the game keeps no settings file
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the pointer is ours: hidden in full screen
    ApplyDesktopStyle(UiFontPixels);
    ImGui_ImplSDL2_InitForSDLRenderer(FWindow);
    ImGui_ImplSDLRenderer_Init(Renderer);
    ImGuiReady = true;
}

void TSdlScreen::LoadUiFont() {
    // Looked up and rasterised after the window shows: the window's first appearance does not need it.
    FontLoaded = true;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    // The menu bar and the About box are Latin-1; names typed at the high-score prompt and error
    // messages may be Latin, Greek or Cyrillic. Rasterising those takes three times as long, so it
    // waits for the first box that needs them.
    static const ImWchar latin1[] = {0x0020, 0x00FF, 0};
    static const ImWchar all[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2010, 0x205E, 0};
    const ImWchar* ranges = AllGlyphs ? all : latin1;
    float fontPixels = 13.0f;  // ImGui's own font
    if (FontFile.empty()) FontFile = SansSerifFile();
    const std::string& file = FontFile;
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
}

void TSdlScreen::Show() {
    if (FShown) return;
    SDL_ShowWindow(FWindow);
    SDL_RaiseWindow(FWindow);
    FShown = true;
    // ImGui's cursors and style are not needed to map the window; its events come only after this.
    InitImGui();
    PaintFirst();
}

void TSdlScreen::PaintFirst() {
    // Black with the menu bar's strip until the first frame, rather than whatever the display had there.
    const Uint32 bar = BarColour();
    if (Software) {
        SDL_Surface* surface = SDL_GetWindowSurface(FWindow);
        if (!surface) return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        const SDL_Rect strip{0, 0, surface->w, MenuBarHeight};
        SDL_FillRect(surface, &strip, SDL_MapRGB(surface->format, bar >> 16 & 0xFF, bar >> 8 & 0xFF, bar & 0xFF));
        SDL_UpdateWindowSurface(FWindow);
        Output = surface;
        Repaint = true;
        return;
    }
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_SetRenderDrawColor(Renderer, bar >> 16 & 0xFF, bar >> 8 & 0xFF, bar & 0xFF, 255);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(Renderer, &outputWidth, &outputHeight);
    const SDL_Rect strip{0, 0, outputWidth, MenuBarHeight};
    SDL_RenderFillRect(Renderer, &strip);
    SDL_RenderPresent(Renderer);
}

int TSdlScreen::OnWindowEvent(void* screen, SDL_Event* event) {
    auto* self = static_cast<TSdlScreen*>(screen);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(self->FWindow)) return 0;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // A new surface with nothing in it comes with the next look at it; the old one, still
            // there now, gives the lent back surface its pixels to keep.
            self->Repaint = true;
            self->MoveLentAside();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            self->Resend = true;  // the display lost what it showed; the pixels here are still right
            break;
        default:
            break;
    }
    return 0;
}

bool TSdlScreen::HasFocus() const {
    return (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool TSdlScreen::Minimized() const {
    return (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

void TSdlScreen::SetPicture(SDL_Surface* surface) {
    if (!surface) return;
    PictureWidth = surface->w;
    PictureHeight = surface->h;
    if (Software) {
        // Drawn by the Render that follows, straight from the frame's own surface.
        NewPicture = surface;
        return;
    }
    // Kept in the window's own format, so that putting it on screen is a plain copy; a 16-bit frame
    // is converted once here, by SDL's fast converters.
    std::uint32_t format = SDL_GetWindowPixelFormat(FWindow);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_ALPHA(format)) format = SDL_PIXELFORMAT_XRGB8888;
    if (!Picture || TextureWidth != surface->w || TextureHeight != surface->h || PictureFormat != format) {
        if (Picture) SDL_DestroyTexture(Picture);
        Picture = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
        if (!Picture) return;
        SDL_SetTextureBlendMode(Picture, SDL_BLENDMODE_NONE);
        TextureWidth = surface->w;
        TextureHeight = surface->h;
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

Uint32 TSdlScreen::BarColour() const {
    const ImVec4 bar = ImGui::GetStyleColorVec4(ImGuiCol_MenuBarBg);
    const auto channel = [](float value) { return static_cast<Uint32>(value * 255.0f + 0.5f); };
    return channel(bar.x) << 16 | channel(bar.y) << 8 | channel(bar.z);
}

SDL_Rect TSdlScreen::PictureTarget(int outputWidth, int outputHeight) const {
    if (FFullScreen) return PictureRect(PictureWidth, PictureHeight, outputWidth, outputHeight);
    // A resized window shows the whole picture scaled to fit under the menu bar.
    return WindowPictureRect(PictureWidth, PictureHeight, outputWidth, outputHeight, MenuBarHeight);
}

void TSdlScreen::Render() {
    LastRenderTicks = SDL_GetTicks();
    if (!FShown || Minimized()) {
        NewPicture = nullptr;
        Repaint = true;
        return;
    }
    UpdatePointer();
    if (!FontLoaded) LoadUiFont();
    if (GlyphsWanted) {
        GlyphsWanted = false;
        ImGui_ImplSDLRenderer_DestroyFontsTexture();
        LoadUiFont();
        FontMemoryFreed = false;
    }
    if (Software)
        RenderIntoWindowSurface();
    else
        RenderWithTexture();
    NewPicture = nullptr;
}

ImDrawData* TSdlScreen::BuildUi() {
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    if (!FontMemoryFreed) {
        // The atlas is in the renderer's texture now; the file and the CPU copies are not needed.
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->ClearTexData();
        io.Fonts->ClearInputData();
        FontMemoryFreed = true;
    }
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
    return ImGui::GetDrawData();
}

void TSdlScreen::RenderWithTexture() {
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(Renderer, &outputWidth, &outputHeight);
    const SDL_Rect target = PictureTarget(outputWidth, outputHeight);
    // A GPU clears the whole screen for nothing.
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    if (!FFullScreen) {
        // The menu bar's background is a plain fill, far cheaper than ImGui's triangles in software.
        const Uint32 bar = BarColour();
        SDL_SetRenderDrawColor(Renderer, bar >> 16 & 0xFF, bar >> 8 & 0xFF, bar & 0xFF, 255);
        const SDL_Rect strip{0, 0, outputWidth, MenuBarHeight};
        SDL_RenderFillRect(Renderer, &strip);
    }
    if (Picture) SDL_RenderCopy(Renderer, Picture, nullptr, &target);
    ImGui_ImplSDLRenderer_RenderDrawData(BuildUi());
    SDL_RenderPresent(Renderer);
}

namespace {

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

bool Empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

bool Same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Rows of one surface into another of the same format.
void CopyPixels(const SDL_Surface& from, const SDL_Rect& area, SDL_Surface& to, int toX, int toY) {
    const int bytesPerPixel = from.format->BytesPerPixel;
    const std::size_t bytes = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(bytesPerPixel);
    for (int row = 0; row < area.h; ++row)
        std::memcpy(static_cast<std::uint8_t*>(to.pixels) + static_cast<std::ptrdiff_t>(toY + row) * to.pitch +
                        toX * bytesPerPixel,
                    static_cast<const std::uint8_t*>(from.pixels) +
                        static_cast<std::ptrdiff_t>(area.y + row) * from.pitch + area.x * bytesPerPixel,
                    bytes);
}

// Adds an area to send unless one already listed holds it.
void AddArea(std::vector<SDL_Rect>& areas, const SDL_Rect& area) {
    if (Empty(area)) return;
    for (SDL_Rect& listed : areas) {
        SDL_Rect both;
        SDL_UnionRect(&listed, &area, &both);
        if (Same(both, listed)) return;
        if (Same(both, area)) {
            listed = area;
            return;
        }
    }
    areas.push_back(area);
}

// FNV-1a over eight bytes at a time: enough to tell one frame's menu bar from the next.
void Hash(std::uint64_t& hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0x100000001B3ull;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
}

}  // namespace

TSdlScreen::TUiLayer TSdlScreen::UiLayer(const ImDrawData* data, int outputWidth, int outputHeight) const {
    TUiLayer layer;
    layer.Hash = 0xCBF29CE484222325ull;
    if (!data) return layer;
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        Hash(layer.Hash, list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        Hash(layer.Hash, list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        float clipLeft = 1e9f, clipTop = 1e9f, clipRight = -1e9f, clipBottom = -1e9f;
        for (const ImDrawCmd& command : list->CmdBuffer) {
            if (command.ElemCount == 0) continue;
            Hash(layer.Hash, &command.ClipRect, sizeof command.ClipRect);
            Hash(layer.Hash, &command.TextureId, sizeof command.TextureId);
            Hash(layer.Hash, &command.ElemCount, sizeof command.ElemCount);
            clipLeft = std::min(clipLeft, command.ClipRect.x);
            clipTop = std::min(clipTop, command.ClipRect.y);
            clipRight = std::max(clipRight, command.ClipRect.z);
            clipBottom = std::max(clipBottom, command.ClipRect.w);
        }
        float listLeft = 1e9f, listTop = 1e9f, listRight = -1e9f, listBottom = -1e9f;
        for (const ImDrawVert& vertex : list->VtxBuffer) {
            listLeft = std::min(listLeft, vertex.pos.x);
            listTop = std::min(listTop, vertex.pos.y);
            listRight = std::max(listRight, vertex.pos.x);
            listBottom = std::max(listBottom, vertex.pos.y);
        }
        left = std::min(left, std::max(listLeft, clipLeft));
        top = std::min(top, std::max(listTop, clipTop));
        right = std::max(right, std::min(listRight, clipRight));
        bottom = std::max(bottom, std::min(listBottom, clipBottom));
    }
    if (right <= left || bottom <= top) return layer;
    const SDL_Rect covered{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), 0, 0};
    const SDL_Rect bounds{covered.x, covered.y, static_cast<int>(std::ceil(right)) - covered.x,
                          static_cast<int>(std::ceil(bottom)) - covered.y};
    layer.Bounds = Intersection(bounds, {0, 0, outputWidth, outputHeight});
    return layer;
}

void TSdlScreen::FillBackground(SDL_Surface* surface, const SDL_Rect& area, const SDL_Rect& keep) {
    const SDL_Rect kept = Intersection(area, keep);
    // The area around the kept part: above, below, left and right of it.
    const SDL_Rect parts[] = {
        Empty(kept) ? area : SDL_Rect{area.x, area.y, area.w, kept.y - area.y},
        Empty(kept) ? SDL_Rect{0, 0, 0, 0}
                    : SDL_Rect{area.x, kept.y + kept.h, area.w, area.y + area.h - kept.y - kept.h},
        Empty(kept) ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{area.x, kept.y, kept.x - area.x, kept.h},
        Empty(kept) ? SDL_Rect{0, 0, 0, 0}
                    : SDL_Rect{kept.x + kept.w, kept.y, area.x + area.w - kept.x - kept.w, kept.h},
    };
    const Uint32 bar = BarColour();
    for (const SDL_Rect& part : parts) {
        if (Empty(part)) continue;
        SDL_FillRect(surface, &part, SDL_MapRGB(surface->format, 0, 0, 0));
        if (FFullScreen) continue;
        const SDL_Rect strip = Intersection(part, {0, 0, surface->w, MenuBarHeight});
        if (!Empty(strip))
            SDL_FillRect(surface, &strip, SDL_MapRGB(surface->format, bar >> 16 & 0xFF, bar >> 8 & 0xFF, bar & 0xFF));
    }
}

bool TSdlScreen::CanLend(const SDL_Surface* surface) const {
    return Software && !FFullScreen && surface && Lent && surface->format->format == Lent->format->format &&
           surface->pitch == Lent->pitch && surface->w >= Lent->w && surface->h >= MenuBarHeight + Lent->h;
}

SDL_Surface* TSdlScreen::LendPlayfield(int width, int height, std::uint32_t format) {
    if (!Software || FFullScreen || SDL_BYTESPERPIXEL(format) != 4) return nullptr;
    LentCopy.clear();  // the last lent surface is gone or going, and with it any need for these
    LentCopy.shrink_to_fit();
    SDL_Surface* surface = SDL_GetWindowSurface(FWindow);
    const int pitch = width * 4;
    if (surface && surface->format->format == format && surface->pitch == pitch && surface->w >= width &&
        surface->h >= MenuBarHeight + height) {
        Lent = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<std::uint8_t*>(surface->pixels) + MenuBarHeight * pitch,
                                                  width, height, SDL_BITSPERPIXEL(format), pitch, format);
        LentAside = false;
    } else {
        // The window is not of its size yet (on its way back from full screen): memory of its own
        // until it is.
        LentCopy.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
        Lent =
            SDL_CreateRGBSurfaceWithFormatFrom(LentCopy.data(), width, height, SDL_BITSPERPIXEL(format), pitch, format);
        LentAside = true;
    }
    return Lent;
}

void TSdlScreen::MoveLentAside() {
    if (!Lent || LentAside) return;
    const std::size_t bytes = static_cast<std::size_t>(Lent->pitch) * static_cast<std::size_t>(Lent->h);
    LentCopy.resize(bytes);
    std::memcpy(LentCopy.data(), Lent->pixels, bytes);
    Lent->pixels = LentCopy.data();
    LentAside = true;
}

void TSdlScreen::ReturnLent(SDL_Surface* surface) {
    if (!LentAside || !CanLend(surface)) return;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels) + MenuBarHeight * surface->pitch;
    std::memcpy(pixels, LentCopy.data(), static_cast<std::size_t>(Lent->pitch) * static_cast<std::size_t>(Lent->h));
    Lent->pixels = pixels;
    LentAside = false;
    LentCopy.clear();
    LentCopy.shrink_to_fit();
}

void TSdlScreen::DrawPicture(SDL_Surface* surface, const SDL_Rect& target, bool onlyChanges,
                             std::vector<SDL_Rect>* written) {
    // The target always lies inside the window: letterboxed in full screen, fitted under the menu bar
    // in a window of any size.
    SDL_Surface view = *NewPicture;
    SDL_Rect shown = Intersection(target, {0, 0, surface->w, surface->h});
    if (Empty(shown)) return;
    if (TPictureScaler::Handles(view.format->format, surface->format->format)) {
        Written.clear();
        Scaler.Draw(view, *surface, shown, onlyChanges, Written);
        if (written) written->insert(written->end(), Written.begin(), Written.end());
        return;
    }
    // Formats the scaler does not know: SDL converts, then stretches.
    if (!Converted || Converted->w != view.w || Converted->h != view.h ||
        Converted->format->format != surface->format->format) {
        if (Converted) SDL_FreeSurface(Converted);
        Converted =
            SDL_CreateRGBSurfaceWithFormat(0, view.w, view.h, surface->format->BitsPerPixel, surface->format->format);
        if (!Converted) return;
        SDL_SetSurfaceBlendMode(Converted, SDL_BLENDMODE_NONE);
    }
    SDL_ConvertPixels(view.w, view.h, view.format->format, view.pixels, view.pitch, Converted->format->format,
                      Converted->pixels, Converted->pitch);
    SDL_BlitScaled(Converted, nullptr, surface, &shown);
    if (written) written->push_back(shown);
}

void TSdlScreen::RenderIntoWindowSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(FWindow);
    if (!surface) return;
    if (surface != Output) Repaint = true;
    Output = surface;
    ReturnLent(surface);
    // A frame drawn into the window's own pixels is already where it belongs.
    const bool inPlace = NewPicture && NewPicture == Lent && !LentAside;
    // The software renderer leaves ImGui's last clip on the surface; the fills here are not clipped.
    SDL_SetClipRect(surface, nullptr);
    const SDL_Rect target = Intersection(PictureTarget(surface->w, surface->h), {0, 0, surface->w, surface->h});
    if (!Same(target, Target)) Repaint = true;
    Target = target;

    ImDrawData* data = BuildUi();
    const TUiLayer ui = UiLayer(data, surface->w, surface->h);
    Changed.clear();
    bool drawUi = false;
    if (Repaint) {
        FillBackground(surface, {0, 0, surface->w, surface->h}, inPlace ? target : SDL_Rect{0, 0, 0, 0});
        Changed.push_back({0, 0, surface->w, surface->h});
        DrawnUi = {};
        UnderRect = {0, 0, 0, 0};
        drawUi = !Empty(ui.Bounds);
        Scaler.Forget();
        if (NewPicture && !inPlace) DrawPicture(surface, target, false, nullptr);
    } else {
        // ImGui's layer is drawn again only when it changed, or when a new picture went over it; it is
        // first taken away: the background where it was outside the picture, the picture inside.
        const bool overPicture =
            !Empty(Intersection(DrawnUi.Bounds, target)) || !Empty(Intersection(ui.Bounds, target));
        drawUi = ui.Hash != DrawnUi.Hash || !Same(ui.Bounds, DrawnUi.Bounds) || (NewPicture && overPicture);
        if (drawUi && !Empty(DrawnUi.Bounds)) {
            FillBackground(surface, DrawnUi.Bounds, inPlace ? target : SDL_Rect{0, 0, 0, 0});
            if (!NewPicture && Under && !Empty(UnderRect))
                CopyPixels(*Under, {0, 0, UnderRect.w, UnderRect.h}, *surface, UnderRect.x, UnderRect.y);
            AddArea(Changed, DrawnUi.Bounds);
        }
        // Scaled up, only the tiles that changed, unless ImGui's layer was over the picture and took
        // it away. In a window a straight copy of all of it costs as much as finding them.
        if (inPlace)
            AddArea(Changed, target);
        else if (NewPicture)
            DrawPicture(surface, target, FFullScreen && !(drawUi && overPicture), &Changed);
        if (Resend) Changed.assign(1, {0, 0, surface->w, surface->h});
    }
    if (drawUi) {
        UnderRect = Intersection(ui.Bounds, target);
        if (!Empty(UnderRect)) {
            if (!Under || Under->w < UnderRect.w || Under->h < UnderRect.h ||
                Under->format->format != surface->format->format) {
                if (Under) SDL_FreeSurface(Under);
                Under = SDL_CreateRGBSurfaceWithFormat(0, UnderRect.w, UnderRect.h, surface->format->BitsPerPixel,
                                                       surface->format->format);
            }
            if (Under)
                CopyPixels(*surface, UnderRect, *Under, 0, 0);
            else
                UnderRect = {0, 0, 0, 0};
        }
        ImGui_ImplSDLRenderer_RenderDrawData(data);
        SDL_RenderFlush(Renderer);
        AddArea(Changed, ui.Bounds);
        DrawnUi = ui;
    }
    Repaint = false;
    Resend = false;
    if (!Changed.empty()) SDL_UpdateWindowSurfaceRects(FWindow, Changed.data(), static_cast<int>(Changed.size()));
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
