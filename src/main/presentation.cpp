// The choice of the presentation: the player's environment first, then what
// the player asked, then the machine.
#include "presentation.h"

namespace {

// Mesa's renderers on the CPU, as their GL_RENDERER names them ("llvmpipe
// (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer" of swrast,
// lavapipe under zink).
constexpr const char* SOFTWARE_RENDERERS[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "lavapipe"};

// Each path's settings; on OpenGL the swap waits for the display's refresh.
// They are read as the video mode is set.
const std::vector<Hint> SOFTWARE_HINTS = {
    {"SDL12COMPAT_OPENGL_SCALING", "0"},
    {"SDL_RENDER_DRIVER", "software"},
    // Else SDL 2 would give the software renderer a window image that is
    // itself drawn through OpenGL.
    {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
};
const std::vector<Hint> OPENGL_HINTS = {
    {"SDL12COMPAT_OPENGL_SCALING", "1"},
    {"SDL_RENDER_DRIVER", "opengl"},
    {"SDL_RENDER_VSYNC", "1"},
    {"SDL12COMPAT_SYNC_TO_VBLANK", "1"},
};

const std::string* value_of(const PlayerEnvironment& env, const std::string& name) {
    for (const Hint& h : env)
        if (h.name == name) return &h.value;
    return nullptr;
}

// The machine's choice, with its reason.
PresentationPath machine_path(const MachineAnswers& m, std::string& why) {
    if (m.softwareForced) {
        why = "LIBGL_ALWAYS_SOFTWARE is set";
        return PresentationPath::software;
    }
    if (!m.renderNode) {
        why = "no graphics card (no /dev/dri render node)";
        return PresentationPath::software;
    }
    if (!m.contextMade) {
        why = "no OpenGL context could be made";
        return PresentationPath::software;
    }
    if (is_software_renderer(m.glRenderer)) {
        why = "OpenGL is " + m.glRenderer + ", on the CPU";
        return PresentationPath::software;
    }
    why = "OpenGL is " + m.glRenderer;
    return PresentationPath::opengl;
}

}  // namespace

const std::vector<std::string> PRESENTATION_VARIABLES = {
    "SDL12COMPAT_OPENGL_SCALING", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION",
    "SDL_RENDER_VSYNC",           "SDL12COMPAT_SYNC_TO_VBLANK",
};

bool is_software_renderer(const std::string& glRenderer) {
    for (const char* name : SOFTWARE_RENDERERS)
        if (glRenderer.find(name) != std::string::npos) return true;
    return false;
}

Presentation choose_presentation(save::Renderer asked, const PlayerEnvironment& players,
                                 const std::function<MachineAnswers()>& ask) {
    Presentation p;
    if (const std::string* driver = value_of(players, "SDL_RENDER_DRIVER")) {
        p.path = *driver == "software" ? PresentationPath::software : PresentationPath::opengl;
        p.why = "SDL_RENDER_DRIVER is " + *driver;
    } else if (asked == save::Renderer::software) {
        p.path = PresentationPath::software;
        p.why = "the software renderer was asked for";
    } else if (asked == save::Renderer::opengl) {
        p.path = PresentationPath::opengl;
        p.why = "OpenGL was asked for";
    } else {
        p.path = machine_path(ask(), p.why);
    }
    for (const Hint& h : p.path == PresentationPath::opengl ? OPENGL_HINTS : SOFTWARE_HINTS)
        if (!value_of(players, h.name)) p.hints.push_back(h);
    const std::string* vsync = value_of(players, "SDL_RENDER_VSYNC");
    p.syncedToDisplay = p.path == PresentationPath::opengl && (!vsync || *vsync != "0");
    return p;
}
