// What SDL 1.2 cannot tell or do: the desktop's usable area, the layouts of
// known pads, and the presentation's part (sdl2_bridge.h). On a desktop the
// SDL 1.2 library is sdl12-compat, which runs on SDL 2; these are asked of
// that SDL 2, found among the loaded libraries. Without it every answer is
// "unknown" and the callers fall back.
#include "sdl2_bridge.h"

#include <dlfcn.h>

#include <algorithm>

#include "frontend.h"

namespace {

// SDL 2's records and codes, as its stable ABI has them.
struct Sdl2Rect {
    int x, y, w, h;
};

enum BindType { BIND_NONE, BIND_BUTTON, BIND_AXIS, BIND_HAT };

// SDL 2 returns this record by value, so its size and layout must match the library's exactly.
// bindType says which member of the union holds the answer; the others must not be read.
struct Sdl2Bind {
    int bindType;
    union {
        int button;
        int axis;
        struct {
            int hat;
            int hatMask;
        } hat;
    } value;
};

// The numbers are passed to SDL 2 as they are; the gaps between them belong to buttons the layout
// does not use.
enum ControllerButton {
    BUTTON_SOUTH = 0,  // A
    BUTTON_EAST = 1,   // B
    BUTTON_WEST = 2,   // X
    BUTTON_NORTH = 3,  // Y
    BUTTON_BACK = 4,
    BUTTON_START = 6,
    BUTTON_DPAD_UP = 11,
    BUTTON_DPAD_DOWN = 12,
    BUTTON_DPAD_LEFT = 13,
    BUTTON_DPAD_RIGHT = 14,
};

constexpr int AXIS_LEFT_X = 0;
constexpr int AXIS_LEFT_Y = 1;

// Only the leading fields are declared. That is enough because the record is read through SDL 2's
// own pointer and never created or copied here.
struct Sdl2PixelFormat {
    Uint32 format;
    void* palette;
    Uint8 bitsPerPixel;
    Uint8 bytesPerPixel;
    Uint8 padding[2];
    Uint32 rmask, gmask, bmask, amask;
};

struct Sdl2Surface {
    Uint32 flags;
    Sdl2PixelFormat* format;
    int w, h;
    int pitch;
    void* pixels;
};

// SDL 2 fills this one in the caller's memory, so it must have the full size: a shorter record
// would let the library write past its end.
struct Sdl2RendererInfo {
    const char* name;
    Uint32 flags;
    Uint32 textureFormatCount;
    Uint32 textureFormats[16];
    int maxTextureW, maxTextureH;
};

struct Sdl2Version {
    Uint8 major, minor, patch;
};

struct Sdl2WindowInfo {
    Sdl2Version version;
    int subsystem;
    union {
        struct {
            void* display;
            unsigned long window;
        } x11;
        // Keeps the union at the size SDL 2 gives it, whichever window system fills it in.
        Uint8 dummy[64];
    } info;
};

constexpr int SYSWM_X11 = 2;
constexpr Uint32 WINDOW_OPENGL = 0x2;
constexpr Uint32 WINDOW_HIDDEN = 0x8;
constexpr unsigned GL_RENDERER_NAME = 0x1F01;
constexpr Uint32 RENDERER_PRESENTVSYNC = 0x4;
constexpr Uint32 RENDERER_TARGETTEXTURE = 0x8;
constexpr int TEXTUREACCESS_STREAMING = 1;
constexpr int TEXTUREACCESS_TARGET = 2;
constexpr int SCALE_NEAREST = 0;
constexpr int SCALE_LINEAR = 1;

// Only once sdl12-compat has loaded it: this never loads a library itself.
template <typename F>
F sdl2_function(const char* name) {
    // With RTLD_NOLOAD a library that is not loaded yet gives null, and so does this function;
    // callers test each pointer before use.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return nullptr;
    F f = reinterpret_cast<F>(dlsym(library, name));
    dlclose(library);  // sdl12-compat keeps its own reference
    return f;
}

// Looked up once: for the calls made every frame.
#define SDL2_CALL(name, type) static const auto name = sdl2_function<type>(#name)

// sdl12-compat's own SDL 2 window.
void* compat_window() {
    static const auto get = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    return get ? get() : nullptr;
}

void* compat_renderer() {
    // The static keeps the first answer, null included, so SDL 2 must already be loaded when a
    // function using SDL2_CALL is first run.
    SDL2_CALL(SDL_GetRenderer, void* (*)(void*));
    void* window = compat_window();
    return window && SDL_GetRenderer ? SDL_GetRenderer(window) : nullptr;
}

struct PadControl {
    int controllerButton;
    Binding binding;  // its code is filled from the pad's mapping
};

using C = Command;

// The zero that starts each binding is a placeholder, replaced by the pad's own button number in
// known_pad_layout. The four d-pad entries share the hold and let_go commands and are told apart
// by the number after them: 0 left, 1 up, 2 right, 3 down.
constexpr std::array<PadControl, 10> commonLayout = {{
    {BUTTON_SOUTH, {0, C::jump, C::release_jump, -1, C::pause}},
    {BUTTON_WEST, {0, C::special, C::none, -1, C::none}},
    {BUTTON_EAST, {0, C::bomb, C::none, -1, C::none}},
    {BUTTON_NORTH, {0, C::attack, C::none, -1, C::none}},
    {BUTTON_BACK, {0, C::restart, C::none, -1, C::quit}},
    {BUTTON_START, {0, C::pause, C::none, -1, C::pause}},
    {BUTTON_DPAD_LEFT, {0, C::hold, C::let_go, 0, C::hold}},
    {BUTTON_DPAD_UP, {0, C::hold, C::let_go, 1, C::hold}},
    {BUTTON_DPAD_RIGHT, {0, C::hold, C::let_go, 2, C::hold}},
    {BUTTON_DPAD_DOWN, {0, C::hold, C::let_go, 3, C::hold}},
}};

}  // namespace

