/*
 * Reads a window's attributes, shows and releases its background, works out its corner, and lays
 * out its elements while chaining their controls for the direction keys. SetupGUIElements handles
 * one run of elements at a time: it sets each up at a moving cursor, collects the returned links
 * in a local array, then joins them with GetUpLink and GetDownLink. The link it returns stands for
 * all runs so far and is meant to be passed as the previous link of the next run, with the same
 * cursor, so runs must be set up in order. Elements without a control take up space but are
 * skipped in the chain.
 */
#include "game/gui/xmlmenu/windowinterface.h"

#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"

namespace {

// Indices into m_apControls: the controls from which the focus leaves an element to the left,
// right, up and down. Top and bottom are also where it arrives from a neighbour.
enum { kLeftExit = 0, kRightExit = 1, kTop = 2, kBottom = 3 };
// The direction codes handed to SetNextFocus.
enum { kMoveLeft = 1, kMoveRight = 2, kMoveUp = 3, kMoveDown = 4 };

// An element may leave some of its controls null, so a missing source is skipped; a null target is
// passed on.
void Link(ZCONTROL* from, ZCONTROL* to, int move)
{
    if (from)
        from->SetNextFocus(to, move);
}

// The nearest valid link before i, wrapping from the end down to i; -1 when none.
int ValidBefore(int i, const ZGUIElementLink* links, int count)
{
    for (int j = i - 1; j >= 0; --j)
        if (links[j].m_bHasControl)
            return j;
    // The wrap ends at i itself, so a lone valid link finds itself. With four links, valid at 0
    // and 2, a search from 0 skips 3 and returns 2. With i equal to count this loop does not run,
    // and the result is the last valid link.
    for (int j = count - 1; j >= i; --j)
        if (links[j].m_bHasControl)
            return j;
    return -1;
}

// The nearest valid link after i, wrapping from the start up to i; -1 when none.
int ValidAfter(int i, const ZGUIElementLink* links, int count)
{
    for (int j = i + 1; j < count; ++j)
        if (links[j].m_bHasControl)
            return j;
    // Again i comes last. With i = -1 this loop does not run, and the loop above has already found
    // the first valid link.
    for (int j = 0; j <= i && j < count; ++j)
        if (links[j].m_bHasControl)
            return j;
    return -1;
}

}  // namespace

void IWindowInterface::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIBase::readParams(attributes, elements);
    // Kept as a plain pointer, which GetGUISystem follows later, so the definitions must outlive
    // the window's use of them.
    m_pDefinitions = elements;
    ReadBool(m_bPopOnBack, attributes, "PopOnBack");
    ReadText(m_Background, "Background", attributes);
    ReadText(m_RollBackWindow, "RollBackWindow", attributes);
    ReadAlignment(m_lAlignment, attributes);
    ReadFloat(m_vSize[0], attributes, "W");
    ReadFloat(m_vSize[1], attributes, "H");
    ReadBool(m_bFrame, attributes, "Frame");
    ReadBool(m_bUseBackgroundIngame, attributes, "UseBackgroundIngame");
    ReadInt(m_iLineSpace, attributes, "LineSpace");
    ReadNavigation(m_eNavigation, attributes);
    ReadBool(m_bRollBackMark, attributes, "RollBackMark");
    ReadBool(m_bPauseEngine, attributes, "PauseEngine");
}

ZXMLGUISystem* IWindowInterface::GetGUISystem() const
{
    return m_pDefinitions ? m_pDefinitions->m_pGUISystem : nullptr;
}

void IWindowInterface::OpenWindow(ZResourceManager* resources, bool, ZWINGROUP* parent, bool)
{
    // Set before the early returns, so a window without a background still counts as open.
    m_bOpen = true;
    if (m_Background.empty() || !resources)
        return;
    float pos[3] = {0.0f, 0.0f, 0.0f};
    ZWINGROUP* into = parent;
    ZGROUP* background = resources->m_pBackground;
    // An ordinary window puts its background into the shared background group when there is one,
    // and then needs the parent's position to line up with it. Dialogs and TRC windows keep theirs
    // in their own parent, at zero.
    if (!IsDialog() && !IsTRC() && background && background->IsA<ZWINGROUP>()) {
        into = static_cast<ZWINGROUP*>(background);
        if (parent)
            parent->GetPos(pos);
    }
    if (!into)
        return;
    // One of the two pointers is set, and CloseWindow uses them to choose the matching release
    // call.
    if (m_bFrame)
        m_pBackgroundFrame = resources->GetFrame(pos, nullptr, into, m_vSize, m_Background.c_str(), 1);
    else
        m_pBackgroundGraphic = resources->GetGraphic(pos, nullptr, into, m_Background.c_str(), 1, -1);
}

