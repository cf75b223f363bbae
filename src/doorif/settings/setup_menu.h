#pragma once
// The sysop's setup menu, opened when HGEARS runs without parameters: a main
// menu and a form with every setting. Changes stay in memory until the main
// menu's Q, which always saves.

#include <cstdint>
#include <optional>
#include <string>

namespace hgears {

struct Run;

// The main menu loop. Never returns: Q saves the settings and ends the run
// with exit code 0. In a terminal window smaller than 80x25 a notice stands in
// place of the menu until the window is made larger; Q or Esc there ends the
// run with exit code 0, saving the settings only when they were changed.
[[noreturn]] void RunSetupMenu(Run& run);
// The settings form and its field editor; returns when the sysop presses Q
// (nothing is saved then).
void EditSettings(Run& run);
// Draws the form, rows 9 to 20, with the current values.
void ShowSettings(Run& run);
// Reads the new value of a field at row 23; the reply as typed (possibly empty).
std::string PromptNewValue(Run& run);
// Whether a screen of the menu acts on a key's one-byte code.
using MenuActsOn = bool (*)(std::uint8_t code);
// Waits for one key or mouse code and returns its one-byte code: ordinary keys
// as they are, extended keys mapped above 127, other extended keys skipped.
// While the small-window notice stands, every key but Q and Esc is skipped.
// Given `actsOn`, so is every code it refuses, without a return to the
// screen that waits: a paste of any size into the menu is read and dropped
// at the speed of reading.
std::uint8_t ReadMenuKey(Run& run, MenuActsOn actsOn = nullptr);

// The one-byte menu code of an extended key's scan code, or nullopt for a key
// the menu skips.
std::optional<std::uint8_t> MenuCodeOfScanCode(std::uint8_t scanCode);

}  // namespace hgears