bool usable_desktop_area(int& w, int& h) {
    const auto usableBounds = sdl2_function<int (*)(int, Sdl2Rect*)>("SDL_GetDisplayUsableBounds");
    Sdl2Rect area{};
    // Display 0 is the one asked about. On failure w and h keep the caller's values, as they are
    // set only after every test has passed.
    if (!usableBounds || usableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return false;
    w = area.w;
    h = area.h;
    return true;
}

// A d-pad that the mapping gives as a hat needs no binding: every hat moves
// the hero.
bool known_pad_layout(int index, PadLayout& layout) {
    const auto isController = sdl2_function<int (*)(int)>("SDL_IsGameController");
    const auto open = sdl2_function<void* (*)(int)>("SDL_GameControllerOpen");
    const auto close = sdl2_function<void (*)(void*)>("SDL_GameControllerClose");
    const auto buttonBind = sdl2_function<Sdl2Bind (*)(void*, int)>("SDL_GameControllerGetBindForButton");
    const auto axisBind = sdl2_function<Sdl2Bind (*)(void*, int)>("SDL_GameControllerGetBindForAxis");
    // All five functions are needed, so they are tested before the pad is opened; from there on,
    // the one way out after a successful open passes through close.
    if (!isController || !open || !close || !buttonBind || !axisBind || !isController(index)) return false;
    void* controller = open(index);
    if (!controller) return false;
    // Reset only once the pad is open, so that a false answer leaves the caller's layout as it
    // was.
    layout = PadLayout{};
    for (const PadControl& control : commonLayout) {
        const Sdl2Bind bind = buttonBind(controller, control.controllerButton);
        // A control that the mapping puts on an axis or a hat, or leaves out, has no button number
        // to bind and is skipped.
        if (bind.bindType != BIND_BUTTON) continue;
        Binding b = control.binding;
        b.code = bind.value.button;
        layout.buttons.push_back(b);
    }
    const Sdl2Bind x = axisBind(controller, AXIS_LEFT_X);
    const Sdl2Bind y = axisBind(controller, AXIS_LEFT_Y);
    // The stick is taken with both axes or not at all; otherwise the two fields keep the defaults
    // of PadLayout.
    if (x.bindType == BIND_AXIS && y.bindType == BIND_AXIS) {
        layout.stickX = x.value.axis;
        layout.stickY = y.value.axis;
    }
    close(controller);
    return true;
}

bool probe_opengl_renderer(std::string& renderer) {
    const auto createWindow = sdl2_function<void* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
    const auto destroyWindow = sdl2_function<void (*)(void*)>("SDL_DestroyWindow");
    const auto createContext = sdl2_function<void* (*)(void*)>("SDL_GL_CreateContext");
    const auto deleteContext = sdl2_function<void (*)(void*)>("SDL_GL_DeleteContext");
    const auto procAddress = sdl2_function<void* (*)(const char*)>("SDL_GL_GetProcAddress");
    if (!createWindow || !destroyWindow || !createContext || !deleteContext || !procAddress) return false;
    // An OpenGL context needs a window, so a hidden one of a single pixel is made for the question
    // and destroyed before returning.
    void* window = createWindow("", 0, 0, 1, 1, WINDOW_OPENGL | WINDOW_HIDDEN);
    if (!window) return false;
    bool made = false;
    if (void* context = createContext(window)) {
        // glGetString answers only for a current context; SDL_GL_CreateContext has just made this
        // one current.
        const auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(procAddress("glGetString"));
        const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
        made = name != nullptr;
        // Copied before the context is deleted, since the string belongs to OpenGL.
        if (made) renderer = reinterpret_cast<const char*>(name);
        deleteContext(context);
    }
    destroyWindow(window);
    return made;
}

// Hands out SDL 2's own window pixels without copying them. The memory stays SDL 2's and a resize
// of the window invalidates it, so the image should be asked for anew rather than kept.
bool window_image(const SDL_Surface* like, WindowImage& image) {
    SDL2_CALL(SDL_GetWindowSurface, Sdl2Surface* (*)(void*));
    void* window = compat_window();
    Sdl2Surface* s = window && SDL_GetWindowSurface ? SDL_GetWindowSurface(window) : nullptr;
    if (!s || !s->pixels || !s->format || s->format->bytesPerPixel != 4 || like->format->BytesPerPixel != 4) return false;
    const SDL_PixelFormat* f = like->format;
    // With four bytes a pixel and equal colour masks on both sides, pixels can be written to the
    // window without conversion.
    if (s->format->rmask != f->Rmask || s->format->gmask != f->Gmask || s->format->bmask != f->Bmask) return false;
    image = {static_cast<unsigned char*>(s->pixels), s->pitch, s->w, s->h};
    return true;
}

namespace {

// The texture the renderer draws into while the game magnifies, kept with
// its renderer: a renderer made anew has taken it with the old one.
struct Aside {
    void* renderer = nullptr;
    void* texture = nullptr;
};
Aside aside;

}  // namespace

// While on, what the renderer draws lands in a texture of one pixel instead of the window; off
// points it back at the window.
bool draw_renderer_aside(bool on) {
    SDL2_CALL(SDL_CreateTexture, void* (*)(void*, Uint32, int, int, int));
    SDL2_CALL(SDL_SetRenderTarget, int (*)(void*, void*));
    SDL2_CALL(SDL_GetRenderTarget, void* (*)(void*));
    constexpr Uint32 PIXELFORMAT_RGB888 = 0x16161804;
    void* renderer = compat_renderer();
    if (!renderer || !SDL_CreateTexture || !SDL_SetRenderTarget || !SDL_GetRenderTarget) return false;
    // A renderer that already draws to the window counts as success, so switching off twice does
    // no harm.
    if (!on) return SDL_GetRenderTarget(renderer) == nullptr || SDL_SetRenderTarget(renderer, nullptr) == 0;
    // The texture is made once for each new renderer. A failed creation is remembered as well: the
    // null texture makes later calls return false without trying again.
    if (aside.renderer != renderer)
        aside = {renderer, SDL_CreateTexture(renderer, PIXELFORMAT_RGB888, TEXTUREACCESS_TARGET, 1, 1)};
    return aside.texture && SDL_SetRenderTarget(renderer, aside.texture) == 0;
}

void set_whole_factor_scaling(bool whole) {
    SDL2_CALL(SDL_RenderSetIntegerScale, int (*)(void*, int));
    if (void* renderer = compat_renderer(); renderer && SDL_RenderSetIntegerScale)
        SDL_RenderSetIntegerScale(renderer, whole ? 1 : 0);
}

// Goes by the flags the renderer reports for itself, not by the hint that asked for the wait;
// without a renderer the answer is false.
bool renderer_waits_for_display() {
    SDL2_CALL(SDL_GetRendererInfo, int (*)(void*, Sdl2RendererInfo*));
    Sdl2RendererInfo info{};
    void* renderer = compat_renderer();
    return renderer && SDL_GetRendererInfo && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & RENDERER_PRESENTVSYNC);
}

