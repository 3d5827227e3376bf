/*
 * Passes script text on to the ZOSD instance. The instance is looked up anew in each call, so no
 * pointer outlives a display, and text sent while there is none is dropped, not queued. The info
 * and warning natives come in pairs that differ only in the last argument.
 */
#include "game/natives/tk3gui.h"

#include "game/gui/hud/osd.h"


void Tk3Gui__Displayinfo(const char* text)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddInfo(text, 1);
}

void Tk3Gui__Displaypipinfo(const char* text)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddInfo(text, 0);
}

void Tk3Gui__Displaywarning(const char* text)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddWarning(text, true);
}

void Tk3Gui__Displaypipwarning(const char* text)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddWarning(text, false);
}

void Tk3Gui__Displayhint(const char* text)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddHint(text, true, false, ZOSD::kElementNone, true, nullptr);
}

void Tk3Gui__Displaysubtitle(const char* text)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->SetSubtitle(text, 0.0f);
}

void Tk3Gui__Displaysubtitletimed(const char* text, float seconds)
{
    // The time as given; the display takes the length rule for 0, less, or no number.
    if (ZOSD* osd = ZOSD::Instance())
        osd->SetSubtitle(text, seconds);
}
