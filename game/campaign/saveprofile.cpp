#include "game/campaign/saveprofile.h"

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

// The game keeps no statics yet.
void GameStaticNukes() {}
