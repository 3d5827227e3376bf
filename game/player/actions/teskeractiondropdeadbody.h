// ZTeskerActionDropDeadBody: the player gets rid of the body he drags — into a dumpster or a
// truck, over a railing, down a chute or onto a table. He walks to the drop pose the target
// gives, plays his throw while the body starts its own drop, and a positional camera (over the
// railing a picture-in-picture of the fall instead) shows it. The body and the target are held
// by ref: one deleted meanwhile ends the action cleanly.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/player/actions/teskeraction.h"
#include "game/player/tk3actioncontrol.h"

#include <cstdint>

class ZTK3Actor;
class ZGROUP;

class ZTeskerActionDropDeadBody : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000009;
    enum EPhase : int32_t { kPhaseStart = 0, kPhaseDropping = 2, kPhaseDone = 3 };

    ZTeskerActionDropDeadBody(ZTesker3* player, ZTK3Actor* body, ZGROUP* target,
                              ZTK3ActionControl::EDropBodyMode mode);
    const char* Name() const override { return "ZTeskerActionDropDeadBody"; }
    bool Execute() override;
    bool Update() override;
    bool CallBack() override;
    void Terminate() override;

    // The player's throw for a drop mode; null for a mode outside 2 to 7.
    static const char* AnimName(int mode);
    // Where the player stands and how he faces for the drop (m_mTarget, m_vTarget).
    void CalcTKPos();
    // Over a railing: a picture-in-picture camera of the fall where there is room for one.
    // False when none was pushed.
    bool SetupPIP();
    // The positional camera's place: the farthest free of four lines around the player.
    void CalculateCameraPos(float* position);
    ZTK3Actor* Body() const;
    ZGROUP* Target() const;

    ZGEOMREF m_rBody;
    ZGEOMREF m_rTarget;
    Animation::Header* m_pAnim = nullptr;
    int32_t m_eMode;
    int32_t m_ePhase = kPhaseStart;
    float m_mTarget[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vTarget[3] = {};

private:
    bool PerformDrop(ZTK3Actor* body);

    bool m_bStarted = false;
    bool m_bCameraPushed = false;
};
