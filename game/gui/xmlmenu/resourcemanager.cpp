/*
 * Lends the menu scene's ready-made widgets to elements being set up and takes them back by moving
 * them between parents, so a widget counts as free while it is a child of its pool.
 * SetupResourceGroups has to run first: until then the pool pointers are null and nothing is lent.
 * Buttons, sliders and text groups are assembled from several pools, their text through PlaceLine
 * and their pictures through AddButtonGraphic; releasing one returns those parts to their own
 * pools before the widget itself. The 3D menu cameras work differently: they are objects owned
 * here and lent through one reserved flag per slot.
 */
#include "game/gui/xmlmenu/resourcemanager.h"

#include "engine/objects/zcamera.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/slider.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/winpic.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/menu3dcam.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <vector>

namespace {

// Null for a null group, an unknown name or a geom that is not a group, so one null test on the
// pool covers all three cases later.
ZGROUP* FindPool(ZGROUP* group, const char* name)
{
    ZGEOM* found = group ? group->FindGeom(name) : nullptr;
    return found && found->IsA<ZGROUP>() ? static_cast<ZGROUP*>(found) : nullptr;
}

// The direct children of a group, taken before any moves.
std::vector<ZGEOM*> Children(ZGROUP* group)
{
    // Callers move children to other parents while they loop, which changes the sibling links
    // Next() follows; the copied pointers stay usable.
    std::vector<ZGEOM*> out;
    for (ZBaseGeom* r = group ? group->m_pFirstChild : nullptr; r; r = r->Next()) {
        if (r->m_pGeom)
            out.push_back(r->m_pGeom);
    }
    return out;
}

// The pool's first widget when it is a window group, moved under the target. Nothing without a
// target: a widget left in its pool would be lent again by the next call.
ZWINGROUP* TakeGroup(ZGROUP* pool, ZGROUP* target)
{
    // Only the first child is considered: if it is not a window group, the call fails without
    // looking further down the pool.
    ZGEOM* widget = pool && pool->m_pFirstChild ? pool->m_pFirstChild->m_pGeom : nullptr;
    if (!widget || !target || !widget->IsA<ZWINGROUP>())
        return nullptr;
    target->AttachGeom(widget, false);
    return static_cast<ZWINGROUP*>(widget);
}

// With a null pool the widget simply stays under its present parent.
void GiveBack(ZGROUP* pool, ZGEOM* widget)
{
    if (pool && widget)
        pool->AttachGeom(widget, false);
}

void Place(ZGEOM* geom, float x, float y, float z)
{
    const float at[3] = {x, y, z};
    geom->SetPos(at);
}

// Changes the one flag bit and keeps the others in m_nFlags; the casts narrow the int results back
// to the field's eight bits.
void SetFades(ZWINOBJ* widget, bool on)
{
    widget->m_nFlags = on ? uint8_t(widget->m_nFlags | ZWINOBJ::kFlagFades) : uint8_t(widget->m_nFlags & ~ZWINOBJ::kFlagFades);
}

// The order in which selected kinds get their lines, and so the order in a caller's list: kinds
// 0x09 yields the normal line first, then the focus line.
constexpr uint32_t kKinds[4] = {ZResourceManager::KIND_Normal, ZResourceManager::KIND_Focus,
                                ZResourceManager::KIND_Disabled, ZResourceManager::KIND_Shadow};

}  // namespace

