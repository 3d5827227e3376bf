/*
 * Keeps the running flag and the progress, then passes each event on to the player that the
 * registered function returns. No pointer is kept here: the function is called again for each
 * event, and a null result just skips the forwarding.
 */
#include "engine/render/loaderplayer.h"

ZLoader_Sequence_Player::FnCreate ZLoader_Sequence_Player::m_pCreate_Func = nullptr;
bool ZLoader_Sequence_Player::s_bRunning = false;
float ZLoader_Sequence_Player::s_fProgress = 0.0f;

namespace {

ZLoader_Sequence_Player_Base* Player()
{
    return ZLoader_Sequence_Player::m_pCreate_Func ? ZLoader_Sequence_Player::m_pCreate_Func() : nullptr;
}

}  // namespace

void ZLoader_Sequence_Player::Begin()
{
    // Set before the player is fetched, so Start already finds the flag true and the progress 0.
    s_bRunning = true;
    s_fProgress = 0.0f;
    if (ZLoader_Sequence_Player_Base* player = Player())
        player->Start();
}

void ZLoader_Sequence_Player::End()
{
    s_bRunning = false;
    if (ZLoader_Sequence_Player_Base* player = Player())
        player->Finish();
}

void ZLoader_Sequence_Player::Set_Progress(float progress)
{
    s_fProgress = progress;
    if (ZLoader_Sequence_Player_Base* player = Player())
        player->Progress(progress);
}
