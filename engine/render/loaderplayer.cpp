#include "engine/render/loaderplayer.h"

bool ZLoader_Sequence_Player::s_bRunning = false;
float ZLoader_Sequence_Player::s_fProgress = 0.0f;

void ZLoader_Sequence_Player::Begin()
{
    s_bRunning = true;
    s_fProgress = 0.0f;
}

void ZLoader_Sequence_Player::End()
{
    s_bRunning = false;
}

void ZLoader_Sequence_Player::Set_Progress(float progress)
{
    s_fProgress = progress;
}
