// Wrecking a utility box: the context rule (before its face, within reach, in front) and the
// start, which runs the start prologue, refuses an id already queued and empties both hands first.
#include "game/player/tesker3.h"

#include "engine/events/action.h"
#include "game/player/actions/teskerdeviceactions.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

constexpr float kUtilBoxReach = 110.0f;
constexpr float kUtilBoxFaceCosine = 0.5f;  // 60 degrees
constexpr float kUtilBoxTiny = 1.0f / 8192.0f;

}  // namespace

bool ZTesker3::CanTeskerBreakUtilBox(ZAction* action)
{
    ZGEOM* box = action ? action->m_pGeom : nullptr;
    if (!box && action && action->m_rTarget.m_rRef)
        box = ZGEOM::RefToPtr(action->m_rTarget.m_rRef);
    if (!box)
        return false;
    float bm[9], bp[3], m[9], centre[3];
    box->GetRootTM(bm, bp);
    GetRootCenter(m, centre);
    // Within reach, the box taken at his centre's height.
    const float toBox[3] = {bp[0] - centre[0], 0.0f, bp[2] - centre[2]};
    if (std::sqrt(toBox[0] * toBox[0] + toBox[2] * toBox[2]) > kUtilBoxReach)
        return false;
    // Before its face: the face looks along the box's negative z row, so the way from the face
    // back to the box is its z row, and he looks along it at the box.
    const float backward[3] = {bm[0], bm[1], bm[2]};
    const float lb = std::sqrt(backward[0] * backward[0] + backward[2] * backward[2]);
    const float lt = std::sqrt(toBox[0] * toBox[0] + toBox[2] * toBox[2]);
    if (lb >= kUtilBoxTiny && lt >= kUtilBoxTiny && !((backward[0] * toBox[0] + backward[2] * toBox[2]) / (lb * lt) > kUtilBoxFaceCosine))
        return false;
    return IsItemActionInFront(action, 60.0f);
}

bool ZTesker3::StartActionBreakUtilBox(ZGEOM* box)
{
    if (!box || CheckActionQueueForId(ZTeskerBreakUtilBox::kId) || !StartActionPrologue())
        return false;
    if (!EmptyRHand(false) || !EmptyLHand(false, false))
        return false;
    ZLnkAction* made = CreateLnkAction(ZTeskerBreakUtilBox::kId);
    auto* wreck = dynamic_cast<ZTeskerBreakUtilBox*>(made);
    if (!wreck) {
        delete made;
        SDL_Log("player: no break-utility-box action (%#x) to start", unsigned(ZTeskerBreakUtilBox::kId));
        return false;
    }
    wreck->m_pAnim = Anim("/Hero_Generic/BreakSatBox");
    wreck->m_pBox = box;
    m_pLastStarted = wreck;
    return RunLnkAction(wreck);
}
