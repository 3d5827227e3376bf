// The desktop layout patch: the rewrite of a menu file before the reader parses it, and the
// block actions and forced elements the reader asks for during that parse.
#include "game/gui/desktop/pcmenupatch.h"

#include "game/gui/desktop/pcmenupatchsteps.h"
#include "host/cli.h"
#include "host/input/sysinputsdl.h"
#include "host/pcdata/pcdata.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// Rewrites one menu file at a time and keeps the answers its reader needs while parsing the
// result. PortPcMenuRewrite clears the shared state, runs the edit steps and records one action
// per Platform block; PortPcMenuBlock then hands these out in file order, and the element calls
// track what is read inside skipped blocks. The state is global, so a second rewrite during a
// parse would destroy the first one's answers. PortPcMenuFinish ends the sequence.
int8_t s_alBlockAction[256];
int s_lBlockCount = 0;
int s_lBlock = 0;
int s_lForcedDepth = 0;

}  // namespace

SPcMenuConditions PortPcMenuConditions()
{
    SPcMenuConditions conditions{};
    const SSettingsSDL* settings = Settings();
    conditions.m_bPcMenus = PcDataActive() && settings && settings->m_lVersion == 0;
    conditions.m_bPcMouse = settings && settings->m_bPcMouse;
    bool pressStart = false;
    // Without command-line options pressStart stays false, and the setting alone decides.
    if (const SCliOptions* cli = CliOptions())
        pressStart = SDL_strcasecmp(cli->m_szMenu, "press_start") == 0 ||
                     SDL_strcasecmp(cli->m_szMenu, "PressStartMenu") == 0;
    conditions.m_bSkipIntros = settings && settings->m_bSkipIntros && !pressStart;
    conditions.m_bHasMouse = InputHasMouse();
    conditions.m_bHasKeyboard = InputHasKeyboard();
    return conditions;
}

char* PortPcMenuPrepare(char* text, int* length)
{
    return PortPcMenuRewrite(text, length, PortPcMenuConditions());
}

// Clears the state even for empty input, so a parse without a rewrite gets 0 for its blocks. The
// exit entry must precede AddQuitToLauncher, which searches for it.
char* PortPcMenuRewrite(char* text, int* length, const SPcMenuConditions& conditions)
{
    std::memset(s_alBlockAction, 0, sizeof(s_alBlockAction));
    s_lBlockCount = 0;
    s_lBlock = 0;
    s_lForcedDepth = 0;
    if (!text || !length || *length <= 0)
        return text;
    SPcMenuText work{text, *length, text};
    PortPcMenuPrepareEdits(work, conditions);
    PortPcMenuPrepareBlocks(work, conditions);
    PortPcMenuScanBlocks(work, conditions, s_alBlockAction, &s_lBlockCount);
    PortPcMenuExitEntry(work, conditions);
    AddQuitToLauncher(work);
    *length = work.m_lLength;
    return work.m_pText;
}

void PortPcMenuFinish(char* parsed, char* readerText)
{
    // A buffer made by the rewrite has to come from SDL's allocator to be released here.
    if (parsed && parsed != readerText)
        SDL_free(parsed);
    s_lForcedDepth = 0;
}

// Must be called exactly once per Platform start, as the position is the only link between block
// and action. From the 257th block on the answer is 0.
int8_t PortPcMenuBlock()
{
    if (s_lBlock >= 256)
        return 0;
    return s_alBlockAction[s_lBlock++];
}

bool PortPcMenuElementStart(const char* element, const char* name)
{
    // Counts nesting: a forced template sets 1, a child raises it to 2, the child's end returns it
    // to 1 and the template's own end to 0. Each start needs its matching end call.
    if (s_lForcedDepth > 0) {
        ++s_lForcedDepth;
        return true;
    }
    if (!element || !name)
        return false;
    bool forced = false;
    const SSettingsSDL* settings = Settings();
    if (settings && settings->m_bPcMouse && std::strcmp(element, "ButtonGraphicDefinition") == 0)
        forced = std::strcmp(name, "ButtonGraphicUpgrade") == 0;
    else
        forced = std::strcmp(element, "Template") == 0 &&
                 (std::strcmp(name, "ButtonConfigurationLegend") == 0 || std::strcmp(name, "ButtonDialog") == 0);
    if (forced)
        s_lForcedDepth = 1;
    return forced;
}

bool PortPcMenuElementEnd()
{
    if (s_lForcedDepth <= 0)
        return false;
    --s_lForcedDepth;
    return true;
}

const int8_t* PortPcMenuBlockActions(int* count)
{
    if (count)
        *count = s_lBlockCount;
    return s_alBlockAction;
}
