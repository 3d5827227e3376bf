// ZInterestPoint ("ZGEOM_InterestPoint", "InterestPoint"): draws game actors with a pressing
// need (food, drink, toilet, curiosity) that come within its radius: every few frames it looks
// for actors near it on the navigation mesh and sends those whose need is above 90 a
// "perception" of the point, which stills the need.
#pragma once

#include "engine/actors/pathfinder.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"

#include <cstdint>

enum eInterestLevel : int32_t { IL_Neutral = 0, IL_Interesting = 1, IL_Strange = 2, IL_Suspicious = 3 };
enum eInterestType : int32_t { FOOD = 0, DRINK = 1, TOILET = 2, INTERESTING = 3 };
enum eStartActivated : int32_t { eStartActivated_False = 0, eStartActivated_True = 1 };

class ZInterestPoint : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgPerception = 2335;
    static constexpr int kMaxActors = 16;
    static constexpr float kNeedThreshold = 90.0f;
    static constexpr float kMoveRefresh = 30.0f;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override { LoadInit(); }
    void CopyData(ZEventBase*) override {}
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // Notes the host and its place on the navigation mesh and takes the next instance index.
    void LoadInit();
    void UpdateMapLocation();
    // Whether the frame counter makes this a check frame.
    bool IsCheckFrame(uint32_t frame) const;

    float m_fRadius = 0.0f;
    float m_fProbability = 1.0f;
    eInterestLevel m_eInterestLevel = IL_Neutral;
    eInterestType m_eInterestType = FOOD;
    uint32_t m_iCheckInterval = 0;
    eStartActivated m_eStartActivated = eStartActivated_True;

    PF4::ZLocation m_Location;
    bool m_bHostIsActor = false;
    float m_vLastPos[3] = {};
    unsigned long m_rHost = 0;
    uint32_t m_iInstanceIndex = 0;

    static uint32_t s_iNumberOfInstances;
    static ZMessageResolver s_msgDeactivate;
    static ZMessageResolver s_msgActivate;
    static const RTP::ZPropertyInfo Info;
};