void IWindowInterface::CloseWindow(ZResourceManager* resources, bool)
{
    m_bOpen = false;
    if (!resources)
        return;
    if (m_pBackgroundGraphic)
        resources->ReleaseGraphic(m_pBackgroundGraphic);
    if (m_pBackgroundFrame)
        resources->ReleaseFrame(m_pBackgroundFrame);
    // Cleared so that a second close does not release them again.
    m_pBackgroundGraphic = nullptr;
    m_pBackgroundFrame = nullptr;
}

// Bit 1 anchors the left edge, 2 the right, neither the centre; 0x10, 0x20 and neither do the same
// for top, bottom and middle. The lower bit wins if both are set. The area is read only with the
// border bit.
void IWindowInterface::GetTopLeftPos(float* out, const float* area) const
{
    const float x = m_vPos[0], y = m_vPos[1], w = m_vSize[0], h = m_vSize[1];
    if (!(m_lAlignment & kAlignBorder)) {
        out[0] = (m_lAlignment & 1) ? x : (m_lAlignment & 2) ? x - w : x - w / 2.0f;
        out[1] = (m_lAlignment & 0x10) ? y : (m_lAlignment & 0x20) ? y - h : y - h / 2.0f;
        return;
    }
    // In an area 1280 wide, a 600 wide window with x = 20 starts at 20 with bit 1, at 1280 - 20 -
    // 600 = 660 with bit 2, and at 640 + 20 - 300 = 360 with neither.
    out[0] = (m_lAlignment & 1) ? x : (m_lAlignment & 2) ? area[0] - x - w : area[0] / 2.0f + x - w / 2.0f;
    out[1] = (m_lAlignment & 0x10) ? y : (m_lAlignment & 0x20) ? area[1] - y - h : area[1] / 2.0f + y - h / 2.0f;
}

void IWindowInterface::SetFirstFocus(IGUIElement* const* elements, int count)
{
    for (int i = 0; i < count; ++i)
        if (elements[i]->SetFocus(false))
            return;
}

void IWindowInterface::CallCancel(IGUIElement* const* elements, int count)
{
    for (int i = 0; i < count; ++i)
        elements[i]->Cancel();
}

// With a single valid link this returns that link's own bottom control, so the focus goes round
// inside the element.
ZCONTROL* IWindowInterface::GetUpLink(int i, const ZGUIElementLink* links, int count)
{
    const int j = ValidBefore(i, links, count);
    return j < 0 ? nullptr : links[j].m_apControls[kBottom];
}

ZCONTROL* IWindowInterface::GetDownLink(int i, const ZGUIElementLink* links, int count)
{
    const int j = ValidAfter(i, links, count);
    return j < 0 ? nullptr : links[j].m_apControls[kTop];
}

