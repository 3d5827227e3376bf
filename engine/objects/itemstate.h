// ZItemState ("ZGEOM_ItemState", "ItemState"): the item-state event on a child of an item
// template. It enters its object into the template's state table for each state of its set and,
// when an item enters one of them, makes a copy of the geometry (its object, or a use geom)
// into the item, the item's parent, its owner or the scene root, after a delay and for a
// duration. ZItemStateProjectile copies the weapon's ammunition projectile instead. Main thread
// only.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/objects/itemenums.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

class CCom;
class ZCAMERA;
class ZGEOM;
class ZItem;
class ZItemTemplate;

class ZItemState : public ZBaseConRout {
public:
    ZItemState();
    ~ZItemState() override = default;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    int Command(unsigned short id, void* data) override;
    void End() override {}

    // Makes this event's geometry for the item (see the item's state rules).
    virtual void SetItemGeometry(ZItemTemplate* itemTemplate, ZItem* item);
    // Reports the animation name under "strAnimName" when there is one.
    virtual void GetItemSettings(CCom* values);
    // The geometry to copy instead of the event's own object, or null.
    virtual ZGEOM* GetUseGeom(ZItem* item);
    virtual bool IsMain() { return m_bMain; }
    // Puts a camera of new state geometry into use (cameras named "*Overlay" are left alone).
    virtual void EnableCamera(ZCAMERA* camera);

    unsigned short m_msgItemStateCreate = 0;
    unsigned short m_msgItemSetState = 0;
    unsigned short m_msgItemGetAnimName = 0;
    ZBitfield<ITEMSTATE> m_States;
    bool m_bMain = false;
    ITEMDEST m_eDest = ID_ITEM;
    float m_fActivateDelay = 0.0f;
    float m_fDuration = 0.0f;
    bool m_bReuse = false;
    bool m_bRemove = false;
    ZRTString m_strAnimName;
    ZGEOMREF m_rUseGeom;
    bool m_bOnlyInView = false;

    static const RTP::ZPropertyInfo Info;

protected:
    // Registers the object with its parent template, or removes the event outside templates and
    // items.
    void Register();
};

class ZItemStateProjectile : public ZItemState {
public:
    // The projectile of the weapon's ammunition template, or null.
    ZGEOM* GetUseGeom(ZItem* item) override;
};

// Seconds of game time now, and `delay` seconds after now in whole ticks of 1/1024 s.
float ItemStateNow();
float ItemStateTimeAfter(float delay);
