// The level editor on the game's window (the files of editor/).
#pragma once

#include <memory>
#include <string>

// The level editor on the game's window, its assets loaded: edits the
// level file until the author quits; the exit status. Share makes links to
// the page at `site`.
int run_editor(const std::string& path, const std::string& site);

// The editor's view without its loop, for the benchmarks: a level opened
// as the editor opens it, a click as the mouse makes it, a frame as the
// editor draws it.
struct EditorHarness;
struct EditorHarnessClose {
    void operator()(EditorHarness* harness) const;
};
using EditorHarnessPtr = std::unique_ptr<EditorHarness, EditorHarnessClose>;
EditorHarnessPtr open_editor_harness(const std::string& path);
// A left click (press and release) at the screen's pixel.
void harness_click(EditorHarness& harness, int x, int y);
void harness_choose(EditorHarness& harness, int ch);  // the object placed
void harness_draw(EditorHarness& harness);
int harness_undo_steps(const EditorHarness& harness);
