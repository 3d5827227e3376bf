// ZTK3InventoryRing: the carried items on the inventory menu's ring: which entries stand on it and
// in which order, the entry in front, the queued turns and the spin from one entry to the next,
// and where each entry stands in the item view. The menu element feeds it the player's items.
#pragma once

#include "game/gui/menus/stackarrayslotinsert.h"

#include <cstdint>

class ZItem;
class ZGEOM;

class ZTK3InventoryRing {
public:
    // Entry kinds.
    enum ETK3SpecEntry : int32_t { kHold = 0, kHeld = 1, kCancel = 2, kUnpack = 3, kUse = 4 };
    // How an inventory item joins the ring.
    enum ERule : int { kNoEntry, kGameItem, kWeapon, kContainer };
    static constexpr int kMaxEntries = 192;
    static constexpr int kMaxCoins = 10;
    static constexpr int kFiberWire = 38;
    static constexpr int kBinoculars = 266;
    static constexpr int kCoin = 300;
    static constexpr int kCakeBox = 124;
    static constexpr int kCakeBoxDelivery = 284;

    struct sInventoryEntry {
        int32_t m_eItemType = 0;
        int32_t m_eEntryKind = kHold;
        ZItem* m_pItem = nullptr;
        ZGEOM* m_pGeom = nullptr;
        float m_vPosition[3] = {};
        // The view geom's centre of geometry about its origin, taken off its place on the ring.
        float m_vCentre[3] = {};
        float m_fTargetAngle = 0.0f;
        float m_fAngle = 0.0f;
    };

    // One carried item as the ring sees it.
    struct SItem {
        ZItem* m_pItem = nullptr;
        uint32_t m_rItem = 0;
        int32_t m_eItemType = 0;
        ERule m_eRule = kNoEntry;
    };

    // What the ring asks of the inventory while it is built.
    class ISource {
    public:
        virtual ~ISource() = default;
        // The coin of a remembered ref, null when it is gone.
        virtual ZItem* LiveCoin(uint32_t ref) = 0;
        // A remembered coin joins the inventory again; false when it cannot.
        virtual bool PutBack(ZItem* coin) = 0;
    };

    // Builds the ring: the held item (null when the hands are empty), the suitcase carried (null
    // without), then the other carried items in inventory order.
    void Build(const SItem* held, const SItem* suitcase, const SItem* items, int count, ISource* source);
    // Selects the first entry of a kind (of an entry kind when the kind is 0); false when none.
    bool Select(int32_t kind, int32_t entryKind);
    // Gives each entry its angle from its place counted from the selected one, and its position.
    void Place();
    // The ring's radius for its entry count.
    float Radius() const { return 17.0f * float(m_aEntries.Count()) + 10.0f; }
    // Where an entry at angle a stands for radius r.
    static void Position(float a, float r, float* out);

    // A turn by n entries towards the previous (left) or next one; refused on an empty ring or
    // while turns the other way are queued.
    bool TurnLeft(int n);
    bool TurnRight(int n);
    // One frame at `now` seconds: starts, advances and finishes spin steps; true while spinning.
    bool Frame(float now);

    int Count() const { return m_aEntries.Count(); }
    sInventoryEntry& Entry(int i) { return m_aEntries[i]; }
    const sInventoryEntry& Entry(int i) const { return m_aEntries[i]; }
    sInventoryEntry* Front() { return Count() > 0 ? &m_aEntries[m_iSelected] : nullptr; }

    ZStackArraySlotInsert<kMaxEntries, sInventoryEntry, float> m_aEntries;
    float m_fFrontKey = 1000.0f;
    float m_fBackKey = 0.0f;
    int m_iSelected = 0;
    int32_t m_iRememberedKind = kFiberWire;
    int m_iPendingSteps = 0;
    bool m_bSpinning = false;
    float m_fSpinStart = 0.0f;
    float m_fLastFrame = 0.0f;
    float m_fRadius = 10.0f;
    // The front item's turn about the vertical axis, in radians, while the ring stands.
    float m_fFrontTurn = 0.0f;
    // The coins met at the first build, kept as refs: a coin deleted since is never touched.
    uint32_t m_arCoins[kMaxCoins] = {};
    // The next coin to give back is the one after this; the first is the first recorded.
    int m_iCoinIndex = kMaxCoins - 1;
    bool m_bCoinsRecorded = false;

private:
    sInventoryEntry* InsertFront(int32_t kind, int32_t entryKind, ZItem* item);
    sInventoryEntry* InsertBack(int32_t kind, int32_t entryKind, ZItem* item);
    void FillEntry(const SItem& item);
    void StartStep();
};
