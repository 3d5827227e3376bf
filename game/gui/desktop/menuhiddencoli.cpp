/*
 * Holds a fixed array of borrowed element pointers, packed at the front and free of duplicates,
 * which Find searches linearly. An element must be removed before it is destroyed, or its stale
 * address stays listed.
 */
#include "game/gui/desktop/menuhiddencoli.h"

namespace {

constexpr int kMaxHiddenColi = 64;
IGUIElement* s_apHiddenColi[kMaxHiddenColi] = {};
int s_lHiddenColiCount = 0;

int Find(const IGUIElement* element)
{
    for (int i = 0; i < s_lHiddenColiCount; ++i) {
        if (s_apHiddenColi[i] == element)
            return i;
    }
    return -1;
}

}  // namespace

void PortAddMouseColiOnHidden(IGUIElement* element)
{
    if (element && Find(element) < 0 && s_lHiddenColiCount < kMaxHiddenColi)
        s_apHiddenColi[s_lHiddenColiCount++] = element;
}

void PortRemoveMouseColiOnHidden(IGUIElement* element)
{
    const int i = Find(element);
    if (i < 0)
        return;
    // Filling the gap with the last entry keeps the array packed but changes its order; removing
    // the last entry itself also works.
    s_apHiddenColi[i] = s_apHiddenColi[--s_lHiddenColiCount];
    s_apHiddenColi[s_lHiddenColiCount] = nullptr;
}

bool PortElementMouseColiOnHidden(const IGUIElement* element)
{
    return element && Find(element) >= 0;
}

bool PortAnyMouseColiOnHidden()
{
    return s_lHiddenColiCount > 0;
}

int PortMouseColiOnHiddenCount()
{
    return s_lHiddenColiCount;
}
