// What the menus do to the scene while they are shown: the scene's pause flag with the pausable
// sounds, the menu sound set's sounds, and the music and speech objects the scene names that
// keep playing (or hold) while a menu is up. Missing values and objects are skipped.
#pragma once

#include <cstdint>

// Sets or clears the scene's pause flag and pauses or resumes the pausable sounds.
void MenuPauseScene(bool pause);
// Sound index of the game data's menu sound set (none: nothing).
void MenuPlaySound(int index);
// Plays a sound of the menu sound set that lasts until it is faded (a looping sound): its
// sound ref, 0 when none plays.
uint32_t MenuPlayHeldSound(int index);
// Fades the sound out over that many seconds, frees it when it stops and clears the ref.
void MenuFadeOutSound(uint32_t& ref, float seconds);
// The opening sound: the set's current sound stopped, the sound played and unpaused, the
// current sound stopped again.
void MenuPlayOpenSound(int index);
// Sets or clears the pause flag of the scene's music and briefing sounds ("CreditsMusic",
// "TitleMusic", "TraningInfoAmbient", "PremissionAmbient", "MissionBriefing").
void MenuHoldMusic(bool hold);
// The music that plays on under a paused menu: its pause flags cleared, the title music made
// active and faded in.
void MenuUnPauseSpecificAudio();
// The credits' music at their opening: the playing title music kept (not freed when it stops),
// faded out over 3 s and its play position in seconds stored as the scene value
// "TitleMusic_PausedTime"; the credits music started from its beginning and faded in after 2 s.
void MenuStartCreditsMusic();
// At the credits' end: the credits music faded out over 3 s; the title music started again at the
// stored position (modulo its wave's length) and faded in over 3 s.
void MenuEndCreditsMusic();
// Destroys the sound object whose ref the scene value holds.
void MenuDestroySound(const char* value);
// Keeps the input actions from firing for that many seconds.
void MenuDisableInput(float seconds);
// Tests watch the menu sounds and input blocks asked for (null: none).
void MenuSetAudioObserver(void (*sound)(int index), void (*disable)(float seconds));
