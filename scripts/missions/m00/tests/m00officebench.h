// The M00 office's characters on the level modules' bench: their property bytes (zero for the
// base's, their own words after them), the level control at a fixed geom, the player, the world's
// answers the office asks (items' owners, the dialogue playing, the human shield, the target's
// sight of the player), the module's walks, pick-up, drink, seat, put-down and the library's
// dialogue stubbed with notes,
// and a function run on an instance as a handler runs it.
#pragma once

#include "scripts/missions/m00/m00module.h"

#include "engine/script/scriptkit.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/humaneveryday.h"
#include "tests/support/missionbench.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

// The stubs are plain functions that get nothing but a script context, so they share this record
// with the fixture: they append a line as they are entered, and tests read the lines back in call
// order through Notes.
struct SM00OfficeNotes {
    std::vector<std::string> m_Lines;  // "walk <waypoint> <option>", "run ...", "pickup <item>", ...
    uint32_t m_lWalkResult = 2;  // the library's: 2 its path finished, 1 a path error, 3 cancelled
    // Points at the fixture's owner map, so a stubbed pick-up or put-down changes what
    // Item__Getowner answers next. While it is null the stubs write their notes and leave
    // ownership alone.
    std::map<uint32_t, uint32_t>* m_pOwners = nullptr;
    uint32_t m_rPicker = 0;
};
inline SM00OfficeNotes g_M00Office;

namespace m00stub {

inline float Walk(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, 0);
    g_M00Office.m_Lines.push_back("walk " + std::to_string(self->m_Locals.m_rWaypoint) + " " +
                                  std::to_string(self->m_Locals.m_lOption));
    // Read as the walk starts, before the wait, so a test that changes m_lWalkResult affects only
    // walks begun afterwards.
    self->m_Locals.m_lResult = g_M00Office.m_lWalkResult;
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
inline float Run(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, 0);
    g_M00Office.m_Lines.push_back("run " + std::to_string(self->m_Locals.m_rWaypoint) + " " +
                                  std::to_string(self->m_Locals.m_lOption));
    // A run reports a finished path whatever m_lWalkResult holds; only walks can be made to fail.
    self->m_Locals.m_lResult = 2;
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
// The pick-up takes the item into the picker's hand.
inline float PickUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPickUpArgs, 0);
    g_M00Office.m_Lines.push_back("pickup " + std::to_string(self->m_Locals.m_rItem));
    if (g_M00Office.m_pOwners)
        (*g_M00Office.m_pOwners)[self->m_Locals.m_rItem] = ctx->m_rGeom;
    self->m_Locals.m_lResult = 1;
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
inline float Consume(_ScriptState* ctx)
{
    KVN_BEGIN(SHmConsumeArgs, 0);
    // Item, options, bite count and pause, in that order: two bites with a pause of 2 and option 1
    // read "consume <cup> 1 2 2", which the cup test looks for.
    g_M00Office.m_Lines.push_back("consume " + std::to_string(self->m_Locals.m_rItem) + " " +
                                  std::to_string(self->m_Locals.m_lOptions) + " " +
                                  std::to_string(self->m_Locals.m_iBiteCount) + " " +
                                  std::to_string(self->m_Locals.m_iPause));
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
// The stub cannot see which library slot it was called through, so the slot's offset is compiled
// in as kClass. A place 88 above the secretary uses the third slot and is noted as "place 2 ...".
template <int kClass>
float PlaceAt(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPlaceAtArgs, 0);
    g_M00Office.m_Lines.push_back("place " + std::to_string(kClass) + " " + std::to_string(self->m_Locals.m_rItem) +
                                  " " + std::to_string(self->m_Locals.m_rTarget));
    // Owner 0 marks the item as free again. There is no wait here, unlike in the pick-up, so the
    // caller goes on in the same run.
    if (g_M00Office.m_pOwners)
        (*g_M00Office.m_pOwners)[self->m_Locals.m_rItem] = 0;
    KVN_RETURN();
    KVN_END();
}
// The dialogue: noted with its partner's script (0: none found), over at the next frame.
inline float Dialogue(_ScriptState* ctx)
{
    KVN_BEGIN(SHmDialogueArgs, 0);
    // The leading std::string turns the chain into string concatenation, as the record's parts may
    // be bare character pointers. The partner is noted only as present or absent, which keeps the
    // line the same from run to run.
    g_M00Office.m_Lines.push_back(std::string("dialogue ") + self->m_Locals.m_pPrefix + " " +
                                  self->m_Locals.m_pFirstPart + " " + self->m_Locals.m_pSecondPart + " " +
                                  (self->m_Locals.m_hSecond ? "partner" : "none"));
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
// The seat: noted, then seated for good.
inline float Sit(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSitDownArgs, 0);
    g_M00Office.m_Lines.push_back("sit " + std::to_string(self->m_Locals.m_iDuration) + " " +
                                  std::to_string(self->m_Locals.m_iSide) + " " + std::to_string(self->m_Locals.m_lDirect));
    // The note has to come before this endless wait. The cup test ends its frame loop on it, and a
    // script that waits for the seat stays in its state.
    KVN_SLEEP(-1.0f);
    KVN_RETURN();
    KVN_END();
}

}  // namespace m00stub

