// The actor's program queue: the path cut into runs of one path action each, the program the
// actor wants, the switch to it and the hand-overs between the programs along the path.
#include "engine/actors/actor.h"

#include "engine/actors/locomotionstate.h"
#include "engine/scene/basegeom.h"

#include <SDL3/SDL_log.h>

using Locomotion::ZState;
using Locomotion::ZStates;

namespace {

// The program of a path action; actions outside the table are special links.
int ProgramOfAction(int action)
{
    if (action < 0 || action >= ZStates::kSize)
        return ZStates::kSpecialLink;
    return ZStates::m_PathAction2Program[action];
}

}  // namespace

// Cuts the path into runs of equal actions and closes the queue with the optional end action and
// an idle entry, so it is never empty. Position -1 means that no run has started. For the actions
// 0 0 0 1 1 the first run covers vertices 0 to 2; the second ends at 4 and starts at 3, or at 2 if
// its program is kFollowPath.
void ZActor::PreparePath()
{
    m_iQuePos = -1;
    m_iProgramQueSize = 0;
    int size = 0;
    bool overflow = false;
    const int vertices = m_Path.Size();
    if (vertices > 0) {
        int action = m_Path.GetAction(0);
        m_ProgramQue[size++] = {0, 0, int8_t(ProgramOfAction(action)), int8_t(action)};
        for (int j = 1; j < vertices && !overflow; ++j) {
            const int next = m_Path.GetAction(j);
            if (next == action)
                continue;
            // The end of a run is known only when the next one begins, so it is filled in here;
            // the last run gets its end after the loop.
            m_ProgramQue[size - 1].m_EndIndex = uint8_t(j - 1);
            if (size == kProgramQueue) {
                overflow = true;
                break;
            }
            action = next;
            const int program = ProgramOfAction(action);
            // A follow run takes in the last vertex of the run before it, so the leg between the
            // two vertices belongs to it.
            const int start = program == ZStates::kFollowPath ? j - 1 : j;
            m_ProgramQue[size++] = {uint8_t(start), 0, int8_t(program), int8_t(action)};
        }
        if (!overflow)
            m_ProgramQue[size - 1].m_EndIndex = uint8_t(vertices - 1);
    }
    // The closing entries need room too: a path whose runs fit exactly still overflows, since at
    // least the idle entry must follow.
    const int tail = m_iEndAction != -1 ? 2 : 1;
    if (!overflow && size + tail > kProgramQueue)
        overflow = true;
    if (overflow) {
        SDL_Log("actors: %s: a path of more runs than the program queue holds is dropped",
                m_pBaseGeom ? m_pBaseGeom->DisplayName() : "-");
        ClearPath();
        // MoveToPosition tests this bit right after calling here and reports the dropped path as
        // an error.
        m_Mask1 |= kMaskCancelWhenPossible;
        size = 0;
    }
    if (m_iEndAction != -1)
        m_ProgramQue[size++] = {0, 0, m_iEndAction, -1};
    m_ProgramQue[size++] = {0, 0, int8_t(ZStates::kIdle), -1};
    // An entry with program -1 marks the end, written only if a slot is left. Readers go by
    // m_iProgramQueSize.
    if (size < kProgramQueue)
        m_ProgramQue[size] = {0, 0, -1, -1};
    m_iProgramQueSize = int16_t(size);
}

// The order is the priority: full-body animation or ragdoll first, then dead, then wounded, and
// only then the path's own program. With a path but a queue position outside the queue the answer
// is -1.
int ZActor::GetCurrentAction()
{
    if ((GroundAnimated() && !(GetBoneControl(0) & 0x20)) || RagdollActive())
        return ZStates::kFullBody;
    if (!IsAwake())
        return ZStates::kDead;
    if (m_Mask1 & kMaskWounded)
        return ZStates::kWounded;
    if (HasPath())
        return m_iQuePos >= 0 && m_iQuePos < m_iProgramQueSize ? m_ProgramQue[m_iQuePos].m_Program : -1;
    return ZStates::kIdle;
}

// Compares the wanted program with the one in control. A different one takes over at once if the
// old one is breakable, which costs the path; otherwise the path's queue goes on.
void ZActor::CheckForProgramSwitch()
{
    const int wanted = GetCurrentAction();
    ZState* control = ZStates::Get(m_Action0);
    if (wanted != m_Action0 && (!control || control->Breakable(this))) {
        if (HasPath())
            RemovePath(PATH_DONE_CANCELED, PATH_CANCEL_SWITCHED, false);
        // RemovePath has done this already if there was a path; without one the end action and
        // queue are reset here.
        m_iEndAction = -1;
        PreparePath();
        // The old program lets go before m_Action0 changes and the new one takes over, so the two
        // do not hold the actor together.
        if (control)
            control->ReleaseControl(this, true);
        m_Action0 = int8_t(wanted);
        if (ZState* program = ZStates::Get(wanted))
            program->TakeControl(this, true);
        m_Action1 = -1;
    } else if (HasPath() && m_iQuePos >= 0 && m_iQuePos < m_iProgramQueSize) {
        m_Action0 = m_ProgramQue[m_iQuePos].m_Program;
        m_Action1 = m_iQuePos + 1 < m_iProgramQueSize ? m_ProgramQue[m_iQuePos + 1].m_Program : int8_t(-1);
        CheckForPathProgramSwitch();
    }
    // The last entry is the closing idle one. Reaching it means the queue is used up: the program
    // is released and both actions become -1.
    if (m_iQuePos >= m_iProgramQueSize - 1) {
        if (ZState* program = ZStates::Get(m_Action0)) {
            program->ReleaseControl(this, true);
            m_Action0 = m_Action1 = -1;
        }
    }
}

// Makes at most two hand-overs per call, so a short run can be passed in the same frame.
// ReleaseControl and TakeControl called with false can refuse, and their answer decides; with true
// the result is ignored.
void ZActor::CheckForPathProgramSwitch()
{
    for (int pass = 0; pass < 2; ++pass) {
        if (!HasPath() || m_iQuePos < 0 || m_iQuePos + 1 >= m_iProgramQueSize)
            break;
        ZState* current = ZStates::Get(m_ProgramQue[m_iQuePos].m_Program);
        ZState* next = ZStates::Get(m_ProgramQue[m_iQuePos + 1].m_Program);
        // The running program is asked first. If it will not let go, the next one may still claim
        // control, and the running one is then made to release.
        if (!current || current->ReleaseControl(this, false)) {
            if (next && HasPath() && m_iQuePos + 1 < m_iProgramQueSize)
                next->TakeControl(this, true);
        } else if (next && next->TakeControl(this, false)) {
            current->ReleaseControl(this, true);
            // The forced release can end the path. The next program, which has already agreed to
            // take over, is then released again.
            if (!HasPath()) {
                next->ReleaseControl(this, true);
                return;
            }
            next->TakeControl(this, true);
        } else {
            break;
        }
        // A program that ended the path on the way leaves the rebuilt queue where it starts.
        if (!HasPath())
            break;
        ++m_iQuePos;
        m_Action0 = m_ProgramQue[m_iQuePos].m_Program;
        m_Action1 = m_iQuePos + 1 < m_iProgramQueSize ? m_ProgramQue[m_iQuePos + 1].m_Program : int8_t(-1);
    }
    if (!HasPath())
        m_Action0 = m_Action1 = -1;
}
