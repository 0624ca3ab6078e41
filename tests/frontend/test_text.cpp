// Text styles, the word wrap, the status line, the tips and the screens.
#include <sys/stat.h>

#include <cstring>

#include "frontend_test_support.h"

namespace {

// Opens the four fonts that the styles draw with, each at its own size, before a test body runs.
// Most checks built on this fixture compare pictures: one is composed by simpler calls and kept
// with snapshot(), the screen is cleared, the function under test draws, and the two must match
// pixel for pixel. Both pictures come from the same font, so no expected value depends on how a
// particular font file looks.
class Text : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the body may take
        // the fonts as opened.
        if (test_font_path().empty()) GTEST_SKIP() << "no DejaVu font installed";
        prompt = open_test_font(9);
        headline = open_test_font(48);
        body = open_test_font(24);
        hint = open_test_font(18);
    }

    // Measures with the font of the style itself, so positions worked out from it follow the
    // installed font. Spaces at the end of the text count too, and the wrap tests rely on that to
    // place a line to the pixel.
    static int width_of(int style, const std::string& text) {
        int w = 0;
        int h = 0;
        TTF_SizeText(style_font(style), text.c_str(), &w, &h);
        return w;
    }

    // The height of "x" serves as the row step for the whole style, whatever the row's text is.
    static int line_height(int style) {
        int w = 0;
        int h = 0;
        TTF_SizeText(style_font(style), "x", &w, &h);
        return h;
    }
};

// ---------------------------------------------------------------------------
// One line
// ---------------------------------------------------------------------------

struct StyleCase {
    int style;
    // Points at the font variable, not at the font: the table is set up before SetUp has opened
    // anything, so the font may only be fetched while the test runs.
    const FontPtr* font;
    SDL_Color colour;
};

// Any other code draws like the status line.
const StyleCase styleCases[] = {
    {STYLE_STATUS, &prompt, {0, 0, 0, 0}},
    {STYLE_TIP, &hint, {192, 192, 255, 0}},
    {STYLE_BODY, &body, {0, 0, 0, 0}},
    {STYLE_HEADLINE, &headline, {208, 208, 208, 0}},
    {99, &prompt, {0, 0, 0, 0}},
    {0, &prompt, {0, 0, 0, 0}},
};

TEST_F(Text, StyleChoosesFontAndColour) {
    for (const StyleCase& c : styleCases) {
        fill_screen(255, 0, 0);
        // The expected picture is made with SDL_ttf directly, without draw_text_line, so a wrong
        // font or colour cannot appear on both sides.
        SurfacePtr line(TTF_RenderText_Shaded(c.font->get(), "Hello", c.colour, SDL_Color{0, 0, 0, 0}));
        // Shaded text is an 8-bit surface whose palette entry 0 is the background. Keying it out
        // leaves the red around the glyphs; without this the expected picture would hold a black
        // box.
        SDL_SetColorKey(line.get(), SDL_SRCCOLORKEY, 0);
        // The blit reads only x and y, and writes the clipped rectangle back into it, so each case
        // starts with a new one.
        SDL_Rect at = {30, 40, 0, 0};
        SDL_BlitSurface(line.get(), nullptr, screen, &at);
        const std::vector<Uint32> expected = snapshot();

        fill_screen(255, 0, 0);
        draw_text_line(c.style, 30, 40, "Hello");
        EXPECT_EQ(snapshot(), expected) << "style " << c.style;
    }
}

