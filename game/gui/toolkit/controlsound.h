// The menu sound set of the controls: the game data's audio interface of the on-screen display.
#pragma once

// Plays sound index of the menu set, when there is one; with allowNext the set's wait after a
// sound ends at once, so its next sound may play.
void ControlMenuSound(int index, bool allowNext);
// Whether the scene's global value "bNoButtonSound" is true; and setting it.
bool ControlButtonSoundOff();
void ControlSetButtonSoundOff(bool off);
// Tests watch the sounds asked for (null: none).
void ControlSetSoundObserver(void (*observer)(int index));
