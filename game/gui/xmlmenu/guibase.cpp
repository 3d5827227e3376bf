/*
 * Supplies what the menu objects share: reading a name and position, measuring a window group,
 * switching and linking controls, and turning attribute keywords into numbers. The keyword readers
 * return false and leave their output alone when the attribute is missing or unknown, so a default
 * set beforehand survives. GetSize works in the group's own coordinates, and elements use its
 * result to report their extent.
 */
#include "game/gui/xmlmenu/guibase.h"

#include "engine/scene/basegeom.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/winpic.h"
#include "game/gui/xmlmenu/menuattributes.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

// A missing Name keeps the current one, which is "Not_Initialized" on a new object.
void ZGUIBase::readParams(const char** attributes, ZMenuElements*)
{
    if (const char* name = GetAttr(attributes, "Name"))
        SetName(name);
    ReadV2(m_vPos, attributes, nullptr);
}

void ZGUIBase::addElement(const char*, ZGUIBase*) {}

// Both extents start at 0, so an object lying wholly at negative coordinates adds nothing. Nested
// groups are passed over, since only window objects are measured.
void ZGUIBase::GetSize(ZWINGROUP* group, float* size)
{
    size[0] = size[1] = 0.0f;
    for (ZBaseGeom* r = group ? group->m_pFirstChild : nullptr; r; r = r->Next()) {
        ZGEOM* child = r->m_pGeom;
        if (!child || !child->IsA<ZWINOBJ>())
            continue;
        auto* o = static_cast<ZWINOBJ*>(child);
        // m_Size holds half extents. Pictures and line objects replace these figures below with
        // their own.
        float w = 2.0f * r->m_Size[0];
        float h = 2.0f * r->m_Size[1];
        if (o->IsA<ZWINPIC>())
            w = h = float(static_cast<ZWINPIC*>(o)->m_lPicSize);
        if (o->IsA<ZLINEOBJ>()) {
            auto* line = static_cast<ZLINEOBJ*>(o);
            const float lineHeight = float(line->GetLineHeight());
            // An object with no lines yet still counts as one line high. With a line height of 20,
            // three lines give 60.
            h = line->m_iLines < 2 ? lineHeight : lineHeight * float(line->m_iLines);
        }
        const float x = r->m_Pos[0];
        const float y = r->m_Pos[1];
        const unsigned char align = o->GetAlignment();
        float right = w;
        // The alignment says which point of the object its position marks. For x = 50 and w = 40
        // the right edge is 90 when left-aligned, 50 when right-aligned and 70 when centred. With
        // no horizontal flag x is ignored and the edge is w.
        if (align & ZWINOBJ::kLeft)
            right = x + w;
        else if (align & ZWINOBJ::kRight)
            right = x;
        else if (align & ZWINOBJ::kCentre)
            right = x + w / 2.0f;
        // The vertical default takes y as the top edge, with y growing downwards.
        float bottom = y + h;
        if (align & ZWINOBJ::kBottom)
            bottom = y;
        else if (align & ZWINOBJ::kMiddle)
            bottom = y + h / 2.0f;
        if (right > size[0])
            size[0] = right;
        if (bottom > size[1])
            size[1] = bottom;
    }
}

// A null name becomes an empty one, and the copy is cut to fit but always terminated.
void ZGUIBase::SetName(const char* name)
{
    SDL_strlcpy(m_szName, name ? name : "", sizeof m_szName);
}

void ZGUIBase::SetChecked(bool on, ZWINOBJ* const* first, ZWINOBJ* const* second, int count)
{
    // The count is tested before the entry, so a full list needs no closing null.
    for (int i = 0; first && i < count && first[i]; ++i) {
        if (on)
            first[i]->MakeActive();
        else
            first[i]->MakeInactive();
    }
    for (int i = 0; second && i < count && second[i]; ++i) {
        if (on)
            second[i]->MakeInactive();
        else
            second[i]->MakeActive();
    }
}

// Only the two links that face each other are set, so a column is made by linking each
// neighbouring pair.
void ZGUIBase::LinkVertical(ZCONTROL* upper, ZCONTROL* lower)
{
    if (!upper || !lower)
        return;
    upper->SetNextFocus(lower, ZCONTROL::FOCUS_Down);
    lower->SetNextFocus(upper, ZCONTROL::FOCUS_Up);
}

bool ZGUIBase::ReadElementAlignment(int& alignment, const char** attributes, const char* name)
{
    const char* text = GetAttr(attributes, name);
    if (!text)
        return false;
    // The index in this table is the value returned, so the order must not change.
    static const char* const kNames[] = {"Right", "Left", "Center"};
    for (int i = 0; i < 3; ++i) {
        if (SameText(text, kNames[i])) {
            alignment = i;
            return true;
        }
    }
    return false;
}

bool ZGUIBase::ReadType(unsigned& mask, const char** attributes)
{
    const char* text = GetAttr(attributes, "Value");
    if (!text)
        return false;
    static const struct {
        const char* m_pName;
        unsigned m_lBit;
    } kStates[] = {{"Normal", 0x01}, {"Pushed", 0x02}, {"Focus", 0x08}, {"Disabled", 0x20}, {"Background", 0x80}};
    for (const auto& state : kStates) {
        if (SameText(text, state.m_pName)) {
            // The bit is added to those already there: "Normal" read into a mask of 0x08 gives
            // 0x09.
            mask |= state.m_lBit;
            return true;
        }
    }
    return false;
}

bool ZGUIBase::ReadNavigation(int& navigation, const char** attributes)
{
    const char* text = GetAttr(attributes, "Navigation");
    if (!text)
        return false;
    if (SameText(text, "Vertical")) {
        navigation = NAVIGATION_Vertical;
        return true;
    }
    if (SameText(text, "Horizontal")) {
        navigation = NAVIGATION_Horizontal;
        return true;
    }
    return false;
}
