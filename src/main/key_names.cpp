// The names of keys, SDL 1.2's own, written out here so that the settings
// file reads the same wherever the game runs.
#include "key_names.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "sdl_owners.h"

namespace {

// One row serves both directions: key_name searches by sym and key_code by name, and in each the
// first match wins. A sym or a name listed twice would therefore break the round trip through the
// settings file.
struct KeyName {
    SDLKey sym;
    const char* name;
};

// Space and Delete stand here because printable_key leaves them out. The brackets keep the
// keypad's digits apart from the main row: "[1]" is the keypad's key, "1" the other. "return" is
// the main key, "enter" the keypad's.
constexpr KeyName namedKeys[] = {
    {SDLK_BACKSPACE, "backspace"}, {SDLK_TAB, "tab"},          {SDLK_CLEAR, "clear"},
    {SDLK_RETURN, "return"},       {SDLK_PAUSE, "pause"},      {SDLK_ESCAPE, "escape"},
    {SDLK_SPACE, "space"},         {SDLK_DELETE, "delete"},    {SDLK_KP0, "[0]"},
    {SDLK_KP1, "[1]"},             {SDLK_KP2, "[2]"},          {SDLK_KP3, "[3]"},
    {SDLK_KP4, "[4]"},             {SDLK_KP5, "[5]"},          {SDLK_KP6, "[6]"},
    {SDLK_KP7, "[7]"},             {SDLK_KP8, "[8]"},          {SDLK_KP9, "[9]"},
    {SDLK_KP_PERIOD, "[.]"},       {SDLK_KP_DIVIDE, "[/]"},    {SDLK_KP_MULTIPLY, "[*]"},
    {SDLK_KP_MINUS, "[-]"},        {SDLK_KP_PLUS, "[+]"},      {SDLK_KP_ENTER, "enter"},
    {SDLK_KP_EQUALS, "equals"},    {SDLK_UP, "up"},            {SDLK_DOWN, "down"},
    {SDLK_RIGHT, "right"},         {SDLK_LEFT, "left"},        {SDLK_INSERT, "insert"},
    {SDLK_HOME, "home"},           {SDLK_END, "end"},          {SDLK_PAGEUP, "page up"},
    {SDLK_PAGEDOWN, "page down"},  {SDLK_F1, "f1"},            {SDLK_F2, "f2"},
    {SDLK_F3, "f3"},               {SDLK_F4, "f4"},            {SDLK_F5, "f5"},
    {SDLK_F6, "f6"},               {SDLK_F7, "f7"},            {SDLK_F8, "f8"},
    {SDLK_F9, "f9"},               {SDLK_F10, "f10"},          {SDLK_F11, "f11"},
    {SDLK_F12, "f12"},             {SDLK_NUMLOCK, "numlock"},  {SDLK_CAPSLOCK, "caps lock"},
    {SDLK_SCROLLOCK, "scroll lock"}, {SDLK_RSHIFT, "right shift"}, {SDLK_LSHIFT, "left shift"},
    {SDLK_RCTRL, "right ctrl"},    {SDLK_LCTRL, "left ctrl"},  {SDLK_RALT, "right alt"},
    {SDLK_LALT, "left alt"},       {SDLK_LSUPER, "left super"}, {SDLK_RSUPER, "right super"},
    {SDLK_MODE, "alt gr"},         {SDLK_MENU, "menu"},        {SDLK_PRINT, "print screen"},
};

// The printable keys SDL 1.2 has, named by their character.
bool printable_key(int sym) {
    // Capitals are refused because SDL 1.2 reports a letter key by its small letter whatever Shift
    // does, so "a" names a key and "A" none.
    return sym > ' ' && sym < 0x7f && !(sym >= 'A' && sym <= 'Z') && sym != '%' && sym != '{' && sym != '|' &&
           sym != '}' && sym != '~';
}

}  // namespace

std::string key_name(int sym) {
    // A printable key's code is its character: 97 gives "a". The test keeps sym below 0x7f, so the
    // cast loses nothing.
    if (printable_key(sym)) return std::string(1, static_cast<char>(sym));
    for (const KeyName& k : namedKeys)
        if (k.sym == sym) return k.name;
    return "";
}

int key_code(const std::string& name) {
    // The names in the table are all longer than one character, so a single character refused here
    // ends at -1.
    if (name.size() == 1 && printable_key(static_cast<unsigned char>(name[0])))
        return static_cast<unsigned char>(name[0]);
    for (const KeyName& k : namedKeys)
        if (name == k.name) return k.sym;
    // The match is exact, case included: "Space" finds nothing. key_table in input.cpp drops such
    // negative codes.
    return -1;
}

std::string shown_key_name(const std::string& name) {
    std::string shown = name;
    // At i == 0 the test stops before shown[i - 1] is read. The result is for display only: "a"
    // becomes "A", which key_code does not know.
    for (size_t i = 0; i < shown.size(); i++)
        if (i == 0 || shown[i - 1] == ' ')
            shown[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[i])));
    return shown;
}
