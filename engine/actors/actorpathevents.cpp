// The end of a path and the path events: the pending result turned into one done message, the
// remaining-distance notice and the request notice, each message sent by the actor to itself
// with its value in the data word.
#include "engine/actors/actor.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/messageresolver.h"

#include <SDL3/SDL_log.h>

namespace {

// The data word is a local, so the pointer handed to SendCommand is good only for the length of
// that call.
void Send(ZActor& actor, const ZMessageResolver& message, int value)
{
    uint32_t word = uint32_t(value);
    actor.SendCommand(message.Id(), &word, nullptr);
}

bool KnownDoneFlag(int flag)
{
    return flag == ZActor::PATH_DONE_NONE || flag == ZActor::PATH_DONE_FINISHED || flag == ZActor::PATH_DONE_CANCELED ||
           flag == ZActor::PATH_DONE_ERROR;
}

}  // namespace

// Without a path only the result is stored and no message goes out. The end action is reset before
// PreparePath, so the rebuilt queue holds just the idle entry.
void ZActor::RemovePath(int doneFlag, int reason, bool)
{
    if (!KnownDoneFlag(doneFlag)) {
        SDL_Log("actors: %s: path done flag %d unknown, ended as an error", m_pBaseGeom ? m_pBaseGeom->DisplayName() : "-",
                doneFlag);
        doneFlag = PATH_DONE_ERROR;
    }
    m_lPathDoneFlag = uint8_t(doneFlag);
    m_ePathCancelReason = uint8_t(reason);
    m_iEndAction = -1;
    if (!HasPath())
        return;
    // The path has to be gone before SendPathDone, which reports a finished path only when HasPath
    // is false.
    ClearPath();
    PreparePath();
    // Only a path walked to its end keeps the end direction.
    if (doneFlag != PATH_DONE_FINISHED)
        m_Mask1 &= ~kMaskEndDir;
    SendPathDone(m_ActorState != ACTORSTATE_DEAD);
}

// Turns the stored result into its message and then resets flag and reason, so a second call finds
// PATH_DONE_NONE and sends nothing.
void ZActor::SendPathDone(bool)
{
    switch (m_lPathDoneFlag) {
    case PATH_DONE_FINISHED:
        if (!HasPath())
            OnPathFinished(0);
        break;
    case PATH_DONE_CANCELED:
        OnPathCanceled(m_ePathCancelReason);
        break;
    case PATH_DONE_ERROR:
        // The stored reason is not passed on here; an error is reported as PATH_ERROR_NOPATH
        // whatever the reason was.
        OnPathError(PATH_ERROR_NOPATH);
        break;
    default:
        return;
    }
    m_lPathDoneFlag = PATH_DONE_NONE;
    m_ePathCancelReason = PATH_CANCEL_NONE;
}

void ZActor::OnPathRequest(int value)
{
    Send(*this, m_msgPathRequest, value);
}

void ZActor::OnPathFinished(int value)
{
    // kMaskDoneSent is shared by the finished, canceled, locked door and error messages: the first
    // one sent blocks the others until MoveToPosition clears the bit for a new request.
    if (!(m_Mask1 & kMaskDoneSent)) {
        // A negative m_fPathNotify is a notice still owed. It goes out first, so that the receiver
        // gets it before the finished message.
        if (m_fPathNotify < 0)
            OnPathNotify();
        Send(*this, m_msgPathFinished, value);
        m_fPathNotify = 0;
        m_Mask1 &= ~kMaskNotifySync;
    }
    m_Mask1 |= kMaskDoneSent;
}

void ZActor::OnPathCanceled(int reason)
{
    if (!(m_Mask1 & kMaskDoneSent)) {
        Send(*this, m_msgPathCanceled, reason);
        m_fPathNotify = 0;
        m_Mask1 &= ~kMaskNotifySync;
    }
    m_Mask1 |= kMaskDoneSent;
}

void ZActor::OnPathCanceledLockedDoor(int value)
{
    if (!(m_Mask1 & kMaskDoneSent)) {
        Send(*this, m_msgPathCanceledLockedDoor, value);
        m_fPathNotify = 0;
        m_Mask1 &= ~kMaskNotifySync;
    }
    m_Mask1 |= kMaskDoneSent;
}

void ZActor::OnPathError(int error)
{
    if (!(m_Mask1 & kMaskDoneSent)) {
        Send(*this, m_msgPathError, error);
        m_fPathNotify = 0;
        m_Mask1 &= ~kMaskNotifySync;
    }
    m_Mask1 |= kMaskDoneSent;
}

// Sent at most once per request, guarded by its own bit. Resetting m_fPathNotify to 0 also stops
// the distance test in UpdatePosition.
void ZActor::OnPathNotify()
{
    if (!(m_Mask1 & kMaskNotifySent)) {
        Send(*this, m_msgPathNotify, 0);
        m_fPathNotify = 0;
        m_Mask1 &= ~kMaskNotifySync;
    }
    m_Mask1 |= kMaskNotifySent;
}