// Only the glyphs are drawn: the black of the shading box is see-through,
// and the glyph edges shade toward black.
TEST_F(Text, LineShowsGlyphsWithoutTheirBox) {
    // Red can't be mistaken for text here: the glyphs run from grey 208 down to black with equal
    // r, g and b. A pixel mixed from red and grey would have unequal parts and be counted in
    // other.
    fill_screen(255, 0, 0);
    draw_text_line(STYLE_HEADLINE, 30, 40, "Hello");
    const int w = width_of(STYLE_HEADLINE, "Hello");
    const int h = line_height(STYLE_HEADLINE);
    int red = 0, full = 0, shaded = 0, other = 0;
    for (int y = 40; y < 40 + h; y++) {
        for (int x = 30; x < 30 + w; x++) {
            Uint8 r, g, b;
            SDL_GetRGB(pixel_at(x, y), screen->format, &r, &g, &b);
            if (r == 255 && g == 0 && b == 0) red++;
            else if (r == 208 && g == 208 && b == 208) full++;
            else if (r == g && g == b && r < 208) shaded++;
            else other++;
        }
    }
    // Most of the box must still be background. If the box were painted, its black would count as
    // shaded and red would fall to 0.
    EXPECT_GT(red, w * h / 2);
    EXPECT_GT(full, 0);
    EXPECT_GT(shaded, 0);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(pixels_other_than(rgb(255, 0, 0), 0, 0, 480, 40), 0);
}

TEST_F(Text, NothingToDrawDrawsNothing) {
    fill_screen(255, 0, 0);
    draw_text_line(STYLE_TIP, 10, 10, "");
    draw_text(STYLE_TIP, 10, 10, "");
    // STYLE_TIP draws with hint, so from here the style has no font and both functions must cope
    // with that. The next SetUp opens it again.
    hint.reset();
    draw_text_line(STYLE_TIP, 10, 10, "Tip:");
    draw_text(STYLE_TIP, 10, 10, "no font, no text");
    EXPECT_EQ(pixels_other_than(rgb(255, 0, 0), 0, 0, 480, 272), 0);
}

// ---------------------------------------------------------------------------
// Word wrap: the lines that draw_text draws must be exactly those drawn one
// by one with draw_text_line.
// ---------------------------------------------------------------------------

struct Line {
    std::string text;
    int row;  // 0 for y, 1 for y + h, ...
};

class Wrap : public Text {
protected:
    // Compares pictures, not strings. A space missing at the end of a row would not show, but one
    // carried over to the start of the next row would shift that row's words and fail.
    void expect_lines(int x, const std::string& text, const std::vector<Line>& lines) {
        const int y = 60;
        const int h = line_height(STYLE_TIP);
        fill_screen(0, 0, 0);
        for (const Line& l : lines) draw_text_line(STYLE_TIP, x, y + l.row * h, l.text.c_str());
        const std::vector<Uint32> expected = snapshot();
        fill_screen(0, 0, 0);
        draw_text(STYLE_TIP, x, y, text.c_str());
        EXPECT_EQ(snapshot(), expected) << "'" << text << "' at x " << x;
    }
};

TEST_F(Wrap, TextThatFitsIsOneLineWithItsSpaces) {
    expect_lines(27, "two words  ", {{"two words  ", 0}});
    expect_lines(27, "   leading spaces", {{"   leading spaces", 0}});
}

// The last word stays on its line even where it overflows.
TEST_F(Wrap, LastWordIsNeverWrapped) {
    const std::string text = "alpha beta gamma";
    // Puts the end of the whole text exactly on WRAP_LIMIT, where a word that isn't the last would
    // be wrapped. The second call moves it 40 pixels beyond.
    const int x = WRAP_LIMIT - width_of(STYLE_TIP, text);
    // Checks the setup: the words before the last one must fit, or a break could come earlier and
    // the test would no longer be about "gamma".
    ASSERT_LT(x + width_of(STYLE_TIP, "alpha beta "), WRAP_LIMIT);
    expect_lines(x, text, {{text, 0}});
    expect_lines(x + 40, text, {{text, 0}});
}

// A line no longer fits once it reaches the limit exactly.
TEST_F(Wrap, BreakBeforeTheWordThatReachesTheLimit) {
    const std::string text = "alpha beta gamma delta";
    // The space after "gamma" counts: with it the row ends exactly on the limit, so "gamma" moves
    // down. One pixel further left it fits, and "delta", being last, stays on the row although it
    // overflows.
    const int x = WRAP_LIMIT - width_of(STYLE_TIP, "alpha beta gamma ");
    expect_lines(x, text, {{"alpha beta ", 0}, {"gamma delta", 1}});
    expect_lines(x - 1, text, {{text, 0}});
}

