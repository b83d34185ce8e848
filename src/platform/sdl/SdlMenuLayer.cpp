#include "platform/sdl/SdlMenuLayer.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "assets/BuiltInFonts.h"
#include "platform/SystemFonts.h"
#include "platform/sdl/Rects.h"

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
    style.FramePadding = ImVec2(8.0f, (static_cast<float>(TSdlMenuLayer::MenuBarHeight) - fontPixels) * 0.5f);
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

// Frames alike in a row before the layer rests: a new ImGui window sizes itself in its first frame.
constexpr int AlikeBeforeRest = 3;

}  // namespace

TSdlMenuLayer::~TSdlMenuLayer() {
    if (!Started) return;
    SDL_DelEventWatch(&TSdlMenuLayer::CountEvent, this);
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void TSdlMenuLayer::Start(SDL_Window* window, SDL_Renderer* renderer) {
    Window = window;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the game keeps no settings file
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the pointer is ours: hidden in full screen
    ApplyDesktopStyle(UiFontPixels);
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
    SDL_AddEventWatch(&TSdlMenuLayer::CountEvent, this);
    Started = true;
}

int TSdlMenuLayer::CountEvent(void* layer, SDL_Event* event) {
#if SDL_VERSION_ATLEAST(2, 24, 0)
    if (event->type == SDL_POLLSENTINEL) return 0;  // SDL's own marker, queued with every poll
#else
    (void)event;
#endif
    static_cast<TSdlMenuLayer*>(layer)->Events.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void TSdlMenuLayer::ReloadFont() {
    if (!FontLoaded) LoadFont();
    Alike = 0;
    if (GlyphsWanted) {
        GlyphsWanted = false;
        ImGui_ImplSDLRenderer_DestroyFontsTexture();
        LoadFont();
        FontMemoryFreed = false;
    }
}

void TSdlMenuLayer::LoadFont() {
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

bool TSdlMenuLayer::MayRest(const std::optional<std::uint64_t>& look, int width, int height,
                            std::uint32_t events) const {
    return Built && look && look == BuiltLook && events == BuiltEvents && width == BuiltWidth &&
           height == BuiltHeight && Alike >= AlikeBeforeRest;
}

void TSdlMenuLayer::Build() {
    const std::optional<std::uint64_t> look = AtRest ? AtRest() : std::nullopt;
    int width = 0, height = 0;
    SDL_GetWindowSize(Window, &width, &height);
    // Read before building: an event queued meanwhile brings the next frame.
    const std::uint32_t events = Events.load(std::memory_order_relaxed);
    if (MayRest(look, width, height, events)) return;
    BuiltLook = look;
    BuiltEvents = events;
    BuiltWidth = width;
    BuiltHeight = height;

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
    if (SDL_GetMouseFocus() == Window) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        ImGui::GetIO().MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    }
    ImGui::NewFrame();
    if (DrawUi) DrawUi();
    ImGui::Render();
    Built = ImGui::GetDrawData();
    const TDrawn drawn = Measure(Built);
    Alike = drawn.Hash == Drawn.Hash ? Alike + 1 : 0;
    Drawn = drawn;
}

TUiLayer TSdlMenuLayer::Covered(int outputWidth, int outputHeight) const {
    TUiLayer layer;
    layer.Hash = Drawn.Hash;
    const float left = Drawn.Left, top = Drawn.Top, right = Drawn.Right, bottom = Drawn.Bottom;
    if (right <= left || bottom <= top) return layer;
    const SDL_Rect covered{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), 0, 0};
    const SDL_Rect bounds{covered.x, covered.y, static_cast<int>(std::ceil(right)) - covered.x,
                          static_cast<int>(std::ceil(bottom)) - covered.y};
    layer.Bounds = Intersection(bounds, {0, 0, outputWidth, outputHeight});
    return layer;
}

TSdlMenuLayer::TDrawn TSdlMenuLayer::Measure(const ImDrawData* data) {
    TDrawn drawn;
    std::uint64_t& hash = drawn.Hash;
    hash = 0xCBF29CE484222325ull;
    if (!data) return drawn;
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        Hash(hash, list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        Hash(hash, list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        float clipLeft = 1e9f, clipTop = 1e9f, clipRight = -1e9f, clipBottom = -1e9f;
        for (const ImDrawCmd& command : list->CmdBuffer) {
            if (command.ElemCount == 0) continue;
            Hash(hash, &command.ClipRect, sizeof command.ClipRect);
            Hash(hash, &command.TextureId, sizeof command.TextureId);
            Hash(hash, &command.ElemCount, sizeof command.ElemCount);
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
    drawn.Left = left;
    drawn.Top = top;
    drawn.Right = right;
    drawn.Bottom = bottom;
    return drawn;
}

void TSdlMenuLayer::Draw() {
    ImGui_ImplSDLRenderer_RenderDrawData(Built);
}

std::uint32_t TSdlMenuLayer::BarColour() const {
    const ImVec4 bar = ImGui::GetStyleColorVec4(ImGuiCol_MenuBarBg);
    const auto channel = [](float value) { return static_cast<Uint32>(value * 255.0f + 0.5f); };
    return channel(bar.x) << 16 | channel(bar.y) << 8 | channel(bar.z);
}

}  // namespace velkaron::sdl