namespace {

// The two textures of the sharp scaling, made anew when the renderer or the
// whole factor changes.
struct SharpTextures {
    void* renderer = nullptr;
    void* screen = nullptr;     // the game's screen, as it is
    void* magnified = nullptr;  // the screen by the whole factor
    // Zero never equals a computed factor, which is at least 1, so the first call makes the
    // textures.
    int factor = 0;
};
SharpTextures sharp;

}  // namespace

// Scales in two steps: the screen is magnified by a whole factor with hard pixel edges, then that
// picture is stretched smoothly to the size shown. The smoothing thus touches only the borders
// between the enlarged pixels. A false return comes before anything is drawn or presented, so the
// caller can still show the frame another way.
bool present_sharp_bilinear(SDL_Surface* screen) {
    SDL2_CALL(SDL_GetRendererInfo, int (*)(void*, Sdl2RendererInfo*));
    SDL2_CALL(SDL_GetRendererOutputSize, int (*)(void*, int*, int*));
    SDL2_CALL(SDL_MasksToPixelFormatEnum, Uint32 (*)(int, Uint32, Uint32, Uint32, Uint32));
    SDL2_CALL(SDL_CreateTexture, void* (*)(void*, Uint32, int, int, int));
    SDL2_CALL(SDL_DestroyTexture, void (*)(void*));
    SDL2_CALL(SDL_SetTextureScaleMode, int (*)(void*, int));
    SDL2_CALL(SDL_UpdateTexture, int (*)(void*, const Sdl2Rect*, const void*, int));
    SDL2_CALL(SDL_SetRenderTarget, int (*)(void*, void*));
    SDL2_CALL(SDL_RenderCopy, int (*)(void*, void*, const Sdl2Rect*, const Sdl2Rect*));
    SDL2_CALL(SDL_GetRenderDrawColor, int (*)(void*, Uint8*, Uint8*, Uint8*, Uint8*));
    SDL2_CALL(SDL_SetRenderDrawColor, int (*)(void*, Uint8, Uint8, Uint8, Uint8));
    SDL2_CALL(SDL_RenderClear, int (*)(void*));
    SDL2_CALL(SDL_RenderPresent, void (*)(void*));
    void* renderer = compat_renderer();
    Sdl2RendererInfo info{};
    int w = 0;
    int h = 0;
    if (!renderer || !SDL_GetRendererInfo || !SDL_GetRendererOutputSize || !SDL_MasksToPixelFormatEnum ||
        !SDL_CreateTexture || !SDL_DestroyTexture || !SDL_SetTextureScaleMode || !SDL_UpdateTexture ||
        !SDL_SetRenderTarget || !SDL_RenderCopy || !SDL_GetRenderDrawColor || !SDL_SetRenderDrawColor ||
        !SDL_RenderClear || !SDL_RenderPresent || SDL_GetRendererInfo(renderer, &info) != 0 ||
        !(info.flags & RENDERER_TARGETTEXTURE) || SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
        return false;
    // The largest whole factor that fits both ways: a 480 x 272 screen on a 1920 x 1080 output
    // gives min(4, 3) = 3, so the magnified texture is 1440 x 816. An output smaller than the
    // screen would give 0, and the lower bound of 1 keeps the texture from having no size.
    const int factor = std::max(1, std::min(w / screen->w, h / screen->h));
    if (sharp.renderer != renderer || sharp.factor != factor) {
        // A renderer made anew has taken its textures with the old one.
        if (sharp.renderer == renderer) {
            if (sharp.screen) SDL_DestroyTexture(sharp.screen);
            if (sharp.magnified) SDL_DestroyTexture(sharp.magnified);
        }
        const SDL_PixelFormat* f = screen->format;
        // The alpha mask is 0, so the format has no alpha and the screen's pixels can be uploaded
        // as they are.
        const Uint32 format = SDL_MasksToPixelFormatEnum(f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
        sharp = {renderer, SDL_CreateTexture(renderer, format, TEXTUREACCESS_STREAMING, screen->w, screen->h),
                 SDL_CreateTexture(renderer, format, TEXTUREACCESS_TARGET, screen->w * factor, screen->h * factor),
                 factor};
        // The renderer and factor are already stored, so after a failure later calls skip the
        // creation and stop at the next test, until one of the two changes.
        if (!sharp.screen || !sharp.magnified) return false;
        SDL_SetTextureScaleMode(sharp.screen, SCALE_NEAREST);
        SDL_SetTextureScaleMode(sharp.magnified, SCALE_LINEAR);
    }
    if (!sharp.screen || !sharp.magnified) return false;
    Uint8 r, g, b, a;
    // The renderer is sdl12-compat's, so its draw colour is saved here and put back once the
    // clearing is done.
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_UpdateTexture(sharp.screen, nullptr, screen->pixels, screen->pitch);
    SDL_SetRenderTarget(renderer, sharp.magnified);
    // Fills the whole magnified texture, each pixel of the screen becoming a block of factor x
    // factor equal ones.
    SDL_RenderCopy(renderer, sharp.screen, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // Must follow the return to the window as target, else it would wipe the magnified picture. It
    // blackens the bars around the picture too.
    SDL_RenderClear(renderer);
    // Into the logical size sdl12-compat gave the renderer: the largest
    // that fits with the aspect kept, centred.
    SDL_RenderCopy(renderer, sharp.magnified, nullptr, nullptr);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_RenderPresent(renderer);
    return true;
}

// Gives the file descriptor of the window's X11 connection, or -1 under another window system or
// when a lookup fails. The descriptor stays Xlib's: a caller may wait on it but must not close it.
int display_connection() {
    SDL2_CALL(SDL_GetVersion, void (*)(Sdl2Version*));
    SDL2_CALL(SDL_GetWindowWMInfo, int (*)(void*, Sdl2WindowInfo*));
    void* window = compat_window();
    if (!window || !SDL_GetVersion || !SDL_GetWindowWMInfo) return -1;
    Sdl2WindowInfo info{};
    // SDL 2 reads the version from the record to know which layout the caller expects, so it has
    // to be filled in before the query.
    SDL_GetVersion(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SYSWM_X11 || !info.info.x11.display) return -1;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return -1;
    const auto connection = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XConnectionNumber"));
    const int fd = connection ? connection(info.info.x11.display) : -1;
    // Drops only the reference taken by dlopen above; the library was loaded before and stays so.
    dlclose(xlib);
    return fd;
}
