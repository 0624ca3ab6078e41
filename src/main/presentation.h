// How the picture reaches the display on a desktop, chosen once at start-up
// (presentation.cpp): through OpenGL when a graphics card does it, else
// through SDL 2's software renderer. No SDL here: the machine's answers and
// the player's environment come in as values, so that the choice can be
// followed on any of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "save.h"

enum class PresentationPath { software, opengl };

// What the machine says about its OpenGL, asked only when the choice is the
// machine's.
struct MachineAnswers {
    bool softwareForced = false;  // LIBGL_ALWAYS_SOFTWARE is set
    bool renderNode = false;      // a /dev/dri render node is there
    bool contextMade = false;     // a hidden window got an OpenGL context
    std::string glRenderer;       // its GL_RENDERER
};

struct Hint {
    std::string name;
    std::string value;
};

struct Presentation {
    PresentationPath path = PresentationPath::software;
    // The flip waits for the display's refresh, and the main loop's pace
    // follows it.
    bool syncedToDisplay = false;
    // The settings of sdl12-compat and SDL 2 the game makes, those of the
    // player's environment left out: they win.
    std::vector<Hint> hints;
    std::string why;  // one line for standard error
};

// The variables the choice is made of, as SDL 2 and sdl12-compat name them.
extern const std::vector<std::string> PRESENTATION_VARIABLES;

// Whether an OpenGL renderer's name is one of Mesa's renderers on the CPU.
bool is_software_renderer(const std::string& glRenderer);

// The presentation for what the player asked (the settings or
// --renderer), the player's own settings of the variables (name to value),
// and the machine, which `ask` answers only when the choice is its own.
using PlayerEnvironment = std::vector<Hint>;
Presentation choose_presentation(save::Renderer asked, const PlayerEnvironment& players,
                                 const std::function<MachineAnswers()>& ask);
