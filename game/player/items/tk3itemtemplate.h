// ZTK3ItemTemplate: the game's item template. It knows its game kind (from its own name), the
// hold animations the player and the characters use for it (names from the scene, their places
// in the hold-animation tables filled in by the player and the characters), how many bites a
// consumable allows and whether it can be injected. Every game template joins the game data's
// list of item templates when it is made. Main thread only.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/objects/itemtemplate.h"
#include "game/player/items/tk3itemtype.h"

#include <cstdint>

class ZTK3ItemTemplate : public ZItemTemplate {
public:
    ZTK3ItemTemplate(const char* name, ZBaseGeom* record);

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream&) override { return true; }
    // A template's own values are scene data; copying one copies none of them.
    void CopyData(const ZGEOM*) override {}
    ZItem* CreateItem(ZGROUP* group, unsigned id, bool setVisibility, bool visible) override;
    unsigned GetItemClassId() const override;

    virtual ETK3ItemType GetTK3ItemType() const { return m_eTK3ItemType; }

    // The item template called name: the group's own lookup first, then each direct child group's
    // in turn; null for a null group or when none is an item template.
    static ZItemTemplate* FindInGroup(ZGROUP* group, const char* name);

    ETK3ItemType m_eTK3ItemType = NoType;
    ZRTString m_sUBHoldAnim;        // the player's upper-body hold animation
    ZRTString m_sUBHoldAnim2;       // the player's second hold animation
    ZRTString m_sActorUBHoldAnim;   // the characters' upper-body hold animation
    int32_t m_iUBHoldAnimIdx = -1;
    int32_t m_iUBHoldAnim2Idx = -1;
    int32_t m_iActorUBHoldAnimIdx = -1;
    uint8_t m_nBites = 1;
    bool m_bSyringe = false;
    bool m_bSyringe2 = false;
    // Food and drink: a consumable is eaten or drunk bite by bite (set by the level's scripts' items).
    bool m_bEdible = false;
    bool m_bDrinkable = false;

    static constexpr unsigned kClass = 1049640;
    static const RTP::ZPropertyInfo Info;
};

// Adds a game template's reference to the game data's list of item templates (when the game data
// is the game's).
void TK3ItemTemplateRegister(unsigned long ref);
