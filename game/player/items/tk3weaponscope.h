// Scope data of the weapons, read by the camera's scope overlays: ZTK3WeaponScope names the
// overlay geoms of a scope and of its upgraded forms; ZTK3ScopeDescriptor holds a scope's
// viewport and two values nothing here reads. Both are routines with scene properties only.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZTK3WeaponScope : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    static void GetScopeOverlay(ZTK3WeaponScope& s, ZGEOMREF& ref) { ref = s.m_rScopeOverlay; }
    static void SetScopeOverlay(ZTK3WeaponScope& s, const ZGEOMREF& ref) { s.m_rScopeOverlay = ref; }
    static void GetUpgradeScopeOverlay1(ZTK3WeaponScope& s, ZGEOMREF& ref) { ref = s.m_rUpgradeScopeOverlay1; }
    static void SetUpgradeScopeOverlay1(ZTK3WeaponScope& s, const ZGEOMREF& ref) { s.m_rUpgradeScopeOverlay1 = ref; }
    static void GetUpgradeScopeOverlay2(ZTK3WeaponScope& s, ZGEOMREF& ref) { ref = s.m_rUpgradeScopeOverlay2; }
    static void SetUpgradeScopeOverlay2(ZTK3WeaponScope& s, const ZGEOMREF& ref) { s.m_rUpgradeScopeOverlay2 = ref; }
    static void GetRedDotSightScopeOverlay(ZTK3WeaponScope& s, ZGEOMREF& ref) { ref = s.m_rRedDotSightScopeOverlay; }
    static void SetRedDotSightScopeOverlay(ZTK3WeaponScope& s, const ZGEOMREF& ref)
    {
        s.m_rRedDotSightScopeOverlay = ref;
    }

    ZGEOMREF m_rScopeOverlay;
    ZGEOMREF m_rUpgradeScopeOverlay1;
    ZGEOMREF m_rUpgradeScopeOverlay2;
    ZGEOMREF m_rRedDotSightScopeOverlay;

    static const RTP::ZPropertyInfo Info;
};

class ZTK3ScopeDescriptor : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    void GetViewport(float out[4]) const;

    // Four properties of their own, in this order.
    float m_fViewport0 = 0.0f;
    float m_fViewport1 = 0.0f;
    float m_fViewport2 = 0.0f;
    float m_fViewport3 = 0.0f;
    uint8_t m_bFlag = 0;
    int32_t m_lValue = 0;

    static const RTP::ZPropertyInfo Info;
};
