// M08_Foodcyclecontroller: the kitchen's closed loop of hidden props (food in stock, plates not in
// use, the two serving slots of the food elevator with their plates and free flags, the ready
// meal waiting on the counter), its messages (an item placed through a slot's action, any watched
// pick-up or put-down) and the functions the boat's eaters, cook and waiters run on its instance
// by alien call, so that they read and write its variables.
#include "scripts/missions/m08/m08module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstdio>

namespace M08 {

namespace {

SFoodcycleVars* M8FcVars(_ScriptState* ctx)
{
    return ctx && ctx->m_pInstanceVars ? reinterpret_cast<SFoodcycleVars*>(ctx->m_pInstanceVars) : nullptr;
}

void M8FcImports(_ScriptState* root)
{
    uint32_t words[7] = {};
    for (uint32_t& w : words)
        ScriptSF::PortScriptInput(&w, 4);
    SFoodcycleVars* v = M8FcVars(root);
    if (!v)
        return;
    v->m_rFoodStockList = words[0];
    v->m_rPlateList = words[1];
    v->m_rSlot1Key = words[2];
    v->m_rSlot2Key = words[3];
    v->m_rSlot1Action = words[4];
    v->m_rSlot2Action = words[5];
    v->m_rItemTemplate = words[6];
}

// The slot a key names: 1 or 2 (the first slot's key is compared first), 0 for none.
int M8FcSlot(const SFoodcycleVars* v, uint32_t key)
{
    if (key == v->m_rSlot1Key)
        return 1;
    if (key == v->m_rSlot2Key)
        return 2;
    return 0;
}

uint32_t& M8FcPlate(SFoodcycleVars* v, int slot)
{
    return slot == 1 ? v->m_rSlot1Plate : v->m_rSlot2Plate;
}

uint32_t M8FcFreeBit(int slot)
{
    return slot == 1 ? kFcSlot1Free : kFcSlot2Free;
}

// The burger inside the plate of the slot a key names, none when there is none.
uint32_t M8FcBurger(SFoodcycleVars* v, uint32_t key)
{
    const int slot = M8FcSlot(v, key);
    if (slot == 0)
        return 0;
    const uint32_t plate = M8FcPlate(v, slot);
    return plate != 0 ? PC_NATIVE(Item__Getitemincontainer)(plate, kBurgerTemplate) : 0u;
}

void M8FcHideAll(SFoodcycleVars* v, uint32_t list)
{
    const int32_t n = PC_NATIVE(Zlist__Getcount)(list);
    for (int32_t i = 0; i < n; ++i)
        PC_NATIVE(Item__Hideitem)(PC_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i)));
    (void)v;
}

void M8FcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    SFoodcycleVars* v = M8FcVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    if (!v || !words) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    // Both payloads: the item, then the slot action through which it was placed or the watch's
    // state (1 put down, 0 picked up).
    switch (id) {
    case kScriptMsg_itemplaced:
        if (words[1] == v->m_rSlot1Action) {
            v->m_rSlot1Plate = words[0];
            FoodcycleHideTrays(ctx);
        } else if (words[1] == v->m_rSlot2Action) {
            v->m_rSlot2Plate = words[0];
            FoodcycleHideTrays(ctx);
        }
        return;
    case kScriptMsg_itemwatch:
        if (words[1] == 1) {
            FoodcycleHideTrays(ctx);
        } else if (words[1] == 0) {
            // The first that holds the item, also when it is none (nothing picked up): an item
            // the controller does not know still shows the empty trays.
            if (words[0] == v->m_rTrackedItem)
                v->m_rTrackedItem = 0;
            else if (words[0] == v->m_rSlot1Plate)
                v->m_rSlot1Plate = 0;
            else if (words[0] == v->m_rSlot2Plate)
                v->m_rSlot2Plate = 0;
            FoodcycleShowEmptyTrays(ctx);
        }
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

float M8FcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    {
        SFoodcycleVars* v = M8FcVars(ctx);
        v->m_rSlot1Plate = v->m_rSlot2Plate = v->m_rTrackedItem = 0;
        v->m_lSlotFlags |= kFcSlot1Free | kFcSlot2Free;
        M8FcHideAll(v, v->m_rPlateList);
        M8FcHideAll(v, v->m_rFoodStockList);
        FoodcycleHideTrays(ctx);
    }
    KVN_CHANGE_STATE(&g_Foodcycle.m_Idle);
    KVN_END_RUN();
}