// Call this while no line objects are lent out: the fill loop counts the free ones only, so lent
// lines would be replaced by extra copies.
void ZResourceManager::SetupResourceGroups(ZGROUP* resourceGroup, ZGROUP* fontGroup)
{
    m_pLineObjs = FindPool(resourceGroup, "LineObjs");
    m_pButtons = FindPool(resourceGroup, "Buttons");
    m_pSliders = FindPool(resourceGroup, "Sliders");
    m_pGroups = FindPool(resourceGroup, "Groups");
    m_pGraphics = FindPool(resourceGroup, "Graphic");
    m_pButtonGraphics = FindPool(resourceGroup, "ButtonGraphic");
    m_pFrames = FindPool(resourceGroup, "Frames");
    static const char* const kFonts[3] = {"Header", "Menu", "Text"};
    for (int i = 0; i < 3; ++i) {
        ZGEOM* font = fontGroup ? fontGroup->FindGeom(kFonts[i]) : nullptr;
        // A font that is missing or of another type leaves a null slot, which GetLineObj passes on
        // to SetFont as it is.
        m_apFonts[i] = font && font->IsA<ZFONT>() ? static_cast<ZFONT*>(font) : nullptr;
    }
    // Without a first line object there is nothing to copy, so the pool keeps what it has.
    if (!m_pLineObjs || !m_pLineObjs->m_pFirstChild || !m_pLineObjs->m_pFirstChild->m_pGeom)
        return;
    // The PC scenes carry more line objects than the console's; menus laid out for them need as
    // many.
    ZGEOM* first = m_pLineObjs->m_pFirstChild->m_pGeom;
    const int found = NumberOfFreeLineObjects();
    int added = 0;
    // Each copy is made under the pool and raises its child count, which ends the loop: 40 found
    // means 76 added. A pool that already holds 116 or more gets none, and a failed copy stops the
    // loop, as the count would no longer grow.
    while (NumberOfFreeLineObjects() < kLineObjects) {
        if (!first->DuplicateInit(m_pLineObjs, first->m_pBaseGeom->m_Mat, first->m_pBaseGeom->m_Pos,
                                  first->m_pBaseGeom->GetName(), true))
            break;
        ++added;
    }
    if (added > 0)
        SDL_Log("menu: %d menu line objects, %d added as the PC scenes have", found, added);
}

// Lent lines hang under other groups and are therefore not counted.
int ZResourceManager::NumberOfFreeLineObjects() const
{
    return m_pLineObjs ? int(m_pLineObjs->m_nChildCount) : 0;
}

// Maps a kind, or a part's state mask, to one entry of the colour set. Without a colour set the
// widget gets colour 0 at full alpha, which is how shadow lines are coloured.
void ZResourceManager::SetColor(uint32_t kind, ZWINOBJ* widget, ZColorSet* colorSet)
{
    if (!widget)
        return;
    if (!colorSet) {
        widget->SetColor(0u, false);
        widget->SetAlpha(255);
        return;
    }
    // Combined masks count too: 129 is normal plus shadow, 10 is the type GetLineObj gives focus
    // lines. A mask outside these lists leaves the widget's colour and alpha untouched.
    int index = -1;
    if (kind == 1 || kind == 2 || kind == 128 || kind == 129)
        index = ZColorSet::COLOR_Normal;
    else if (kind == 8 || kind == 10)
        index = ZColorSet::COLOR_Focus;
    else if (kind == 32)
        index = ZColorSet::COLOR_Disabled;
    if (index < 0)
        return;
    const uint32_t colour = colorSet->GetColor(index);
    widget->SetColor(colour, false);
    // The top byte of the colour is its alpha: 0x80FFFFFF gives alpha 128.
    widget->SetAlpha(static_cast<unsigned char>(colour >> 24));
}

// An alignment outside 0 to 2 changes nothing, so the widget keeps the one it had.
void ZResourceManager::SetAlignment(ZWINOBJ* widget, int alignment)
{
    if (!widget || alignment < 0 || alignment > 2)
        return;
    // The constant is a table of three bytes read from the low end: right (0) gives 0x02, left (1)
    // gives 0x01 and center (2) gives 0x04. The high four bits of the widget's alignment are kept.
    const uint8_t nibble = static_cast<uint8_t>((0x040102u >> (8 * alignment)) & 0xFF);
    widget->SetAlignment(static_cast<unsigned char>((widget->GetAlignment() & 0xF0) | nibble));
}

