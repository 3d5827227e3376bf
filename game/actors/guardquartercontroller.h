// ZGuardQuarterController ("ZBoxPrimitive_ZGuardQuarterController", "ZGuardQuarterController"):
// the guards of one area. Guards report to it; it offers tasks to the first free one, keeps who
// is busy, finds the nearest body-bag box with room and fronts the area's weapon rack.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZWeaponStorage;
class ZTK3ItemWeapon;
class ZTK3ItemTemplateWeapon;

// A task as the guards' scripts read it: a kind and the ref of the object concerned.
struct _sGQCTask {
    uint64_t m_lKind;
    uint64_t m_rObject;
};

class ZGuardQuarterController : public ZBaseConRout {
public:
    static constexpr int kMaxGuards = 32;
    static constexpr unsigned short kMsgOfferTask = 2049;  // "gqcoffertask"
    static constexpr int kMaxBoxes = 20;
    static constexpr float kBoxRange = 7000.0f;

    ZGuardQuarterController() = default;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void CopyData(ZEventBase*) override {}

    void RegisterActor(unsigned long guard);
    void DelegateTask(const _sGQCTask& task);
    void AcceptTask(const _sGQCTask&) { m_bTaskAccepted = true; }
    void TaskDone(unsigned long guard) { SetAvailable(guard, true); }
    void ActorNotAvailable(unsigned long guard) { SetAvailable(guard, false); }
    bool IsAvailable(int index) const { return index >= 0 && index < kMaxGuards && (m_lAvailable >> index) & 1u; }

    void InitializeWeaponStorage(unsigned long weaponTemplate);
    bool CanAddWeaponToStorage(unsigned long weapon);
    void PlaceWeaponInStorage(unsigned long weapon);
    void RemoveWeaponFromStorage(unsigned long weapon);
    void GetStoragePosDirRef(float* position, float* direction, unsigned long* rack);
    bool IsWeaponInStorage(unsigned long weaponTemplate);
    unsigned long GetWeaponRefFromStorage(unsigned long weaponTemplate);

    // The nearest body-bag box with room within 7000 of the geom; the controller's own geom's
    // ref when there is none.
    unsigned long GetClosestBodyBagBox(ZGEOM* geom);
    void DecreaseBodyBagBoxCapacity(unsigned long box);

    REFTAB32 m_Guards;
    // Bit i set: guard i is free for a task.
    uint32_t m_lAvailable = 0;
    uint8_t m_nGuards = 0;
    bool m_bTaskAccepted = false;
    ZGEOMREF m_rWeaponRack;
    ZWeaponStorage* m_pWeaponRack = nullptr;

    static const RTP::ZPropertyInfo Info;

private:
    void SetAvailable(unsigned long guard, bool on);
    ZTK3ItemWeapon* WeaponOf(unsigned long ref) const;
    ZTK3ItemTemplateWeapon* TemplateOf(unsigned long ref) const;
};
