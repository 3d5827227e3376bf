// The PC tuning test's window-climb scenarios: the scene's climb-through-window guides set up
// with pc_tuning off and on, and the player put in front of one to watch the climb.
#include "host/launcher/selftests/pctuningtest.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

using ZGuide = ZTK3TeskerMovementGuide;

// Serves two scenarios that both search the scene through SelfTestWalkScene, with visitors that
// get their state through the context pointer. RunWindow visits the guides in one pass, recomputes
// the points of the first few under both settings and restores the setting. RunClimb picks one
// guide at frame 100, places the player and then watches until frame 400. s_PcTuningClimb carries
// the guide and the last logged values from frame to frame.
struct SPcTuningClimb {
    ZGuide* m_pGuide;
    unsigned m_lMovement;
    int m_iAttachers;
};

SPcTuningClimb s_PcTuningClimb;

constexpr int kPcTuningWindowsLogged = 4;

bool PcTuningIsWindow(ZGEOM* geom)
{
    // The type test comes first, so the cast and the read of m_eGuideType happen only on a real
    // guide.
    return geom->IsA<ZGuide>() && static_cast<ZGuide*>(geom)->m_eGuideType == ZGuide::eWindow;
}

struct SPcTuningWindows {
    unsigned m_lCount;
};

// Leaves pc_tuning at the given value; PcTuningWindow restores it after both calls.
void PcTuningLogPoints(ZGuide* guide, bool on)
{
    PcTuningSet(on);
    // Has to follow the switch, since the points are to be computed under that setting. The
    // pointers below refer to the guide's own arrays, which the next call fills again, so they are
    // logged at once.
    guide->InitializeClimbWindowGuide();
    const float* a = guide->m_vCenterPos;
    const float* b = guide->m_vSecondPos;
    SDL_Log("pctuning test: window %s %s: A (%.1f %.1f %.1f) B (%.1f %.1f %.1f)", SelfTestName(guide),
            on ? "pc_tuning=1" : "pc_tuning=0", double(a[0]), double(a[1]), double(a[2]), double(b[0]), double(b[1]),
            double(b[2]));
}

bool PcTuningWindow(ZGEOM* geom, void* context)
{
    if (!PcTuningIsWindow(geom))
        return true;
    auto* windows = static_cast<SPcTuningWindows*>(context);
    // The count rises before the early return, so the fifth window is no longer logged but still
    // enters the total that RunWindow reports.
    if (windows->m_lCount++ >= unsigned(kPcTuningWindowsLogged))
        return true;
    auto* guide = static_cast<ZGuide*>(geom);
    float m[9], p[3], size[3];
    guide->GetRootTM(m, p);
    guide->m_pBaseGeom->GetSize(size);
    SDL_Log("pctuning test: window %s at (%.1f %.1f %.1f), size (%.1f %.1f %.1f)", SelfTestName(guide), double(p[0]),
            double(p[1]), double(p[2]), double(size[0]), double(size[1]), double(size[2]));
    const bool before = Settings()->m_bPcTuning;
    PcTuningLogPoints(guide, false);
    PcTuningLogPoints(guide, true);
    PcTuningSet(before);
    // Restoring the setting alone would leave the guide with the points computed for pc_tuning=1,
    // so they are computed once more under the restored value.
    guide->InitializeClimbWindowGuide();
    return true;
}

struct SPcTuningPick {
    int m_iSkip;
    ZGuide* m_pGuide;
};

bool PcTuningPickWindow(ZGEOM* geom, void* context)
{
    if (!PcTuningIsWindow(geom))
        return true;
    auto* pick = static_cast<SPcTuningPick*>(context);
    // With a skip of 2 the first two windows lower it to 0 and the third is taken. A negative skip
    // acts like 0, and one beyond the last window leaves m_pGuide null.
    if (pick->m_iSkip-- > 0)
        return true;
    pick->m_pGuide = static_cast<ZGuide*>(geom);
    // False ends the walk, so later windows cannot replace the pick.
    return false;
}