// Prepares the pool's first line but leaves it in the pool. Until the caller attaches it
// elsewhere, a second call returns and reconfigures the same line; PlaceLine does both steps. The
// alignment argument is ignored here and applied by PlaceLine.
ZLINEOBJ* ZResourceManager::GetLineObj(const float* pos, ZColorSet* colorSet, uint32_t kind, int font, int, bool noFocus)
{
    ZGEOM* geom = m_pLineObjs && m_pLineObjs->m_pFirstChild ? m_pLineObjs->m_pFirstChild->m_pGeom : nullptr;
    if (!geom || !geom->IsA<ZLINEOBJ>())
        return nullptr;
    auto* line = static_cast<ZLINEOBJ*>(geom);
    // From here on every setting is written afresh, because the line may still carry the geometry,
    // width, spacing or fade flag of its last use.
    line->RemoveGeometry();
    Place(line, pos[0], pos[1], 0.0f);
    line->SetFont(font >= 0 && font < 3 ? m_apFonts[font] : nullptr);
    SetFades(line, false);
    line->SetWidth(400);
    line->m_iLineSpacing = 0;
    line->SetAlignment(1);
    line->m_iExtraSpacing = 0;
    // Lines without a colour set, the shadows among them, get a priority one below that of
    // coloured text.
    line->SetPriority(colorSet ? 13 : 12);
    SetColor(kind, line, colorSet);
    // A focus line is given type 10, that is 8 plus 2, so it carries a second state bit. The other
    // kinds are used as the type unchanged.
    const uint32_t type = kind == 8 ? 10 : kind;
    line->SetType(static_cast<unsigned char>(type));
    if ((type & 8) && !noFocus)
        SetFades(line, true);
    return line;
}

// Takes a line from the pool and puts it to use in one step. The group is tested before anything
// is taken, so a null group leaves the pool's first line unchanged. Null also comes back when the
// pool has run out, and callers then go on with fewer lines.
ZLINEOBJ* ZResourceManager::PlaceLine(const float* pos, ZColorSet* colorSet, uint32_t kind, int font, int alignment,
                                      bool noFocus, ZWINGROUP* group)
{
    ZLINEOBJ* line = group ? GetLineObj(pos, colorSet, kind, font, alignment, noFocus) : nullptr;
    if (!line)
        return nullptr;
    line->Hide(false);
    group->AttachGeom(line, false);
    // Has to follow GetLineObj, which resets the alignment to 1; an out-of-range value leaves that
    // left alignment in place.
    SetAlignment(line, alignment);
    return line;
}

// Writes to pos when the shadow is asked for, so a caller that uses the position again sees it
// moved by (1, 1).
void ZResourceManager::AddLineObj(float* pos, ZColorSet* colorSet, uint32_t kinds, ZWINGROUP* group, int font,
                                  int alignment, ZLINEOBJ** list, uint32_t flags)
{
    // New lines go behind those already listed. The list must therefore end in a null or hold
    // eight entries; one not cleared beforehand would be read as full of lines.
    int listed = 0;
    while (list && listed < kMaxParts && list[listed])
        ++listed;
    const bool noFocus = (flags & 0xFF) != 0;
    for (uint32_t kind : kKinds) {
        if (!(kinds & kind))
            continue;
        ZLINEOBJ* line = PlaceLine(pos, colorSet, kind, font, alignment, noFocus, group);
        // A line that no longer fits in the list is still attached to the group and shown.
        if (line && list && listed < kMaxParts)
            list[listed++] = line;
    }
    // This shadow line is not put in the list, unlike the one AddAdditionalLineObjs makes.
    if (flags & 0x100) {
        const float shadow[2] = {pos[0] + 1.0f, pos[1] + 1.0f};
        PlaceLine(shadow, nullptr, KIND_Shadow, font, alignment, noFocus, group);
        pos[0] += 1.0f;
        pos[1] += 1.0f;
    }
}