TEST_F(Wrap, LongTextTakesSeveralLinesEachStartingWithAWord) {
    const std::string text = "aaa aaa aaa aaa aaa";
    // Two words with their spaces just reach the limit, so a row holds one word, and five words
    // take four rows because the last joins the fourth. One pixel further left two words fit, and
    // the last again joins the row before it.
    const int x = WRAP_LIMIT - width_of(STYLE_TIP, "aaa aaa ");
    // The last word joins the line before it even there.
    expect_lines(x, text, {{"aaa ", 0}, {"aaa ", 1}, {"aaa ", 2}, {"aaa aaa", 3}});
    expect_lines(x - 1, text, {{"aaa aaa ", 0}, {"aaa aaa aaa", 1}});
}

// A word too wide for any line gets a line of its own and overflows; the
// text goes on below it, with no empty line.
TEST_F(Wrap, WordWiderThanALineGoesOnALineOfItsOwn) {
    // Here the first word alone already reaches the limit. The break then comes after it, since
    // one before it would leave row 0 empty. That is also why "next" gets a row of its own
    // although it is the last word.
    const int x = WRAP_LIMIT - width_of(STYLE_TIP, "wide ");
    expect_lines(x, "wide next", {{"wide ", 0}, {"next", 1}});
    expect_lines(x, "wide wider next", {{"wide ", 0}, {"wider ", 1}, {"next", 2}});
    expect_lines(10, std::string(60, 'W') + " a b", {{std::string(60, 'W') + " ", 0}, {"a b", 1}});
}

// ---------------------------------------------------------------------------
// Status line
// ---------------------------------------------------------------------------

struct StatusCase {
    int level, score, lives, health, ammo, coins, coinsTotal;
    std::array<int, 3> rings;
    const char* expected;
};

// Percentages are cut, not rounded: 19 of 39 is 48.7 and shows 48%. The score is padded to five
// digits but not shortened, and health is padded to three places. Lives of 0 or less give "game
// over" whatever the coins say. Otherwise half the coins are needed for "Find exit": 20 of 40 will
// do, while 19 of 39 will not, although 39 / 2 is 19 in whole numbers.
const StatusCase statusCases[] = {
    {3, 420, 5, 100, 2, 10, 40, {1, 1, 0},
     "Level 3  Score 00420 Lives 5 Health 100% Ammo 2 Coins 25% OO? collect coins "},
    {1, 0, 0, 100, 0, 0, 40, {0, 0, 0},
     "Level 1  Score 00000 Lives 0 Health 100% Ammo 0 Coins 0% ??? game over "},
    {2, 123456, 3, 5, 7, 20, 40, {0, 1, 1},
     "Level 2  Score 123456 Lives 3 Health   5% Ammo 7 Coins 50% ?OO Find exit   "},
    {4, 90, -1, 0, 0, 1, 3, {1, 1, 1},
     "Level 4  Score 00090 Lives -1 Health   0% Ammo 0 Coins 33% OOO game over "},
    // A level without coins: nothing is missing.
    {5, 0, 2, 100, 0, 0, 0, {0, 0, 0},
     "Level 5  Score 00000 Lives 2 Health 100% Ammo 0 Coins 100% ??? Find exit   "},
    {6, 0, 2, 100, 0, 19, 39, {0, 0, 0},
     "Level 6  Score 00000 Lives 2 Health 100% Ammo 0 Coins 48% ??? collect coins "},
};

