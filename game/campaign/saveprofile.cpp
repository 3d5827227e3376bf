#include "game/campaign/saveprofile.h"

#include "game/gui/toolkit/guiwindows.h"

bool g_bAddDefaultWeapons = true;

// Profiles are not read yet: none is ever found.
int SaveProfileList(SKvnProfileSummary* /*summaries*/, int /*max*/)
{
    return 0;
}

// The save test, quick saves and profiles have no per-frame work yet.
bool SaveTestFrame()
{
    return false;
}

bool QuickSaveFrame()
{
    return false;
}

void SaveProfileFrame() {}

bool QuickSaveAllowed()
{
    return false;
}

void QuickSaveRequest(bool /*load*/) {}

// The GUI's 2-D display command is the only game static so far.
void GameStaticNukes()
{
    g_lShow2D = 1;
}