void ZResourceManager::AddAdditionalLineObjs(ZLINEOBJ** list, float* pos, ZColorSet* colorSet, ZWINGROUP* group,
                                             int alignment, uint32_t kinds, int font, bool shadow)
{
    // Flags 0 means that no shadow is made here and pos stays unmoved, so the shadow below is
    // offset from the original position.
    AddLineObj(pos, colorSet, kinds, group, font, alignment, list, 0);
    if (shadow) {
        const float at[2] = {pos[0] + 1.0f, pos[1] + 1.0f};
        ZLINEOBJ* line = PlaceLine(at, nullptr, KIND_Shadow, font, alignment, false, group);
        // Listed with the others, so that whoever sets their text sets the shadow's too.
        int listed = 0;
        // Counted again because the call above may have appended lines.
        while (list && listed < kMaxParts && list[listed])
            ++listed;
        if (line && list && listed < kMaxParts)
            list[listed] = line;
    }
    // The button is run through its states once the new lines are attached, and ends in normal
    // even if it was focused before.
    if (group && group->IsA<ZBUTTON>()) {
        auto* button = static_cast<ZBUTTON*>(group);
        button->SetState(ZCONTROL::kFocused);
        button->SetState(ZCONTROL::kNormal);
    }
}

// The group carries the position and its lines sit at its origin, the shadow at (1, 1), so moving
// the group moves all its text. If the pool runs short of lines, the group is still returned with
// those it got.
ZWINGROUP* ZResourceManager::GetTextGroup(const float* pos, ZColorSet* colorSet, ZWINGROUP* parent, uint32_t kinds,
                                          int font, bool shadow, int alignment)
{
    ZWINGROUP* group = TakeGroup(m_pGroups, parent);
    if (!group)
        return nullptr;
    group->Hide(false);
    Place(group, pos[0], pos[1], 0.0f);
    const float origin[2] = {0.0f, 0.0f};
    for (uint32_t kind : kKinds) {
        if (kinds & kind)
            PlaceLine(origin, colorSet, kind, font, alignment, false, group);
    }
    if (shadow) {
        const float at[2] = {1.0f, 1.0f};
        PlaceLine(at, nullptr, KIND_Shadow, font, alignment, false, group);
    }
    return group;
}

// The lines go back first; otherwise they would stay under the group in the pool and come along
// with its next loan.
void ZResourceManager::ReleaseTextGroup(ZWINGROUP* group)
{
    if (!group)
        return;
    ReleaseLineObjects(group);
    GiveBack(m_pGroups, group);
}

// Draws on the same pool as GetTextGroup but adds no lines.
ZWINGROUP* ZResourceManager::GetWingroup(ZWINGROUP* parent)
{
    ZWINGROUP* group = TakeGroup(m_pGroups, parent);
    if (!group)
        return nullptr;
    group->Hide(false);
    Place(group, 0.0f, 0.0f, 0.0f);
    return group;
}

// Returns the group alone: anything still attached to it goes into the pool with it, so its
// contents have to be released beforehand.
void ZResourceManager::ReleaseWinGroup(ZWINGROUP* group)
{
    if (group)
        GiveBack(m_pGroups, group);
}

