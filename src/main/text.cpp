// Text in four styles, the word wrap, the status line, the tips and the
// interstitial screens.
#include <cstdio>

#include "frontend.h"

namespace {

struct TextStyle {
    int code;
    const FontPtr* font;
    SDL_Color colour;
};

// The first row also stands for every unknown code.
const std::array<TextStyle, 5> textStyles = {{
    {STYLE_STATUS, &prompt, {0, 0, 0, 0}},
    {STYLE_STATUS_LARGE, &promptLarge, {0, 0, 0, 0}},
    {STYLE_TIP, &hint, {192, 192, 255, 0}},
    {STYLE_BODY, &body, {0, 0, 0, 0}},
    {STYLE_HEADLINE, &headline, {208, 208, 208, 0}},
}};

constexpr SDL_Color SHADE = {0, 0, 0, 0};

const TextStyle& text_style(int code) {
    for (const TextStyle& s : textStyles)
        if (s.code == code) return s;
    return textStyles[0];
}

constexpr int STATUS_X = 7;
constexpr int STATUS_Y = 7;
// The larger status line's two lines stay within the top two rows of cells.
constexpr int LARGE_STATUS_Y = 2;
constexpr int STATUS_BUFFER = 512;
constexpr int LINE_BUFFER = 256;

constexpr SDL_Rect PANEL = {25, 25, 430, 222};
constexpr int PANEL_R = 0;
constexpr int PANEL_G = 127;
constexpr int PANEL_B = 127;

constexpr int TIP_X = 27;
constexpr int TIP_HEADING_Y = 155;
constexpr int TIP_Y = 185;
constexpr int TILE = 16;

constexpr int TEXT_X = 57;
constexpr int RESULT_Y = 107;
constexpr int NAME_Y = 132;
constexpr int RESULT_LINE_H = 22;

// Level without coins: nothing is missing, so 100%.
int coin_percent() {
    if (game.coinsTotal == 0) return 100;
    return static_cast<int>(static_cast<long long>(game.coins) * 100 / game.coinsTotal);
}

const char* status_word() {
    if (game.lives <= 0) return "game over";
    if (2LL * game.coins < game.coinsTotal) return "collect coins";
    return "Find exit  ";
}

char ring_mark(int ring) { return game.rings[ring] ? 'O' : '?'; }

void present_and_wait() {
    SDL_Flip(screen);
    if (wait_button() && flow.quitsEverywhere) end_game();
}

}  // namespace

TTF_Font* style_font(int style) { return text_style(style).font->get(); }

void draw_text_line(int style, int x, int y, const char* text) {
    const TextStyle& s = text_style(style);
    if (!*s.font) return;
    const SurfacePtr line(TTF_RenderText_Shaded(s.font->get(), text, s.colour, SHADE));
    if (!line) return;
    SDL_SetColorKey(line.get(), SDL_SRCCOLORKEY, 0);
    SDL_Rect dst = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(line.get(), nullptr, screen, &dst);
}

// A line holds whole words with the spaces after them and breaks before the
// first word that takes it to the limit; the last word never moves down.
void draw_text(int style, int x, int y, const char* text) {
    TTF_Font* font = style_font(style);
    if (!font) return;
    std::string rest(text);
    std::string line;
    size_t b = 0;
    size_t p = 0;
    while (!rest.empty()) {
        int w = 0;
        int h = 0;
        // SDL_ttf measures the box around every glyph so far, so no part of
        // the rest is wider than the whole: when the whole fits, every word of
        // it does, and it is one line. Measured once instead of word by word
        // (the status line, every frame, has some fifteen words).
        if (p == 0 && TTF_SizeText(font, rest.c_str(), &w, &h) == 0 && x + w < WRAP_LIMIT) {
            draw_text_line(style, x, y, rest.c_str());
            return;
        }
        while (p < rest.size() && rest[p] != ' ') p++;
        while (p < rest.size() && rest[p] == ' ') p++;
        line.assign(rest, 0, p);
        w = h = 0;
        TTF_SizeText(font, line.c_str(), &w, &h);
        const bool atEnd = p == rest.size();
        if (x + w >= WRAP_LIMIT && !atEnd) {
            // A word too wide even for a line of its own goes there anyway and
            // overflows: no empty line, and the text always moves on.
            if (b == 0) b = p;
            line.assign(rest, 0, b);
            draw_text_line(style, x, y, line.c_str());
            y += h;
            rest.erase(0, b);
            b = p = 0;
        } else if (atEnd) {
            draw_text_line(style, x, y, rest.c_str());
            return;
        } else {
            b = p;
        }
    }
}

