#include "game/campaign/saveprofile.h"

#include "engine/animphys/shatter.h"
#include "engine/events/checkvisible.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/guiwindows.h"

bool g_bAddDefaultWeapons = true;

// The script engine, the scripts' shared import texts, the breakable glass and the visibility
// checker forget the ended run, in this order; then the GUI's 2-D display command and its list
// of text objects (their memory went with the run's scene).
void GameStaticNukes()
{
    ScriptEngine::NukeAndRestart();
    ZScriptC::ForgetImportTexts();
    ZShatter::NukeIt();
    ZCheckVisible::NukeIt();
    g_lShow2D = 1;
    ZCHAROBJ::StaticReset();
}