// Builds the button while it is still in its pool and attaches it to the parent near the end. Null
// means no parent or no free button, and then the part arrays are untouched.
ZBUTTON* ZResourceManager::GetButton(const float* pos, ZColorSet* colorSet, ZWINGROUP* parent, int controlId,
                                     ZWINOBJ** plainParts, ZWINOBJ** checkParts, int alignment,
                                     ZButtonGraphic* buttonGraphic, uint64_t kindsAndFont, uint32_t flags)
{
    ZGEOM* geom = m_pButtons && m_pButtons->m_pFirstChild && parent ? m_pButtons->m_pFirstChild->m_pGeom : nullptr;
    if (!geom || !geom->IsA<ZBUTTON>())
        return nullptr;
    auto* button = static_cast<ZBUTTON*>(geom);
    button->Hide(false);
    // Unpacks two values from one: 0x0000000100000009 is font 1 (menu) with normal and focus
    // lines.
    const uint32_t kinds = static_cast<uint32_t>(kindsAndFont);
    const int font = static_cast<int>(kindsAndFont >> 32);
    float text[2] = {0.0f, 0.0f};
    float x = pos[0];
    const float y = pos[1];
    int textAlignment = alignment;
    bool withText = true;
    if (buttonGraphic) {
        buttonGraphic->GetTextOffSet(text);
        // The graphic's own text alignment replaces the caller's for the lines; the caller's still
        // decides the shift of the whole button below.
        textAlignment = buttonGraphic->m_eTextAlignment;
        const float none[2] = {0.0f, 0.0f};
        // The cast selects the group overload, which leaves the control state alone; the states
        // are run through once at the end, when the lines are attached too. This call is also what
        // clears the part arrays, so without a button graphic they keep their contents.
        AddButtonGraphic(static_cast<ZWINGROUP*>(button), buttonGraphic, colorSet, 1, plainParts, checkParts, none);
        // A right-aligned button ends at the given x: with x 300 and a graphic 120 wide it is
        // placed at 180.
        if (alignment == ALIGN_Right)
            x -= buttonGraphic->m_vSize[0];
        withText = !buttonGraphic->m_bGraphicsOnly;
    }
    if (withText) {
        const bool noFocus = ((flags >> 8) & 0xFF) != 0;
        for (uint32_t kind : kKinds) {
            if (kinds & kind)
                PlaceLine(text, colorSet, kind, font, textAlignment, noFocus, button);
        }
        if (flags & 0xFF) {
            const float shadow[2] = {text[0] + 1.0f, text[1] + 1.0f};
            PlaceLine(shadow, nullptr, KIND_Shadow, font, textAlignment, noFocus, button);
        }
    }
    button->Enable();
    button->SetControlId(controlId);
    // The two bits of 0x22 are added to whatever kinds were asked for, so the disabled state
    // (0x20) is available even without a disabled line.
    button->SetAvailibleStates(kinds | 0x22);
    button->SetState(ZCONTROL::kFocused);
    button->SetState(ZCONTROL::kNormal);
    parent->AttachGeom(button, false);
    button->SetOwner(parent);
    Place(button, x, y, 0.0f);
    // A pooled button must not keep the links of its previous use.
    for (ZGEOMREF& link : button->m_arFocus)
        link = 0;
    return button;
}

// Lines and pictures are sorted back into their own pools while they can still be found as
// children of the button.
void ZResourceManager::ReleaseButton(ZBUTTON* button)
{
    if (!button)
        return;
    ReleaseLineObjects(button);
    ReleaseButtonGraphic(button);
    GiveBack(m_pButtons, button);
}

// Looks up each part's picture or frame by name, configures it and moves it under the group. A
// part whose widget is not in the pool is skipped. The offset must not be null once there is a
// graphic and a group.
void ZResourceManager::AddButtonGraphic(ZWINGROUP* group, ZButtonGraphic* buttonGraphic, ZColorSet* colorSet,
                                        int alignment, ZWINOBJ** plainParts, ZWINOBJ** checkParts, const float* offset)
{
    // Cleared before the early return, so that the arrays are null-filled even when there is no
    // graphic.
    for (int i = 0; i < kMaxParts; ++i) {
        if (plainParts)
            plainParts[i] = nullptr;
        if (checkParts)
            checkParts[i] = nullptr;
    }
    if (!buttonGraphic || !group)
        return;
    int plain = 0, check = 0;
    for (int i = 0; i < buttonGraphic->m_iParts; ++i) {
        const ZButtonGraphicPart* part = buttonGraphic->m_apParts[i];
        ZWINOBJ* widget = GetButtonGraphic(part->GetName(), part->m_bFrame);
        if (!widget)
            continue;
        // Checked parts go to plainParts and unchecked ones to checkParts. Parts with another
        // status, or beyond eight, are attached but not listed.
        if (part->m_eStatus == ZButtonGraphicPart::CHECK_Checked && plainParts && plain < kMaxParts)
            plainParts[plain++] = widget;
        else if (part->m_eStatus == ZButtonGraphicPart::CHECK_Unchecked && checkParts && check < kMaxParts)
            checkParts[check++] = widget;
        widget->Hide(false);
        widget->SetPriority(static_cast<unsigned char>(part->m_iPriority));
        SetFades(widget, part->m_bAnimateAlpha);
        // Depth runs against priority: priority 5 gives z 25, priority 10 gives z 20.
        Place(widget, part->m_vPos[0] + offset[0], part->m_vPos[1] + offset[1], float(30 - part->m_iPriority));
        group->AttachGeom(widget, false);
        if (colorSet)
            SetColor(part->m_lMask, widget, colorSet);
        SetAlignment(widget, alignment);
        widget->SetType(static_cast<unsigned char>(part->m_lMask));
        if (part->m_bFrame && widget->IsA<ZFRAME>())
            static_cast<ZFRAME*>(widget)->SetSize(int(part->m_vSize[0]), int(part->m_vSize[1]));
    }
}