ZGUIElementLink IWindowInterface::SetupGUIElements(float* cursor, int navigation, IGUIElement* const* elements,
                                                   int count, ZResourceManager* resources, ZWINGROUP* parent,
                                                   const ZGUIElementLink* previous)
{
    // Any navigation value other than horizontal is laid out as a vertical run.
    const bool vertical = navigation != NAVIGATION_Horizontal;
    // Elements past the limit are not set up; together with the previous link, the rest just fits
    // into the array.
    if (count > kMaxElements)
        count = kMaxElements;
    // The previous run's link comes first in a vertical run, so that the ring spans the window.
    ZGUIElementLink links[kMaxLinks];
    int n = 0;
    if (vertical && previous)
        links[n++] = *previous;
    const int first = n;

    float at[3] = {cursor[0], cursor[1], 0.0f};
    const float startX = cursor[0];
    for (int i = 0; i < count; ++i) {
        IGUIElement* element = elements[i];
        if (vertical) {
            // The alignment gives an anchor, not a left edge: the window's right side, the
            // cursor's starting x or the window's middle.
            if (element->m_eAlignment == ZResourceManager::ALIGN_Right)
                at[0] = m_vSize[0];
            else if (element->m_eAlignment == ZResourceManager::ALIGN_Left)
                at[0] = startX;
            else
                at[0] = m_vSize[0] / 2.0f;
        }
        ZGUIElementLink link;
        if (element->m_vPos[0] == kNoPosition && element->m_vPos[1] <= kNoPosition) {
            link = element->Setup(at, resources, parent);
        } else {
            // An element's own position replaces the cursor one axis at a time. The new y stays in
            // force, so later elements of a vertical run continue below it, while x is set again
            // from each element's alignment.
            if (element->m_vPos[0] != kNoPosition)
                at[0] = element->m_vPos[0];
            if (element->m_vPos[1] > kNoPosition)
                at[1] = element->m_vPos[1];
            link = element->Setup(at, resources, parent);
        }
        // With LineSpace 3, an element at y = 100 that is 20 high puts the next one at 123. In a
        // row, the gap is a fixed 5.
        if (vertical)
            at[1] += link.m_fHeight + float(m_iLineSpace);
        else
            at[0] += link.m_fWidth + 5.0f;
        links[n++] = link;
    }

    if (vertical) {
        // Written before the early return, so a run of plain text without controls still moves the
        // next run down.
        cursor[1] = at[1];
        int valid = 0;
        for (int i = 0; i < n; ++i)
            valid += links[i].m_bHasControl ? 1 : 0;
        if (count == 0 || valid == 0)
            return previous ? *previous : ZGUIElementLink();
        // For a previous link with top A and bottom B and new elements C and D, this gives B down
        // to C, C down to D and D down to A, with up running the other way. It overwrites the wrap
        // between A and B that the run before had set.
        for (int i = 0; i < n; ++i) {
            if (!links[i].m_bHasControl)
                continue;
            Link(links[i].m_apControls[kTop], GetUpLink(i, links, n), kMoveUp);
            Link(links[i].m_apControls[kBottom], GetDownLink(i, links, n), kMoveDown);
        }
    } else {
        // The first element's height alone decides how far the next run moves down.
        if (n > 0)
            cursor[1] += links[0].m_fHeight + float(m_iLineSpace);
        for (int i = 0; i < n; ++i) {
            if (!links[i].m_bHasControl)
                continue;
            // Left and right wrap within the row. Moving left arrives at the neighbour's bottom
            // control, moving right at its top control.
            Link(links[i].m_apControls[kLeftExit], GetUpLink(i, links, n), kMoveLeft);
            Link(links[i].m_apControls[kRightExit], GetDownLink(i, links, n), kMoveRight);
        }
        bool firstValid = true;
        // The first element with a control represents the row. For a previous link with top A and
        // bottom B and a row C, D, down from B and up from A both lead to C, and up from C or D
        // leads to B.
        for (int i = 0; previous && i < n; ++i) {
            if (!links[i].m_bHasControl)
                continue;
            ZCONTROL* top = links[i].m_apControls[kTop];
            if (firstValid) {
                firstValid = false;
                if (ZCONTROL* above = previous->m_apControls[kBottom]) {
                    Link(above, top, kMoveDown);
                    Link(top, above, kMoveUp);
                }
                if (ZCONTROL* upper = previous->m_apControls[kTop]) {
                    Link(upper, links[i].m_apControls[kBottom], kMoveUp);
                    Link(links[i].m_apControls[kBottom], upper, kMoveDown);
                }
            } else {
                Link(top, previous->m_apControls[kBottom], kMoveUp);
            }
        }
    }

    ZGUIElementLink result;
    if (vertical) {
        // Neither search can return -1 here, because a vertical run without a valid link has
        // already returned.
        const int top = ValidAfter(-1, links, n);
        const int bottom = ValidBefore(n, links, n);
        result.m_apControls[kTop] = links[top].m_apControls[kTop];
        result.m_apControls[kBottom] = links[bottom].m_apControls[kBottom];
    } else {
        for (int i = first; i < n; ++i) {
            if (links[i].m_bHasControl) {
                result.m_apControls[kTop] = links[i].m_apControls[kTop];
                result.m_apControls[kBottom] = links[i].m_apControls[kBottom];
                break;
            }
        }
    }
    // The top remains that of the earliest run, so the last element of the next vertical run wraps
    // to the top of the window and not just to this run.
    if (previous && previous->m_apControls[kTop])
        result.m_apControls[kTop] = previous->m_apControls[kTop];
    result.m_bHasControl = result.m_apControls[kTop] || result.m_apControls[kBottom];
    return result;
}
