// Recording doubles of the game's HUD, GUI and level control: each notes what the game asked of
// it ("Name(argument)"), in order, and answers as the test sets it.
#pragma once

#include "engine/objects/particleemitter.h"
#include "engine/objects/zitem.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"

#include <string>
#include <vector>

namespace kvntest {

// Kept apart from the game classes so that each double can take it as a second base and a test
// reads them all alike.
struct SGameCallLog {
    std::vector<std::string> m_Calls;
    void Note(const std::string& call) { m_Calls.push_back(call); }
    // The calls so far, and none from then on.
    std::vector<std::string> Take()
    {
        // The swap leaves m_Calls empty, so a test that takes the log after each step checks that
        // step's calls alone.
        std::vector<std::string> out;
        out.swap(m_Calls);
        return out;
    }
};

class SRecordingOsd : public ZOSD, public SGameCallLog {
public:
    // The note is made before the real method runs, so a call noted from within it would stand
    // after this one.
    void ActionGetItem(int kind) override
    {
        Note("ActionGetItem(" + std::to_string(kind) + ")");
        ZOSD::ActionGetItem(kind);
    }
};

class SRecordingGui : public ZGui, public SGameCallLog {
public:
    // The game's signature is const but noting changes the log, hence the cast. It is defined
    // behaviour only while the double itself is not a const object.
    bool MenusClosed() const override
    {
        const_cast<SRecordingGui*>(this)->Note("MenusClosed");
        return ZGui::MenusClosed();
    }
    void Disable(bool flag) override
    {
        Note(std::string("Disable(") + (flag ? "1" : "0") + ")");
        ZGui::Disable(flag);
    }
    void Enable() override
    {
        Note("Enable");
        ZGui::Enable();
    }
};

// Unlike the HUD and GUI doubles, these overrides do not pass the call on to the base class: they
// note it and, where an answer is due, give the one held in the fields below.
class SRecordingLevelControl : public ZTK3LevelControl, public SGameCallLog {
public:
    // A null geom and one without a name both give "", so a drop of nothing is noted as
    // "TeskerDropItem()".
    static std::string NameOf(ZGEOM* geom) { return geom && geom->GetName() ? geom->GetName() : ""; }
    // Only the zone goes into the note; the disguise and the items are left out, so a test cannot
    // tell them from the log.
    bool IsTeskerAllowedHere(uint32_t zone, ZGEOM* /*disguise*/, ZGEOM* /*geom*/, ZItem* /*left*/,
                             ZItem* /*right*/) override
    {
        Note("IsTeskerAllowedHere(" + std::to_string(zone) + ")");
        return m_bTeskerAllowed;
    }
    void TeskerUseItem(ZItem* item) override { Note("TeskerUseItem(" + NameOf(item) + ")"); }
    void TeskerDropItem(ZItem* item) override { Note("TeskerDropItem(" + NameOf(item) + ")"); }
    void TeskerThrowItem(ZItem* item) override { Note("TeskerThrowItem(" + NameOf(item) + ")"); }
    void OnTeskerCloseInventory() override { Note("OnTeskerCloseInventory"); }
    void OnOpenedDoorWithKeycard(ZGEOM* reader) override { Note("OnOpenedDoorWithKeycard(" + NameOf(reader) + ")"); }
    void OnTeskerPutWeaponRightHandItem(ZItem* item) override
    {
        Note("OnTeskerPutWeaponRightHandItem(" + NameOf(item) + ")");
    }
    bool IsIgnoredWeapon(ZItem* weapon) override
    {
        Note(std::string("IsIgnoredWeapon(") + (weapon && weapon->GetName() ? weapon->GetName() : "") + ")");
        // The first test matters while m_pIgnoredWeapon is null: without it a null weapon would
        // equal the null field and count as ignored.
        return weapon && weapon == m_pIgnoredWeapon;
    }

    ZParticleEmitter* AllocBreathEmitter(ZGEOM* group) override
    {
        Note(std::string("AllocBreathEmitter(") + (group && group->GetName() ? group->GetName() : "") + ")");
        return m_pBreathEmitter;
    }
    bool IsBreathEnabled() override
    {
        Note("IsBreathEnabled");
        return m_bBreathEnabled;
    }

    bool m_bTeskerAllowed = true;
    // Set by the test and only compared, never dereferenced or deleted here.
    ZItem* m_pIgnoredWeapon = nullptr;
    bool m_bBreathEnabled = false;
    // Handed out as it stands, null unless the test sets it; the double neither creates nor frees
    // an emitter.
    ZParticleEmitter* m_pBreathEmitter = nullptr;
};

}  // namespace kvntest