void ZResourceManager::AddButtonGraphic(ZBUTTON* button, ZButtonGraphic* buttonGraphic, ZColorSet* colorSet,
                                        int alignment, ZWINOBJ** plainParts, ZWINOBJ** checkParts, const float* offset)
{
    if (!button)
        return;
    AddButtonGraphic(static_cast<ZWINGROUP*>(button), buttonGraphic, colorSet, alignment, plainParts, checkParts, offset);
    // The state is saved before the button is run through focused and normal with its new parts,
    // then put back, so a focused button stays focused.
    const uint32_t state = button->GetState();
    button->SetState(ZCONTROL::kFocused);
    button->SetState(ZCONTROL::kNormal);
    button->SetState(state);
}

// Finds the widget without taking it: it stays in the pool until the caller attaches it. Once
// moved, it is no longer found there, so two parts of the same name need two widgets.
ZWINOBJ* ZResourceManager::GetButtonGraphic(const char* name, bool frame)
{
    ZGROUP* pool = frame ? m_pFrames : m_pButtonGraphics;
    ZGEOM* found = pool && name ? pool->FindGeom(name) : nullptr;
    return found && found->IsA<ZWINOBJ>() ? static_cast<ZWINOBJ*>(found) : nullptr;
}

void ZResourceManager::ReleaseButtonGraphic(ZWINGROUP* group)
{
    std::vector<ZGEOM*> children = Children(group);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        ZGEOM* child = *it;
        const char* name = child->m_pBaseGeom->GetName();
        // The slider's background stays with the slider, though its type could match one of the
        // pools below.
        if (name && std::strcmp(name, "SliderBackground") == 0)
            continue;
        if (child->IsA<ZWINPIC>())
            GiveBack(m_pButtonGraphics, child);
        else if (child->IsA<ZFRAME>())
            GiveBack(m_pFrames, child);
    }
}

