// Recording and playing demos in the game (demo_io.cpp).
#pragma once

#include <string>

#include "demo.h"

// Demos (demo_io.cpp): a session recorded with --record, or played back with
// --play in place of the player's inputs and the clock's ticks.
// Both say why on standard error when they return false: the demo's file
// cannot be made, or the file played is not a demo or lacks its level file.
bool start_recording(const std::string& path);
bool start_playing(const std::string& path, const std::string& chosenLevelFile);
int demo_start_level(int level);  // the level a played demo starts at
bool demo_playing();
void record_input(const DemoEvent& event);
void record_frame(int ticks);
const DemoFrame* next_demo_frame();  // nullptr when the demo is over
// Writes the recording, and prints the state the session ended in; false
// (and why, on standard error) when the recording could not be saved.
bool finish_demo();
