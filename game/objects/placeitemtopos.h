// ZPlaceItemToPos ("ZGEOM_PlaceItemToPos", "PlaceItemToPos"): a spot where the player puts
// down one given item, or any item of a given template, from his hands or his inventory; its
// listeners are told what was placed.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"

class ZAction;
class ZGEOM;
class ZItem;
class ZItemTemplate;

class ZPlaceItemToPos : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override {}
    // Resolves the item and the template.
    void Init2() override;
    void PostInit() override;
    void CopyData(ZEventBase*) override {}
    int Command(unsigned short id, void* data) override;

    bool CanPlace();

    REFTAB m_Listeners{5, 0};
    ZGEOMREF m_rItem;
    ZGEOMREF m_rItemTemplate;
    ZAction* m_pAction = nullptr;
    bool m_bEnabled = true;
    ZItem* m_pItem = nullptr;
    ZItemTemplate* m_pItemTemplate = nullptr;

    static ZMessageResolver s_msgActivate;
    static ZMessageResolver s_msgPlaceItemToPos;
    static const RTP::ZPropertyInfo Info;
};