// The caller's position is where the label starts; the slider itself lies textOffset to the right
// of it. With pos x 100 and textOffset 150 the slider is placed at 250, and a label at -150 inside
// it falls on 100 again.
ZSlider* ZResourceManager::GetSlider(const float* pos, ZColorSet* colorSet, ZWINGROUP* parent, int controlId,
                                     int rangeMin, int rangeMax, int steps, float sliderSize, float textOffset,
                                     ZButtonGraphic* buttonGraphic, uint64_t kindsAndFont, uint64_t shadowAndAlignment)
{
    ZGEOM* geom = m_pSliders && m_pSliders->m_pFirstChild && parent ? m_pSliders->m_pFirstChild->m_pGeom : nullptr;
    if (!geom || !geom->IsA<ZSlider>())
        return nullptr;
    auto* slider = static_cast<ZSlider*>(geom);
    slider->SetSliderSize(sliderSize);
    const uint32_t kinds = static_cast<uint32_t>(kindsAndFont);
    const int font = static_cast<int>(kindsAndFont >> 32);
    const bool shadow = static_cast<uint32_t>(shadowAndAlignment) != 0;
    float text[2] = {0.0f, 0.0f};
    int alignment = static_cast<int>(shadowAndAlignment >> 32);
    if (buttonGraphic) {
        buttonGraphic->GetTextOffSet(text);
        alignment = buttonGraphic->m_eTextAlignment;
    }
    text[0] -= textOffset;
    // Flag 0x100 gives the label its shadow and moves text by (1, 1), which the value's y below
    // picks up. The shadow argument decides only about the value text.
    AddLineObj(text, colorSet, kinds, slider, font, alignment, nullptr, 0x100);

    // The value text starts ten units past the slider's end: x is 210 for a size of 200.
    const float value[2] = {sliderSize + 10.0f, text[1]};
    if (ZLINEOBJ* normal = PlaceLine(value, colorSet, KIND_Normal, font, ALIGN_Left, true, slider))
        slider->AddExtraText(normal);
    if (ZLINEOBJ* focused = PlaceLine(value, colorSet, KIND_Focus, font, ALIGN_Left, false, slider))
        slider->AddExtraText(focused);
    if (shadow) {
        const float at[2] = {value[0] + 1.0f, value[1] + 1.0f};
        if (ZLINEOBJ* line = PlaceLine(at, nullptr, KIND_Shadow, font, ALIGN_Left, false, slider))
            slider->AddExtraText(line);
    }
    if (buttonGraphic) {
        // The graphic is moved left like the label, so the two keep their places relative to each
        // other.
        const float offset[2] = {-textOffset, 0.0f};
        AddButtonGraphic(static_cast<ZWINGROUP*>(slider), buttonGraphic, colorSet, 1, nullptr, nullptr, offset);
    }
    slider->SetAvailibleStates(kinds);
    slider->SetControlId(controlId);
    slider->SetRange(rangeMin, rangeMax);
    slider->SetSteps(steps);
    Place(slider, pos[0] + textOffset, pos[1], 0.0f);
    slider->SetState(ZCONTROL::kFocused);
    slider->SetState(ZCONTROL::kNormal);
    parent->AttachGeom(slider, false);
    // Buttons directly under the slider take over its control id.
    for (ZGEOM* child : Children(slider)) {
        if (child->IsA<ZBUTTON>())
            static_cast<ZBUTTON*>(child)->SetControlId(controlId);
    }
    return slider;
}

void ZResourceManager::ReleaseSlider(ZSlider* slider)
{
    if (!slider)
        return;
    // The slider drops its extra texts before those lines return to the pool, where they may be
    // lent to another element.
    slider->ClearExtraText();
    ReleaseButtonGraphic(slider);
    ReleaseLineObjects(slider);
    GiveBack(m_pSliders, slider);
}

// Taken by name, not as the first child, so a graphic already lent is not found and the call
// returns null.
ZWINGROUP* ZResourceManager::GetGraphic(const float* pos, ZColorSet* colorSet, ZWINGROUP* parent, const char* name,
                                        int, int priority)
{
    ZGEOM* geom = m_pGraphics && name && parent ? m_pGraphics->FindGeom(name) : nullptr;
    if (!geom || !geom->IsA<ZWINGROUP>())
        return nullptr;
    auto* graphic = static_cast<ZWINGROUP*>(geom);
    parent->AttachGeom(graphic, false);
    Place(graphic, pos[0], pos[1], 0.0f);
    for (ZGEOM* child : Children(graphic)) {
        if (!child->IsA<ZWINOBJ>())
            continue;
        auto* widget = static_cast<ZWINOBJ*>(child);
        // Without a colour set the widgets keep their own colours, unlike in SetColor; a priority
        // of -1 likewise keeps theirs.
        if (colorSet) {
            const uint32_t colour = colorSet->GetColor(ZColorSet::COLOR_Normal);
            widget->SetColor(colour, false);
            widget->SetAlpha(static_cast<unsigned char>(colour >> 24));
        }
        if (priority != -1)
            widget->SetPriority(static_cast<unsigned char>(priority));
    }
    return graphic;
}