TEST(StatusLine, FormatsTheCounters) {
    for (const StatusCase& c : statusCases) {
        game = Game{};
        game.level = c.level;
        game.score = c.score;
        game.lives = c.lives;
        game.player.health = c.health;
        game.ammo = c.ammo;
        game.coins = c.coins;
        game.coinsTotal = c.coinsTotal;
        game.rings = c.rings;
        char buf[512];
        format_status(buf, sizeof buf);
        EXPECT_STREQ(buf, c.expected);
    }
    // This test has no fixture to clean up after it, so it puts the global game back itself.
    game = Game{};
}

TEST_F(Text, StatusLineIsDrawnAtTheTopLeftInBlack) {
    game.level = 3;
    game.lives = 5;
    game.player.health = 100;
    fill_screen(SKY_R, SKY_G, SKY_B);
    draw_status();
    const std::vector<Uint32> drawn = snapshot();
    const int h = line_height(STYLE_STATUS);
    // The strips above, left of and below the line must stay sky. Nothing is asked of the part
    // right of x 447, where a long line may run.
    EXPECT_GT(pixels_other_than(sky(), 7, 7, 440, h), 100);
    EXPECT_EQ(pixels_other_than(sky(), 0, 0, 480, 7), 0);
    EXPECT_EQ(pixels_other_than(sky(), 0, 0, 7, 272), 0);
    EXPECT_EQ(pixels_other_than(sky(), 0, 7 + h, 480, 272 - 7 - h), 0);

    char buf[512];
    format_status(buf, sizeof buf);
    fill_screen(SKY_R, SKY_G, SKY_B);
    draw_text(STYLE_STATUS, 7, 7, buf);
    EXPECT_EQ(snapshot(), drawn);
}

// ---------------------------------------------------------------------------
// Panel and tips (no font needed: icons show as coloured blocks)
// ---------------------------------------------------------------------------

class Tips : public FrontendTest {};

// The pixels on both sides of the edges fix the panel at x 25 to 454 and y 25 to 246, that is 430
// x 222 pixels.
TEST_F(Tips, PanelOnTheSky) {
    draw_bg();
    const Uint32 panel = rgb(0, 127, 127);
    EXPECT_EQ(pixel_at(24, 24), sky());
    EXPECT_EQ(pixel_at(25, 25), panel);
    EXPECT_EQ(pixel_at(454, 246), panel);
    EXPECT_EQ(pixel_at(455, 246), sky());
    EXPECT_EQ(pixel_at(454, 247), sky());
    EXPECT_EQ(pixel_at(479, 271), sky());
}

// An empty line counts as a tip, and so does a last line without a newline. The 600 characters
// become two tips of 510 and 90, so five lines of text make six tips.
TEST_F(Tips, LinesAreCutAtTheirEndsAndLongLinesSplit) {
    TempDir dir;
    const std::string long_line(600, 'x');
    write_file("tips.txt", "first\nsecond\r\n\n" + long_line + "\nlast");
    load_tips();
    ASSERT_EQ(tipsCount, 6);
    EXPECT_EQ(tips[0], "first");
    EXPECT_EQ(tips[1], "second");
    EXPECT_EQ(tips[2], "");
    EXPECT_EQ(tips[3], std::string(510, 'x'));
    EXPECT_EQ(tips[4], std::string(90, 'x'));
    EXPECT_EQ(tips[5], "last");
}

TEST_F(Tips, AtMost64Tips) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 70; i++) text += "tip " + std::to_string(i) + "\n";
    write_file("tips.txt", text);
    load_tips();
    EXPECT_EQ(tipsCount, 64);
    EXPECT_EQ(tips[63], "tip 63");
}