// The player put `distance` in front of the guide, below its reference point by twice its
// height and the window's drop.
void PcTuningPlaceBeforeWindow(ZTesker3* player, ZGuide* guide)
{
    const char* name = SelfTestName(guide);
    const char* window = SDL_strstr(name, "Window_");
    // "Window_" has seven characters, so the number is read right behind it: a name with
    // "Window_150" gives a drop of 150, a name without that text the default of 100.
    const float drop = window ? float(SDL_atoi(window + 7)) : 100.0f;
    const char* distanceText = SDL_getenv("KELVANE_PCTUNING_CLIMB_DISTANCE");
    const float distance = distanceText ? float(SDL_atof(distanceText)) : 90.0f;
    // The guide's direction is its matrix's look row (rows z, y, x).
    const float* direction = guide->m_mGuide;
    float size[3];
    guide->m_pBaseGeom->GetSize(size);
    float at[3];
    // Steps back against the guide's direction: with direction (0, 0, 1), distance 90 and a guide
    // at z 500 the player lands at z 410. The y value is replaced below.
    for (int k = 0; k < 3; ++k)
        at[k] = guide->m_vGuidePos[k] - distance * direction[k];
    // A guide at y 300 with a height of 50 and a drop of 100 gives 300 - 100 - 100 = 100.
    at[1] = guide->m_vGuidePos[1] - 2.0f * size[1] - drop;
    // The variable is an absolute height that replaces the computed one, not an offset to it.
    if (const char* y = SDL_getenv("KELVANE_PCTUNING_CLIMB_Y"))
        at[1] = float(SDL_atof(y));
    float m[9];
    const float up[3] = {0.0f, 1.0f, 0.0f};
    // Uses the same direction as the step back, so the player looks along the line towards the
    // guide.
    createmat(m, direction, up);
    SelfTestPlacePlayer(player, at, m);
    SDL_Log("pctuning test: Vestro at (%.1f %.1f %.1f) before %s, pc_tuning=%d", double(at[0]), double(at[1]),
            double(at[2]), name, int(Settings()->m_bPcTuning));
}

void PcTuningWatchClimb(ZTesker3* player, uint32_t frame)
{
    SPcTuningClimb& c = s_PcTuningClimb;
    const unsigned movement = player->GetActiveMovementType();
    const int attachers = player->DontAnimateAttachers();
    // Logs on every 50th frame and on any change, so that a short movement between two regular
    // samples is not missed. The stored values start at zero, so a non-zero state is logged on the
    // first watched frame.
    if (frame % 50 == 0 || movement != c.m_lMovement || attachers != c.m_iAttachers) {
        float m[9], p[3];
        player->GetRootTM(m, p);
        SDL_Log("pctuning test: frame %u movement %d, m_DontAnimateAttachers %d, Vestro at (%.1f %.1f %.1f)", frame,
                int(movement), attachers, double(p[0]), double(p[1]), double(p[2]));
        c.m_lMovement = movement;
        c.m_iAttachers = attachers;
    }
    // Requests seven captures, at 140, 160 and so on up to 260.
    if (frame >= 140 && frame <= 260 && frame % 20 == 0) {
        SDL_Log("pctuning test: capture at frame %u", frame);
        SelfTestRequestCaptures(1);
    }
}

}  // namespace

void RunWindow()
{
    SPcTuningWindows windows{};
    SelfTestWalkScene(PcTuningWindow, &windows);
    SDL_Log("pctuning test: %u climb-through-window guides", windows.m_lCount);
}

void RunClimb(ZTesker3* player, uint32_t frame)
{
    SPcTuningClimb& c = s_PcTuningClimb;
    if (frame == 100) {
        const char* skip = SDL_getenv("KELVANE_PCTUNING_CLIMB_GUIDE");
        SPcTuningPick pick{skip ? SDL_atoi(skip) : 0, nullptr};
        SelfTestWalkScene(PcTuningPickWindow, &pick);
        // Stays null when no window was picked, and the condition for the later frames then skips
        // the watching.
        c.m_pGuide = pick.m_pGuide;
        if (!c.m_pGuide)
            SDL_Log("pctuning test: no climb-through-window guide");
        else
            PcTuningPlaceBeforeWindow(player, c.m_pGuide);
    } else if (frame > 100 && frame <= 400 && c.m_pGuide) {
        PcTuningWatchClimb(player, frame);
    }
}

void PcTuningClimbReset()
{
    s_PcTuningClimb = SPcTuningClimb{};
}