void ZResourceManager::ReleaseGraphic(ZWINGROUP* graphic)
{
    if (graphic)
        GiveBack(m_pGraphics, graphic);
}

// Shares the frame pool with AddButtonGraphic, so a frame in use by a button cannot be had here.
// The size is cut to whole numbers.
ZFRAME* ZResourceManager::GetFrame(const float* pos, ZColorSet*, ZWINGROUP* parent, const float* size, const char* name,
                                   int)
{
    ZGEOM* geom = m_pFrames && name && parent ? m_pFrames->FindGeom(name) : nullptr;
    if (!geom || !geom->IsA<ZFRAME>())
        return nullptr;
    auto* frame = static_cast<ZFRAME*>(geom);
    parent->AttachGeom(frame, false);
    Place(frame, pos[0], pos[1], 0.0f);
    frame->SetOuterSize(int(size[0]), int(size[1]));
    frame->Hide(false);
    return frame;
}

void ZResourceManager::ReleaseFrame(ZFRAME* frame)
{
    if (frame)
        GiveBack(m_pFrames, frame);
}

void ZResourceManager::ReleaseLineObj(ZLINEOBJ* line)
{
    if (!line || !m_pLineObjs)
        return;
    // Emptied on return, so a line waiting in the pool holds neither text nor geometry.
    line->SetText("");
    line->RemoveGeometry();
    GiveBack(m_pLineObjs, line);
}

// Every line object goes back: a line left behind would follow its group into the next window.
void ZResourceManager::ReleaseLineObjects(ZWINGROUP* group)
{
    for (ZGEOM* child : Children(group)) {
        if (child->IsA<ZLINEOBJ>())
            ReleaseLineObj(static_cast<ZLINEOBJ*>(child));
    }
}

// Only the camera objects are deleted here; the pools, widgets and fonts are merely pointed to.
ZResourceManager::~ZResourceManager()
{
    for (ZMenu3DCam*& cam : m_apMenu3DCams) {
        delete cam;
        cam = nullptr;
    }
}

void ZResourceManager::CreateMenu3DViews(int firstViewId)
{
    for (int i = 1; i <= kMenu3DViews; ++i) {
        char value[] = "Menu3DCam0?";
        // Index 10 is the question mark: view 2 looks up "Menu3DCam02", fills slot 1 and gets view
        // id firstViewId + 1.
        value[10] = char('0' + i);
        ZGEOM* geom = GuiSceneGeom(value);
        if (!geom || !geom->IsA<ZCAMERA>())
            continue;
        // A repeated call keeps the existing object, so pointers already handed out stay valid
        // while camera and view are set anew. A view without a scene camera leaves its slot as it
        // was.
        if (!m_apMenu3DCams[i - 1])
            m_apMenu3DCams[i - 1] = new ZMenu3DCam();
        m_apMenu3DCams[i - 1]->SetCamera(static_cast<ZCAMERA*>(geom));
        m_apMenu3DCams[i - 1]->CreateView(uint32_t(firstViewId + i - 1));
    }
}

// Lends the first free slot that has a camera, or null when there is none; the slot stays taken
// until ReleaseMenu3DCam.
ZMenu3DCam* ZResourceManager::GetMenu3DCam()
{
    for (int i = 0; i < kMenu3DViews; ++i) {
        if (m_apMenu3DCams[i] && !m_abReserved[i]) {
            m_abReserved[i] = true;
            return m_apMenu3DCams[i];
        }
    }
    return nullptr;
}

void ZResourceManager::ReleaseMenu3DCam(ZMenu3DCam* cam)
{
    for (int i = 0; i < kMenu3DViews; ++i) {
        // The null test matters because empty slots are null too and would otherwise match a null
        // argument.
        if (cam && m_apMenu3DCams[i] == cam) {
            m_abReserved[i] = false;
            cam->SetReserved(false);
        }
    }
}