// The touch wording comes from beside the tips, tip for tip, or not at all.
TEST_F(Tips, TouchWordingBesideTheTipsWithAsManyLines) {
    TempDir dir;
    write_file("tips.txt", "'? Arrows run.\nSpace jumps.\n");
    write_file("tips-touch.txt", "'? The pad runs.\nJump jumps.\n");
    load_tips();
    ASSERT_EQ(tipsCount, 2);
    ASSERT_EQ(touchTipsCount, 2);
    EXPECT_EQ(tips[1], "Space jumps.");
    EXPECT_EQ(touchTips[1], "Jump jumps.");

    write_file("tips-touch.txt", "'? The pad runs.\n");
    // Loading again must also clear the two touch tips of the first load, or the count would still
    // be 2.
    load_tips();
    EXPECT_EQ(tipsCount, 2);
    EXPECT_EQ(touchTipsCount, 0) << "a wording short of a tip is not used";

    // A pack's own tips without a touch wording of their own have none.
    write_file("tips-touch.txt", "'? The pad runs.\nJump jumps.\n");
    ASSERT_EQ(mkdir("pack", 0755), 0);
    write_file("pack/tips.txt", "One.\nTwo.\n");
    // The game's touch wording has two lines as well, so the number of lines alone would let it
    // pass. A count of 0 shows that it is not paired with the tips of another directory.
    load_tips("pack");
    EXPECT_EQ(tips[0], "One.");
    EXPECT_EQ(touchTipsCount, 0);
    write_file("pack/tips-touch.txt", "Uno.\nDos.\n");
    load_tips("pack");
    ASSERT_EQ(touchTipsCount, 2);
    EXPECT_EQ(touchTips[0], "Uno.");
    // A pack without tips has the game's, and their touch wording.
    ASSERT_EQ(mkdir("bare", 0755), 0);
    load_tips("bare");
    EXPECT_EQ(tips[0], "'? Arrows run.");
    ASSERT_EQ(touchTipsCount, 2);
    EXPECT_EQ(touchTips[0], "'? The pad runs.");
}

TEST_F(Tips, NoFileNoTips) {
    TempDir dir;
    load_tips();
    EXPECT_EQ(tipsCount, 0);
    // With no tips the cycle is a single screen, the heading alone, so activeTip must be 0 again
    // after each draw.
    for (int screenShown = 0; screenShown < 3; screenShown++) {
        draw_bg();
        draw_tip();
        EXPECT_EQ(activeTip, 0);
        EXPECT_EQ(pixels_other_than(rgb(0, 127, 127), 27, 185, 100, 40), 0);
    }
}

// With N tips the screens show tips 0 .. N-1, then one with the heading
// alone, then tip 0 again.
TEST_F(Tips, CycleOfNPlusOneScreens) {
    TempDir dir;
    write_file("tips.txt", "'+ Coins open the exit.\n'Y A pickup.\n'L An extra life.\n");
    load_tips();
    ASSERT_EQ(tipsCount, 3);
    const Uint32 shown[] = {rgb(255, 255, 255), rgb(255, 255, 0), rgb(0, 0, 255),
                            rgb(0, 127, 127), rgb(255, 255, 255)};
    // Read after the draw, so it names the next screen. The value 3 is one past the last tip and
    // stands for the heading alone, which shows the bare panel colour at the icon's place.
    const int nextTip[] = {1, 2, 3, 0, 1};
    for (int i = 0; i < 5; i++) {
        draw_bg();
        draw_tip();
        EXPECT_EQ(pixel_at(27, 185), shown[i]) << "screen " << i;
        EXPECT_EQ(activeTip, nextTip[i]) << "screen " << i;
    }
}

// A cell is 16 pixels, so the coin covers 16 x 64 from (27, 185) and the first free column is 27 +
// 16 = 43. The ring covers 48 x 48 and ends before 27 + 48 = 75. The second draw_tip shows the
// ring because the first one moved activeTip on.
TEST_F(Tips, IconHasTheSizeOfItsObject) {
    tips[0] = "'+ Coins open the exit.";
    tips[1] = "'O A ring.";
    tipsCount = 2;
    draw_bg();
    draw_tip();  // the coin: tile 15, 1 x 4 cells
    EXPECT_EQ(pixels_other_than(rgb(255, 255, 255), 27, 185, 16, 64), 0);
    EXPECT_EQ(pixel_at(43, 185), rgb(0, 127, 127));
    EXPECT_EQ(pixel_at(27, 249), sky());  // below the panel
    draw_bg();
    draw_tip();  // the ring: tile 256, 3 x 3 cells
    EXPECT_EQ(pixels_other_than(rgb(0, 0, 0), 27, 185, 48, 48), 0);
    EXPECT_EQ(pixel_at(75, 185), rgb(0, 127, 127));
}

