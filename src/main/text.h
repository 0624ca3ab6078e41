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
constexpr int WRAP_LIMIT = 453;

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
// The data's tips.txt, or the one in `folder` (a pack's) when it has one.
void load_tips(const std::string& folder = "");
void draw_tip();
// The level's name under the rings found, in the player's flow.
void show_getready(const std::vector<std::string>& lines);
// The level's result and best under the headline, in the player's flow.
void show_levelover(const std::vector<std::string>& lines);
void show_gameover();
