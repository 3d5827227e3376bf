// The routines that steer an elevator car: a floor target ("ElevatorTarget"), a call button at a
// landing ("ElevatorButton"), the panel inside the car with one action per floor and one for the
// doors ("ElevatorPanel"), and the shaft's room routine that names its car ("ElevatorShaft").
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZAction;
class ZLIST;

class CElevatorTarget : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 3; }
    void Init() override;
    int Command(unsigned short id, void* data) override;

    ZRTString m_sName;   // the floor's text; empty keeps the floor off the panel

    static const RTP::ZPropertyInfo Info;
};

class CElevatorButton : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void PostInit2() override;
    int Command(unsigned short id, void* data) override;

    ZMsg m_msgMoveTo;
    uint32_t m_rSound = 0;
    ZGEOMREF m_rTarget;
    ZGEOMREF m_rElevator;
    const char* m_pActionName = nullptr;
    ZGEOMREF m_rKeycardReader;
    ZAction* m_pAction = nullptr;

    static const RTP::ZPropertyInfo Info;
};

class CElevatorPanel : public ZBaseConRout {
public:
    static constexpr int kMaxFloors = 32;
    struct SFloor {
        double m_fKey;            // ascending: the door entry, then the floors from the highest
        uint64_t m_rTarget;       // 0: the door entry
        const char* m_pText;      // until the actions are made
        unsigned short m_nMessage;
    };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init2() override;
    void PostInit2() override;
    int Command(unsigned short id, void* data) override;

    void InitTargets();
    // Entries stay sorted by key; an equal key goes after those already there (list order). A
    // panel of more than 32 entries leaves the rest out with one line.
    void AddFloor(double key, uint64_t target, const char* text);
    void PlaySound();

    uint32_t m_rSound = 0;
    ZLIST* m_pTargets = nullptr;
    SFloor m_aFloors[kMaxFloors] = {};
    int m_nFloors = 0;
    ZGEOMREF m_rElevator;
    ZMsg m_msgMoveTo;

    static const RTP::ZPropertyInfo Info;
};

class CElevatorShaft : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int Command(unsigned short id, void* data) override;

    ZGEOMREF m_rHouse;

    static const RTP::ZPropertyInfo Info;
};
