// The player body's counted switches (controls, collision) and its pushed state for scripted
// interruptions.
#include "engine/actors/player.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include <cstring>

void ZPlayer::DisableControls()
{
    if (m_iControlsDisabled == 0)
        SendToSceneValue("CUI", "MSG_CUILOCK", nullptr);
    ++m_iControlsDisabled;
    m_bControlsEnabled = false;
    m_lStatus |= kStatusControlsDisabled;
}

void ZPlayer::EnableControls()
{
    // An enable without a matching disable drives the count below zero and changes nothing.
    if (--m_iControlsDisabled != 0)
        return;
    m_lStatus &= ~uint32_t(kStatusControlsDisabled);
    m_bControlsEnabled = true;
    SendToSceneValue("CUI", "MSG_CUIUNLOCK", nullptr);
}

void ZPlayer::DisableCollision()
{
    m_bCollisionEnabled = false;
    ++m_iCollisionDisabled;
}

void ZPlayer::EnableCollision()
{
    if (m_iCollisionDisabled-- == 1)
        m_bCollisionEnabled = true;
}

void ZPlayer::PushState()
{
    if (m_iPushStateDepth++ != 0)
        return;
    RemoveTargets();
    float mat[9], pos[3];
    GetCenterMatPos(mat, pos);
    ZGEOM* contact = RefToPtr(GetContactGeom());
    m_rPushedContact = contact ? contact->GetRef() : 0;
    if (contact) {
        // Local to the contact: the centre moves with it while the state is pushed.
        float local[3];
        float rootMat[9], rootPos[3];
        contact->m_pBaseGeom->GetRootTM(rootMat, rootPos);
        for (int i = 0; i < 3; ++i)
            local[i] = pos[i] - rootPos[i];
        vmtmul(m_vPushedPosition, local, rootMat);
        mmtmul(m_PushedMatrix, mat, rootMat);
    } else {
        std::memcpy(m_PushedMatrix, mat, sizeof m_PushedMatrix);
        std::memcpy(m_vPushedPosition, pos, sizeof m_vPushedPosition);
    }
    ZLNKWHANDS::PushState();
    DisableControls();
}

void ZPlayer::PopState()
{
    if (m_iPushStateDepth <= 0 || --m_iPushStateDepth != 0)
        return;
    ZLNKWHANDS::PopState();
    StopAllAnims(false);
    EnableControls();
    float mat[9], pos[3];
    std::memcpy(mat, m_PushedMatrix, sizeof mat);
    std::memcpy(pos, m_vPushedPosition, sizeof pos);
    if (m_rPushedContact) {
        ZGEOM* contact = RefToPtr(m_rPushedContact);
        // The contact has gone: the body stays where it is.
        if (!contact)
            return;
        float rootMat[9], rootPos[3];
        contact->m_pBaseGeom->GetRootTM(rootMat, rootPos);
        vmmul(pos, m_vPushedPosition, rootMat);
        for (int i = 0; i < 3; ++i)
            pos[i] += rootPos[i];
        mmmul(mat, m_PushedMatrix, rootMat);
    }
    MoveCenterToMatPos(mat, pos);
}