void format_status(char* buf, size_t size) {
    std::snprintf(buf, size, "Level %d  Score %05d Lives %d Health %3d%% Ammo %d Coins %d%% %c%c%c %s ",
                  game.level, game.score, game.lives, game.player.health, game.ammo, coin_percent(),
                  ring_mark(0), ring_mark(1), ring_mark(2), status_word());
}

void draw_status() {
    char buf[STATUS_BUFFER];
    format_status(buf, sizeof buf);
    if (promptLarge && picture_shown_small()) draw_text(STYLE_STATUS_LARGE, STATUS_X, LARGE_STATUS_Y, buf);
    else draw_text(STYLE_STATUS, STATUS_X, STATUS_Y, buf);
}

void draw_panel() {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, SKY_R, SKY_G, SKY_B));
    SDL_Rect panel = PANEL;
    SDL_FillRect(screen, &panel, SDL_MapRGB(screen->format, PANEL_R, PANEL_G, PANEL_B));
}

void draw_bg() {
    draw_panel();
    draw_status();
}

namespace {

int read_tips(const std::string& path, std::array<std::string, TIP_SLOTS>& into) {
    const std::string text = read_data_text(path.c_str(), TIP_SLOTS * READ_LIMIT);
    size_t pos = 0;
    int count = 0;
    while (count < TIP_SLOTS && next_data_line(text, pos, into[static_cast<size_t>(count)])) count++;
    return count;
}

}  // namespace

// The touch wording is the one beside the tips: a pack with tips of its own
// and no touch wording of its own has none, rather than the game's.
void load_tips(const std::string& folder) {
    const bool own = file_in(folder, "tips.txt");
    activeTip = 0;
    tipsCount = read_tips(text_file_in(folder, "tips.txt"), tips);
    touchTipsCount = read_tips(own ? folder + "/tips-touch.txt" : "tips-touch.txt", touchTips);
    if (touchTipsCount != tipsCount) touchTipsCount = 0;
}

// An apostrophe and a level character put that object's picture before the
// tip; the text then starts after a separating character.
void draw_tip() {
    draw_text(STYLE_TIP, TIP_X, TIP_HEADING_Y, "Tip:");
    if (activeTip < tipsCount) {
        const bool touch = activeTip < touchTipsCount && touch_controls_shown();
        const std::string& tip = touch ? touchTips[activeTip] : tips[activeTip];
        const char* text = tip.c_str();
        int x = TIP_X;
        if (tip[0] == '\'') {
            const int tile = ch_to_tile(static_cast<unsigned char>(tip[1]));
            const TileProp* p = tile_to_prop(tile);
            const int cols = p ? p->cols : 1;
            const int rows = p ? p->rows : 1;
            draw_tile_rect(tile, TIP_X, TIP_Y, cols, rows);
            x = TIP_X + TILE * cols;
            text = tip.size() >= 3 ? text + 3 : "";
        }
        draw_text(STYLE_TIP, x, TIP_Y, text);
    }
    activeTip++;
    if (activeTip > tipsCount) activeTip = 0;
}

void show_getready(const std::vector<std::string>& lines) {
    draw_bg();
    draw_text(STYLE_HEADLINE, TEXT_X, 27, "Get Ready...");
    int y = NAME_Y;
    for (const std::string& line : lines) {
        draw_text(STYLE_TIP, TEXT_X, y, line.c_str());
        y += RESULT_LINE_H;
    }
    char line[LINE_BUFFER];
    std::snprintf(line, sizeof line, "%d of %d coins collected.", game.coins, game.coinsTotal);
    draw_text(STYLE_BODY, TEXT_X, 77, line);
    std::snprintf(line, sizeof line, "%d of 3 rings collected.",
                  game.rings[0] + game.rings[1] + game.rings[2]);
    draw_text(STYLE_BODY, TEXT_X, 107, line);
    draw_tip();
    present_and_wait();
}

void show_levelover(const std::vector<std::string>& lines) {
    draw_bg();
    draw_text(STYLE_HEADLINE, TEXT_X, 57, "Level Completed!");
    int y = RESULT_Y;
    for (const std::string& line : lines) {
        draw_text(STYLE_TIP, TEXT_X, y, line.c_str());
        y += RESULT_LINE_H;
    }
    draw_tip();
    present_and_wait();
}

void show_gameover() {
    draw_bg();
    draw_text(STYLE_HEADLINE, TEXT_X, 57, "Game Over");
    draw_tip();
    present_and_wait();
}
