// The menus' text input: typed text and the Return and Backspace keys, gathered from SDL's events
// and played each frame into the profile-name edit or the on-screen keyboard, and the swap
// between the keyboard and the gamepad variant of the name entry.
#pragma once

#include <SDL3/SDL_events.h>

#include <cstdint>

class IGUIElement;
class ZGUIEdit;
class ZGUIVirtualKeyboard;
class ZXMLGUISystem;

// The markers a text event holds for Backspace and Return; any other value is a code point.
constexpr uint32_t kMenuTextBackspace = 0x10000001u;
constexpr uint32_t kMenuTextEnter = 0x10000002u;
constexpr int kMenuTextMaxEvents = 64;

// The profile-name edit of the top window "EnterProfileNameMenu", or null; system takes the GUI
// system when found.
ZGUIEdit* ActiveProfileEdit(ZXMLGUISystem** system);
// The on-screen keyboard of the top name-entry window, or null.
ZGUIVirtualKeyboard* ActiveVirtualKeyboard(ZXMLGUISystem** system);
// The text events gathered since the last frame (tests read them).
int MenuTextInputQueued(uint32_t* out, int capacity);
// Forgets the queue and stops SDL's text input when the menus started it.
void MenuTextInputReset();
