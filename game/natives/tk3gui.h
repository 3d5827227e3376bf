// Natives of the script class Tk3Gui: info lines, warnings, hints and subtitles on the game's
// on-screen display. Without a display they do nothing.
#pragma once

void Tk3Gui__Displayinfo(const char* text);
void Tk3Gui__Displaypipinfo(const char* text);
void Tk3Gui__Displaywarning(const char* text);
void Tk3Gui__Displaypipwarning(const char* text);
void Tk3Gui__Displayhint(const char* text);
// Shown for 2 s + 0.05 s per character of the shown text.
void Tk3Gui__Displaysubtitle(const char* text);
// Shown for the given seconds; 0 or less falls back to the length rule.
void Tk3Gui__Displaysubtitletimed(const char* text, float seconds);
