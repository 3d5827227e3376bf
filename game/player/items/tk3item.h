// ZTK3Item: the game's item instance. It can take another kind than its template's, counts the
// bites taken of a consumable, carries its infections (poison, sedative, aphrodisiac) and a lock
// that keeps it from ever being picked up, and knows its ground object (the first child called
// "Ground*") with its use animation. Main thread only.
#pragma once

#include "engine/objects/zitem.h"
#include "game/player/items/tk3itemtype.h"

#include <cstdint>

class ZTK3ItemTemplate;
namespace Animation {
struct Header;
}

class ZTK3Item : public ZItem {
public:
    using ZItem::ZItem;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostClassInit() override;
    bool VerifyItemTemplate(const ZItemTemplate* itemTemplate) override;
    // Enabling shows the pick-up action unless the item is locked; disabling hides it.
    void EnablePickup(bool show) override;

    // The override when one is set, else the game template's kind, else NoType.
    virtual ETK3ItemType GetTK3ItemType();
    virtual void OverrideItemType(ETK3ItemType type) { m_eOverrideType = type; }
    // The ground object's use animation, once, when both exist.
    virtual void UseItemActivateAnimation();
    // The override kind's name, else the geom's name, else "<NONAME>".
    const char* Name() const;

    ZTK3ItemTemplate* GetTK3Template();
    // The template's bites left; 0 without a game template.
    int GetNumBites();
    // Takes a bite while any is left; answers the bites taken.
    unsigned RemoveBite();
    // Bites taken become n when 1 <= n <= the template's bites, else 0.
    void RestoreBites(unsigned n);

    enum : uint8_t { kPoisoned = 1, kSedated = 2, kAphrodisiac = 8 };
    bool IsPoisoned() const { return (m_nInfection & kPoisoned) != 0; }
    bool IsSedated() const { return (m_nInfection & kSedated) != 0; }
    bool IsAphrodisiac() const { return (m_nInfection & kAphrodisiac) != 0; }
    void ClearInfection() { m_nInfection = 0; }
    static void GetPropertyAnasteticInfected(ZTK3Item& item, bool& on) { on = item.IsSedated(); }
    static void SetPropertyAnasteticInfected(ZTK3Item& item, const bool& on) { item.SetInfection(kSedated, on); }
    static void GetPropertyPoisonInfected(ZTK3Item& item, bool& on) { on = item.IsPoisoned(); }
    static void SetPropertyPoisonInfected(ZTK3Item& item, const bool& on) { item.SetInfection(kPoisoned, on); }
    static void GetPropertyAphrodiciacInfected(ZTK3Item& item, bool& on) { on = item.IsAphrodisiac(); }
    static void SetPropertyAphrodiciacInfected(ZTK3Item& item, const bool& on)
    {
        item.SetInfection(kAphrodisiac, on);
    }

    ETK3ItemType m_eOverrideType = NoType;
    uint8_t m_nInfection = 0;
    uint32_t m_lBitesTaken = 0;
    bool m_bPickupLocked = false;
    ZGEOMREF m_rGround;
    Animation::Header* m_pUseAnim = nullptr;

    static constexpr unsigned kClass = 1049642;
    static const RTP::ZPropertyInfo Info;

private:
    void SetInfection(uint8_t bit, bool on)
    {
        m_nInfection = static_cast<uint8_t>(on ? (m_nInfection | bit) : (m_nInfection & ~bit));
    }
};
