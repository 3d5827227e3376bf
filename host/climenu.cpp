// Opening a menu named on the command line once the game is ready.
#include "host/cli.h"

namespace {

bool s_bMenuDone = false;
int32_t s_lMenuWaitFrames = 0;

}  // namespace

void CliMenuReset()
{
    s_bMenuDone = false;
    s_lMenuWaitFrames = 0;
}

// The game's menus do not exist yet, so the game never becomes ready and no menu is opened.
void CliMenuFrame()
{
    if (s_bMenuDone || !CliOptions()->m_szMenu[0])
        return;
    (void)s_lMenuWaitFrames;
}
