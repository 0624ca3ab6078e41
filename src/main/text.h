// Text, status line and screens (text.cpp).
#pragma once

#include <string>
#include <vector>

#include "brakkel.h"
#include "sdl_owners.h"

constexpr int STYLE_STATUS = 7;
constexpr int STYLE_TIP = 10;
constexpr int STYLE_BODY = 12;
constexpr int STYLE_HEADLINE = 18;
// The status line in a larger font, where the picture is shown small.
constexpr int STYLE_STATUS_LARGE = 14;
constexpr int WRAP_LIMIT = 453;

// What the platform shows around the picture. Whether on-screen touch
// controls are shown (the browser's page on a touch screen): the tips and the
// menus then name those controls rather than keys, and a tap on the picture
// passes a screen in the original flow too. Whether the picture is shown so
// small that the status line's own font would not be read (the page on a
// phone held upright): the status line is then drawn larger, on two lines.
bool touch_controls_shown();
bool picture_shown_small();

TTF_Font* style_font(int style);
void draw_text_line(int style, int x, int y, const char* text);
void draw_text(int style, int x, int y, const char* text);
// Writes the status line into buf (512 bytes in the game).
void format_status(char* buf, size_t size);
void draw_status();
// The sky and the panel of the screens between levels; draw_bg adds the
// status line.
void draw_panel();
void draw_bg();
// The data's tips.txt, or the one in `folder` (a pack's) when it has one,
// and their wording for touch controls, tips-touch.txt beside them: one
// line for each tip, in the same order (none when the counts differ).
void load_tips(const std::string& folder = "");
void draw_tip();
// The level's name under the rings found, in the player's flow.
void show_getready(const std::vector<std::string>& lines);
// The level's result and best under the headline, in the player's flow.
void show_levelover(const std::vector<std::string>& lines);
void show_gameover();
