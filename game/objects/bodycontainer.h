// CBodyContainer ("ZGEOM_BodyContainer", "BodyContainer"): a crate, dumpster or garbage truck
// the player can drop a body into. It opens and shuts its lid along the lid's baked animation
// (shut at the last frame, open at frame 0) with a sound at each start and end, hides the
// body and counts it as hidden, and shuts itself 5 s after a body went in; a lethal container
// reports deadly damage to a body inside that still lives when it shuts.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/rtanimmatpos.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZAction;
class ZActor;

enum eBCState : int32_t { STATE_OPEN = 0, STATE_CLOSE = 1, STATE_OPENING = 2, STATE_CLOSING = 3 };
enum eBCType : int32_t { BC_CRATE = 0, BC_DUMPSTER = 1, BC_GARBAGETRUCK = 2 };

class CBodyContainer : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgContainerOpen = 2146;
    static constexpr unsigned short kMsgContainerClose = 2147;
    static constexpr unsigned short kMsgActorDamage = 2337;
    static constexpr float kFrameSeconds = 0.04f;
    static constexpr float kCloseDelay = 5.0f;
    // Saved times beyond this (about 23 days) no longer fit the game clock's ticks.
    static constexpr float kMaxSavedSeconds = 2000000.0f;

    // "ContainerState"'s record.
    struct SContainerState {
        int32_t m_iHasBody;
        int32_t m_iState;
    };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override {}
    void CopyData(ZEventBase*) override {}
    // Finds the lid (and the required geom), the victim marker, and poses the lid.
    void Init2() override;
    // Offers the container's action unless a saved game brought it back.
    void PostInit2() override;
    void FrameUpdate() override;
    // Saved times that are no number, negative or too large are cut (one log line).
    bool PostLoad(ISerializerStream& stream) override;
    int Command(unsigned short id, void* data) override;

    bool Open();
    bool Close();
    void AddBody(ZActor* body);
    virtual void PlaySound(unsigned sound);
    // Poses the lid at `seconds` into its animation; the animation's answer (-1 past its end).
    float Animate(float seconds, float* mat, float* pos);
    void CheckSetInitialState();

    eBCState m_eState = STATE_CLOSE;
    eBCType m_eType = BC_CRATE;
    ZAction* m_pAction = nullptr;
    ZGEOMREF m_rBody;
    uint32_t m_OpenSound = 0;
    uint32_t m_OpenedSound = 0;
    uint32_t m_CloseSound = 0;
    uint32_t m_ClosedSound = 0;
    ZGEOMREF m_rLid;
    ZGEOMREF m_rRequiredGeom;
    float m_fAnimTime = 0.0f;
    eBCState m_eInitialState = STATE_CLOSE;
    bool m_bKillBody = false;
    float m_fOpenTime = 0.0f;

    ZGEOM* m_pLid = nullptr;
    ZGEOM* m_pRequiredGeom = nullptr;
    ZRunMatPosAnim m_LidAnim;
    ZGEOM* m_pVictimMarker = nullptr;
    float m_mBodyEnd[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vBodyEnd[3] = {};

    static ZMessageResolver m_msgOpen;
    static ZMessageResolver m_msgClose;
    static ZMessageResolver m_msgGetState;
    static const RTP::ZPropertyInfo Info;

private:
    // The shut pose's time: the last frame at 25 frames a second.
    float ShutTime() const { return m_LidAnim.GetAnimEndTime() * kFrameSeconds; }
    void StartClosing();
    void Shut();
};