float M8FcIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The module functions, run on the controller's instance.

// Claims the slot: its flag free and a plate in it; the plate then cannot be picked up.
float M8EnableElevatorPickup(_ScriptState* ctx)
{
    KVN_BEGIN(SFcKeyArgs, 0);
    self->m_Locals.m_lResult = 0;
    if (SFoodcycleVars* v = M8FcVars(ctx)) {
        const int slot = M8FcSlot(v, self->m_Locals.m_rKey);
        if (slot != 0 && (v->m_lSlotFlags & M8FcFreeBit(slot)) && M8FcPlate(v, slot) != 0) {
            v->m_lSlotFlags &= ~M8FcFreeBit(slot);
            PC_NATIVE(Item__Enablepickup)(M8FcPlate(v, slot), 0);
            self->m_Locals.m_lResult = 1;
        }
    }
    KVN_RETURN();
    KVN_END();
}

float M8GetElevatorContainer(_ScriptState* ctx)
{
    KVN_BEGIN(SFcKeyArgs, 0);
    self->m_Locals.m_lResult = 0;
    if (SFoodcycleVars* v = M8FcVars(ctx)) {
        const int slot = M8FcSlot(v, self->m_Locals.m_rKey);
        self->m_Locals.m_lResult = slot != 0 ? M8FcPlate(v, slot) : 0u;
    }
    KVN_RETURN();
    KVN_END();
}

float M8GetBurgerInElevatorSlot(_ScriptState* ctx)
{
    KVN_BEGIN(SFcKeyArgs, 0);
    self->m_Locals.m_lResult = 0;
    if (SFoodcycleVars* v = M8FcVars(ctx))
        self->m_Locals.m_lResult = M8FcBurger(v, self->m_Locals.m_rKey);
    KVN_RETURN();
    KVN_END();
}

float M8TakeItemFromElevator(_ScriptState* ctx)
{
    KVN_BEGIN(SFcKeyArgs, 0);
    self->m_Locals.m_lResult = 0;
    if (SFoodcycleVars* v = M8FcVars(ctx)) {
        const uint32_t burger = M8FcBurger(v, self->m_Locals.m_rKey);
        if (burger != 0)
            PC_NATIVE(Item__Removeitemfromcontainer)(burger, M8FcPlate(v, M8FcSlot(v, self->m_Locals.m_rKey)));
        self->m_Locals.m_lResult = burger;
    }
    KVN_RETURN();
    KVN_END();
}

// Back to stock: listed, owned by none, reset uneaten at the position, hidden. None is ignored:
// a null entry in the stock would later be handed out as food.
float M8ReturnFoodItemToStock(_ScriptState* ctx)
{
    KVN_BEGIN(SFcReturnArgs, 0);
    if (SFoodcycleVars* v = M8FcVars(ctx)) {
        const uint32_t item = self->m_Locals.m_rItem;
        if (item == 0) {
            std::fprintf(stderr, "Scripts: M08: no food item to return to stock\n");
        } else {
            PC_NATIVE(Zlist__Add)(v->m_rFoodStockList, item);
            PC_NATIVE(Item__Setowner)(item, 0);
            PC_NATIVE(Item__Resetedibleitem)(item, self->m_Locals.m_afPosition);
            PC_NATIVE(Item__Hideitem)(item);
        }
    }
    KVN_RETURN();
    KVN_END();
}

float M8SetTrackedItem(_ScriptState* ctx)
{
    KVN_BEGIN(SFcItemArgs, 0);
    if (SFoodcycleVars* v = M8FcVars(ctx))
        v->m_rTrackedItem = self->m_Locals.m_rItem;
    KVN_RETURN();
    KVN_END();
}

// Gives a claimed slot back (its plate may be none by now: enabling none does nothing).
float M8EnablePickupForKey(_ScriptState* ctx)
{
    KVN_BEGIN(SFcKeyArgs, 0);
    if (SFoodcycleVars* v = M8FcVars(ctx)) {
        const int slot = M8FcSlot(v, self->m_Locals.m_rKey);
        if (slot != 0) {
            v->m_lSlotFlags |= M8FcFreeBit(slot);
            PC_NATIVE(Item__Enablepickup)(M8FcPlate(v, slot), 1);
        }
    }
    KVN_RETURN();
    KVN_END();
}