// Base fixture for the office characters. Most answers that vary are callbacks reading the members
// below at the time of the call, so a test can change a member between frames and the script sees
// it at its next query.
class M00OfficeBench : public MissionBench {
protected:
    M00OfficeBench() : MissionBench("M00.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check keeps
        // the lines below from using a world that was not set up. Derived fixtures repeat it for
        // the same reason.
        if (HasFatalFailure())
            return;
        // Clears the notes and the walk result left by the test before. It must precede the next
        // line, because it also nulls the owner pointer, and each test has its own m_Owners.
        g_M00Office = {};
        g_M00Office.m_pOwners = &m_Owners;
        m_rPlayer = Ref("Player");
        m_pWorld->Word("Silevelcontrol__Gettesker", m_rPlayer);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", kLevelControl);
        for (const char* row : {"Audio__Stopsound", "Item__Sliplefthanditem", "Item__Sliprighthanditem", "Item__Setowner",
                                "Zgeom__Copyobjectposdir", "Pathfinder__Teleportboid", "Zactor__Setactorposdir",
                                "Dialog__Setdialogskipable", "Dialog__Settkposbeforedialog", "Dialog__Startdialog",
                                "Dialog__Setnotifytarget", "Ztk3Actor__Playlocaleresourceasspeech",
                                "Ztk3Actor__Disabledrag", "Zactor__Setstopdistance", "Ztk3Actor__Isspeechplaying"})
            m_pWorld->Word(row, 0);
        m_pWorld->Function("Item__Getowner", [this](ScriptCall* c) {
            // Indexing adds a missing item with owner 0, so an item no test has mentioned counts
            // as free.
            c->m_lWordResult = m_Owners[static_cast<uint32_t>(c->m_aWords[0])];
        });
        // An item is in the left hand only if the actor asked about owns it and it is
        // m_rLeftHandItem. Anything else an actor owns is not reported as held, and the answer
        // stays 0 for an empty hand.
        m_pWorld->Function("Item__Getlhanditem", [this](ScriptCall* c) {
            const uint32_t who = static_cast<uint32_t>(c->m_aWords[0]);
            c->m_lWordResult = 0;
            for (auto& [item, owner] : m_Owners)
                if (owner == who && item == m_rLeftHandItem)
                    c->m_lWordResult = item;
        });
        m_pWorld->Word("Item__Getrhanditem", 0);
        m_pWorld->Function("Silevelcontrol__Gethumanshieldtarget", [this](ScriptCall* c) { c->m_lWordResult = m_rShield; });
        m_pWorld->Function("Ztk3Actor__Isteskervisible", [this](ScriptCall* c) { c->m_lWordResult = m_bSeen; });
        m_pWorld->Function("Dialog__Isplaying", [this](ScriptCall* c) { c->m_lWordResult = m_bDialogue; });
        m_pWorld->Function("Silevelcontrol__Isitemintkinventory", [this](ScriptCall* c) {
            c->m_lWordResult = m_bInInventory;
        });
        m_pWorld->Function("Zactor__Isdead", [this](ScriptCall* c) {
            c->m_lWordResult = m_Dead.count(static_cast<uint32_t>(c->m_aWords[0])) ? 1 : 0;
        });
        m_pWorld->Function("Audio__Gettimeleft", [this](ScriptCall* c) { c->m_fFloatResult = m_fWifeLeft; });
        // Counts up before answering, so the first sound gets 91 and each later one a new nonzero
        // handle.
        m_pWorld->Function("Audio__Playsound3D", [this](ScriptCall* c) { c->m_lWordResult = ++m_lSounds; });
        // Word 0 is the address of the caller's three floats and word 1 the object. Only the
        // height varies: a place at 1088 and an actor at 1000 give a difference of 88. Objects
        // without an entry are at height 0.
        m_pWorld->Function("Scene__Getobjectposition", [this](ScriptCall* c) {
            float* out = reinterpret_cast<float*>(c->m_aWords[0]);
            const float y = m_Heights[static_cast<uint32_t>(c->m_aWords[1])];
            if (out) {
                out[0] = 0.0f;
                out[1] = y;
                out[2] = 0.0f;
            }
        });
        // A guard's start answered as the library's guard bench answers it.
        for (const char* row : {"Ztk3Actor__Setweapontemplate", "Ztk3Actor__Setammoinweapon",
                                "Guardquartercontroller__Initializeweaponstorage", "Guardquartercontroller__Registeractor",
                                "Guardquartercontroller__Accepttask"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        m_pWorld->Word("Zgeom__Getcontroller", 600);
        SLibraryRecords& l = M00::Library();
        Stub(l.m_Basefunc.m_WalkToWaypoint, &m00stub::Walk);
        Stub(l.m_Basefunc.m_RunToWaypoint, &m00stub::Run);
        Stub(l.m_HumanEveryday.m_ConsumeItem, &m00stub::Consume);
        Stub(*l.m_Human.m_apFunctions[HmPickUpItemWithLeftHand::kIndex], &m00stub::PickUp);
        Stub(*l.m_Human.m_apFunctions[HmSitDown::kIndex], &m00stub::Sit);
        Stub(*l.m_Human.m_apFunctions[HmStartDialogue::kIndex], &m00stub::Dialogue);
        // The four put-down slots are consecutive, and each offset must match its template number,
        // or the notes would name the wrong animation.
        Stub(*l.m_Human.m_apFunctions[kHmFirstPlaceAtObjectSlot], &m00stub::PlaceAt<0>);
        Stub(*l.m_Human.m_apFunctions[kHmFirstPlaceAtObjectSlot + 1], &m00stub::PlaceAt<1>);
        Stub(*l.m_Human.m_apFunctions[kHmFirstPlaceAtObjectSlot + 2], &m00stub::PlaceAt<2>);
        Stub(*l.m_Human.m_apFunctions[kHmFirstPlaceAtObjectSlot + 3], &m00stub::PlaceAt<3>);
    }

    // A class's property bytes: zero for its base's, then its own words.
    static std::vector<uint8_t> Props(const _SCRIPTCREATOR& c, std::initializer_list<uint32_t> own)
    {
        std::vector<uint8_t> b = ZeroProperties(&c);
        // The class's own words fill the tail of the block: eight words start 32 bytes before its
        // end. The list must not be longer than the block, since this subtraction is unsigned.
        const size_t at = b.size() - 4 * own.size();
        size_t i = 0;
        for (uint32_t w : own)
            std::memcpy(b.data() + at + 4 * i++, &w, 4);
        return b;
    }
    // A guard's: the same with a weapon template after the civilian's values (a guard without
    // one stays dragged along).
    std::vector<uint8_t> GuardProps(const _SCRIPTCREATOR& c, std::initializer_list<uint32_t> own)
    {
        std::vector<uint8_t> b = Props(c, own);
        const uint32_t gun = Ref("GunTemplate");
        // The size of the civilian's block is the offset of the first word after it. This is
        // written after Props, so it wins over an own word at the same place.
        std::memcpy(b.data() + ZeroProperties(&M00::Library().m_Civilian.m_Class).size(), &gun, 4);
        return b;
    }
    // Runs `s` until it is in `state`, at most `frames` frames.
    bool Until(ZScriptC* s, const _STATECONTROLLER* state, int frames = 100) { return RunUntil(s, state, frames); }
    // `fn` with its record run on `s`'s instance as a handler runs it (it must not wait); the record after.
    template <class L>
    L CallNow(ZScriptC* s, _FUNCTIONCONTROLLER* fn, const L& args)
    {
        _ScriptState* ctx = Root(s);
        const uint16_t flags = ctx->m_nFlags;
        // The handler flag is set only for this call, and the saved flags go back afterwards so
        // that later frames run the script as before.
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        KvHandlerArgs<L> call(KvFunctionOf<L>{fn});
        call.Locals() = args;
        call.Call(ctx);
        ctx->m_nFlags = flags;
        // The function writes its results into the same record, so the caller reads them from the
        // returned copy, such as m_lResult of the final level check.
        return call.Locals();
    }
    // The type is word 0, the source word 5 and the level word 6; the other words stay zero.
    static void Perceive(ZScriptC* s, uint32_t type, uint32_t source, uint32_t level = 0)
    {
        uint32_t p[10] = {type, 0, 0, 0, 0, source, level, 0, 0, 0};
        s->Command(kScriptMsg_perception, p);
    }
    // Writes the stored level directly, without a perception passing through the converter. It can
    // also raise the level: 4 makes the secretary ignore the boss's call, 3 lets it through.
    static void Calm(ZScriptC* s, uint32_t level) { PcVars(Root(s))->m_StoredPerception.m_lLevel = level; }
    size_t Sent(unsigned short id, uint32_t to, size_t from = 0) const
    {
        // Sends are traced in two forms, and neither text contains the other, so adding the counts
        // does not count a send twice.
        return Traced("SendScriptCommand " + std::to_string(id) + " to " + std::to_string(to), from).size() +
               Traced("SendCommand " + std::to_string(id) + " to " + std::to_string(to), from).size();
    }
    // Matches the start of a line only, so "walk 12" would also find "walk 123 0"; add the option
    // to pin the waypoint. Here from is an index into the notes, while Sent takes one into the
    // world's trace.
    std::vector<std::string> Notes(const std::string& prefix, size_t from = 0) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < g_M00Office.m_Lines.size(); ++i)
            if (g_M00Office.m_Lines[i].rfind(prefix, 0) == 0)
                out.push_back(g_M00Office.m_Lines[i]);
        return out;
    }

    static constexpr uint32_t kLevelControl = 4242;
    uint32_t m_rPlayer = 0, m_rShield = 0, m_rLeftHandItem = 0, m_lSounds = 90;
    // By default the player is seen, no dialogue is playing and the item is not in his inventory.
    // Setting m_bDialogue to 1 holds the meeting open until the test clears it.
    uint32_t m_bSeen = 1, m_bDialogue = 0, m_bInInventory = 0;
    // Above 0 the wife's voice counts as still playing; at 0 the king starts it again on a later
    // turn.
    float m_fWifeLeft = 1.0f;
    // Item to owner, with 0 for a free item.
    std::map<uint32_t, uint32_t> m_Owners;
    std::map<uint32_t, float> m_Heights;
    std::set<uint32_t> m_Dead;
};

}  // namespace kvntest
