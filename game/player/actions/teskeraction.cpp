/*
 * Gives the player's actions shared help with animations. PlayAnim starts a segment and stores it
 * in m_pCurrentAnim; the three AddCallBack forms attach to that animation and so must come after
 * it. The static functions find an animation, or the frames of its meta keys, without touching
 * that state.
 */
#include "game/player/actions/teskeraction.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/scene/gamedata.h"
#include "game/player/tesker3.h"

namespace {

ZTesker3* ActionPlayer()
{
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
}

ZAnimCallBack ActionCallBack()
{
    return static_cast<ZAnimCallBack>(&ZIKLNKOBJ::CallBackLnkActionBone);
}

}  // namespace

// The player is looked up once, here; an action made while there is none keeps null, and its
// PlayAnim starts nothing.
ZTeskerAction::ZTeskerAction(uint32_t id) : ZLnkAction(id), m_pPlayer(ActionPlayer()) {}

void ZTeskerAction::AddCallBack(float frame, uint16_t kind)
{
    // Without a current animation the request is dropped silently.
    if (m_pCurrentAnim)
        m_pCurrentAnim->AddCallBack(frame, ActionCallBack(), 0, kind, 0);
}

void ZTeskerAction::AddCallBack(uint32_t metaValue, uint16_t kind)
{
    if (m_pCurrentAnim)
        m_pCurrentAnim->AddMetaKeyCallBack(metaValue, ActionCallBack(), 0, kind, 0);
}

void ZTeskerAction::AddCallBack(const char* metaKeyName, uint16_t kind)
{
    if (m_pCurrentAnim)
        m_pCurrentAnim->AddMetaKeyCallBack(metaKeyName, ActionCallBack(), 0, kind);
}

Animation::ActiveAnimation* ZTeskerAction::PlayAnim(Animation::Header* anim, float startFrame, float endFrame)
{
    // Cleared first, so after a failed start callbacks cannot land on the previous animation.
    m_pCurrentAnim = nullptr;
    if (!anim || !m_pPlayer)
        return nullptr;
    // Frames count from 0: an animation of 30 frames ends at 29.
    if (endFrame == -1.0f)
        endFrame = float(anim->m_sFrames - 1);
    m_pCurrentAnim = m_pPlayer->ActivateAnimSegment(anim, 1, startFrame, endFrame, 1.0f);
    return m_pCurrentAnim;
}

int ZTeskerAction::GetMetaKeyFrameNr(unsigned metaValue, Animation::Header* anim, int* cursor)
{
    if (!anim || !Animation::manager) {
        if (cursor)
            *cursor = -1;
        return -1;
    }
    int from = cursor ? *cursor : 0;
    // A negative cursor means an earlier search ran out, so a loop can go on calling until it gets
    // -1.
    if (from < 0)
        return -1;
    const uint32_t frame = Animation::manager->GetFrameFromMetaValue(anim->m_lMetaKeyOffset, metaValue, &from);
    if (cursor)
        *cursor = from;
    return from < 0 ? -1 : int(frame);
}

Animation::Header* ZTeskerAction::FindAnim(ZTesker3* player, const char* name)
{
    if (!player || !name)
        return nullptr;
    Animation::Header* anim = player->Anim(name);
    return anim ? anim : player->LookupAnim(name);
}