// The icon's text starts 16 * cols further right and leaves out the
// apostrophe, the character and the separator.
TEST_F(Text, TipTextFollowsItsIcon) {
    struct Case {
        const char* tip;
        int tile, cols, rows, x;
        const char* text;
    };
    // The text starts at 27 + 16 * cols: 43 for the coin, 75 for the ring. An unknown character
    // still takes one cell, with tile -1, while a tip without an apostrophe stays at 27. The last
    // two tips end before their text would begin and must give an empty one.
    const Case cases[] = {
        {"'+ Coins open the exit.", 15, 1, 4, 43, "Coins open the exit."},
        {"'c No such object.", -1, 1, 1, 43, "No such object."},
        {"'O A ring.", 256, 3, 3, 75, "A ring."},
        {"Plain tip.", -1, 1, 1, 27, "Plain tip."},
        {"'+", 15, 1, 4, 43, ""},
        {"'", -1, 1, 1, 43, ""},
    };
    for (const Case& c : cases) {
        draw_bg();
        draw_text(STYLE_TIP, 27, 155, "Tip:");
        draw_tile_rect(c.tile, 27, 185, c.cols, c.rows);
        draw_text(STYLE_TIP, c.x, 185, c.text);
        const std::vector<Uint32> expected = snapshot();

        tips[0] = c.tip;
        tipsCount = 1;
        // draw_tip moves activeTip on, so without this the second case would show the heading
        // alone.
        activeTip = 0;
        draw_bg();
        draw_tip();
        EXPECT_EQ(snapshot(), expected) << c.tip;
    }
}

// ---------------------------------------------------------------------------
// Screens: composed, presented, and ended by a button
// ---------------------------------------------------------------------------

TEST_F(Text, ScreensShowHeadlineCountersAndTipThenWait) {
    struct Case {
        void (*show)();
        const char* headline;
        int y;
        bool counters;
    };
    // Lambdas without captures turn into plain function pointers, which lets the two screens that
    // take an argument share the table with show_gameover.
    const Case cases[] = {
        {[] { show_getready({}); }, "Get Ready...", 27, true},
        {[] { show_levelover({}); }, "Level Completed!", 57, false},
        {show_gameover, "Game Over", 57, false},
    };
    game.coins = 3;
    game.coinsTotal = 12;
    // Two of the three entries are set, which gives the "2 of 3 rings" below.
    game.rings = {1, 0, 1};
    game.lives = 2;
    tips[0] = "'+ Coins open the exit.";
    tipsCount = 1;
    for (const Case& c : cases) {
        activeTip = 0;
        draw_bg();
        draw_text(STYLE_HEADLINE, 57, c.y, c.headline);
        if (c.counters) {
            draw_text(STYLE_BODY, 57, 77, "3 of 12 coins collected.");
            draw_text(STYLE_BODY, 57, 107, "2 of 3 rings collected.");
        }
        draw_tip();
        const std::vector<Uint32> expected = snapshot();

        activeTip = 0;
        // Wipes the composed picture, so a screen that draws nothing cannot pass on what is left
        // of it.
        fill_screen(0, 0, 0);
        {
            // Has to exist before show() is called, because the screen waits for a button and this
            // thread can't send one meanwhile.
            LaterEvent press(key_event(SDL_KEYDOWN, SDLK_SPACE), EVENT_DELAY_MS);
            c.show();
        }
        EXPECT_EQ(snapshot(), expected) << c.headline;
        // With one tip the cycle has two screens, so a tip drawn twice would have brought
        // activeTip back to 0.
        EXPECT_EQ(activeTip, 1) << c.headline;
    }
}

}  // namespace
