// ZTK3CombineItems: a group holding the prepared results of one item combination. The group
// itself and its siblings named after it with "_0", "_1", ... each hold one result's items,
// kept inactive until the player combines the two source items; each combination then brings
// out the next result (into the world at the first item, or straight to the player) and takes
// both source items out of play.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zgroup.h"

#include <cstdint>

class ZIKHAND;
class ZItem;

class ZTK3CombineItems : public ZGROUP {
public:
    static constexpr unsigned kClass = 0x100442;
    static constexpr int kMaxResultItems = 16;

    // "CombineItems"'s record.
    struct SCombine {
        ZItem* m_pFirst;
        ZItem* m_pSecond;
    };

    ZTK3CombineItems(const char* name, ZBaseGeom* record);
    ~ZTK3CombineItems() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Collects the result groups, takes their items and registers the pair with the player.
    void ClassInit2() override;
    void CopyData(const ZGEOM* source) override;
    bool PostLoad(ISerializerStream& stream) override;
    // "CombineItems" while results are left; everything else goes to the group.
    int ClassCommand(unsigned short id, void* data) override;

    void CombineItems(ZItem* first, ZItem* second);
    void SpawnCombineItems(ZGEOM* source);
    void DetachAndInactivateItem(ZItem* item);
    ZIKHAND* GetItemHand(ZItem* item);
    // The game kind of a template; 0 for none or a template of another class.
    static int GetItemType(ZGEOM* itemTemplate);

    int32_t m_iNumInstances = 0;
    int32_t m_iNumUsed = 0;
    bool m_bGiveToPlayer = false;
    ZGEOMREF m_rTemplate1;
    ZGEOMREF m_rTemplate2;
    ZGEOM* m_pTemplate1 = nullptr;
    ZGEOM* m_pTemplate2 = nullptr;
    REFTAB* m_pInstances = nullptr;

    static ZMessageResolver m_msgCombineItems;
    static const RTP::ZPropertyInfo Info;

private:
    void ResolveTemplates();
};