// The cook's: the first plate and three items of stock, each reset, shown and put into it; none
// with fewer, and then neither list changes.
float M8PreparePlate(_ScriptState* ctx)
{
    KVN_BEGIN(SFcResultArgs, 0);
    self->m_Locals.m_lResult = 0;
    if (SFoodcycleVars* v = M8FcVars(ctx)) {
        if (PC_NATIVE(Zlist__Getcount)(v->m_rPlateList) >= 1 && PC_NATIVE(Zlist__Getcount)(v->m_rFoodStockList) >= 3) {
            const uint32_t plate = PC_NATIVE(Zlist__Getref)(v->m_rPlateList, 0);
            PC_NATIVE(Zlist__Remove)(v->m_rPlateList, plate);
            for (int i = 0; i < 3; ++i) {
                const uint32_t item = PC_NATIVE(Zlist__Getref)(v->m_rFoodStockList, 0);
                PC_NATIVE(Zlist__Remove)(v->m_rFoodStockList, item);
                float at[3] = {};
                PC_NATIVE(Zgeom__Getposition)(at, item);
                PC_NATIVE(Item__Resetedibleitem)(item, at);
                PC_NATIVE(Item__Showitem)(item);
                PC_NATIVE(Item__Insertitemincontainer)(item, plate);
            }
            self->m_Locals.m_lResult = plate;
        }
    }
    KVN_RETURN();
    KVN_END();
}

#define KVN_M8FC_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

void FoodcycleHideTrays(_ScriptState* controller)
{
    if (SFoodcycleVars* v = M8FcVars(controller)) {
        ScriptSF::SendCommand(v->m_rSlot1Action, kScriptMsg_actionhide, nullptr, controller->m_rGeom);
        ScriptSF::SendCommand(v->m_rSlot2Action, kScriptMsg_actionhide, nullptr, controller->m_rGeom);
    }
}

void FoodcycleShowEmptyTrays(_ScriptState* controller)
{
    if (SFoodcycleVars* v = M8FcVars(controller)) {
        if (v->m_rSlot1Plate == 0)
            ScriptSF::SendCommand(v->m_rSlot1Action, kScriptMsg_actionshow, nullptr, controller->m_rGeom);
        if (v->m_rSlot2Plate == 0)
            ScriptSF::SendCommand(v->m_rSlot2Action, kScriptMsg_actionshow, nullptr, controller->m_rGeom);
    }
}

KVN_SCRIPT_DATA(M08) SFoodcycleRecords g_Foodcycle = {
    {g_Foodcycle.m_szName, sizeof(SFoodcycleVars), 0, &g_Foodcycle.m_Root, nullptr, nullptr, &M8FcProcessMessage,
     nullptr, nullptr, &M8FcImports, nullptr, nullptr, nullptr, g_Foodcycle.m_aProperties},
    {&g_Foodcycle.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    {&M8FcRootRun, kKvMinCallee, 0, 0, nullptr},
    {&g_Foodcycle.m_IdleRun, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Foodcycle.m_Root, nullptr},
    KVN_M8FC_DESC_(M8FcIdleRun, KvNoLocals),
    KVN_M8FC_DESC_(M8ReturnFoodItemToStock, SFcReturnArgs),
    KVN_M8FC_DESC_(M8GetBurgerInElevatorSlot, SFcKeyArgs),
    KVN_M8FC_DESC_(M8GetElevatorContainer, SFcKeyArgs),
    KVN_M8FC_DESC_(M8SetTrackedItem, SFcItemArgs),
    KVN_M8FC_DESC_(M8TakeItemFromElevator, SFcKeyArgs),
    KVN_M8FC_DESC_(M8EnableElevatorPickup, SFcKeyArgs),
    KVN_M8FC_DESC_(M8EnablePickupForKey, SFcKeyArgs),
    KVN_M8FC_DESC_(M8PreparePlate, SFcResultArgs),
    {MissionProp(kMpRef, 7), kMpEnd},
    "M08_Foodcyclecontroller"};

void FoodcycleUse(SLibraryRecords&) {}

}  // namespace M08
