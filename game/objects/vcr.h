// ZVCR ("VCR"): a video recorder whose tape the player can steal. It offers the "StealTape"
// action; stealing marks the level's tape as stolen, forgets that the player was caught on
// tape, hides the action for good and starts the player's steal-tape action at the recorder.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"

class ZAction;

class ZVCR : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override {}
    void PostInit2() override;
    // "StealTape" (sent by its action) steals the tape; answers 0.
    int Command(unsigned short id, void* data) override;

    ZAction* m_pAction = nullptr;

    static ZMessageResolver m_msgStealTape, m_msgActionHide;
    static const RTP::ZPropertyInfo Info;
};
