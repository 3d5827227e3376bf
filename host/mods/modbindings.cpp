// The mods' key bindings: lookups, changes, clearing a key or pad taken by another binding,
// and going back to the declared values.
#include "host/mods/modsettings.h"

#include "engine/foundation/strutil.h"
#include "host/mods/modmanagerstate.h"

#include <initializer_list>

namespace {

// Gives a writable record; ModManagerGet hands out the same one as const. An index outside the
// table gives null.
SModInfo* Mod(int index)
{
    SModManagerState* s = ModManagerState();
    return index >= 0 && index < s->m_iCount ? &s->m_aRecords[index] : nullptr;
}

// The mod's index is checked before the binding's, so a bad value in either gives null and the
// callers need one test.
SModBindingDef* Binding(int mod, int binding)
{
    SModInfo* info = Mod(mod);
    return info && binding >= 0 && binding < info->m_iBindingCount ? &info->m_aBindings[binding] : nullptr;
}

}  // namespace

int ModManagerBindingCount(int mod)
{
    const SModInfo* info = Mod(mod);
    return info ? info->m_iBindingCount : 0;
}

const SModBindingDef* ModManagerBindingGet(int mod, int binding)
{
    return Binding(mod, binding);
}

const SModBindingDef* ModManagerFindBinding(const char* modId, const char* bindingId)
{
    // An unknown id comes back as -1, which Mod turns into null, and the loop condition then ends
    // the search before its first step.
    const SModInfo* mod = modId && *modId ? Mod(ModManagerFindId(modId)) : nullptr;
    for (int i = 0; mod && bindingId && *bindingId && i < mod->m_iBindingCount; ++i) {
        if (AsciiStrICmp(mod->m_aBindings[i].m_szId, bindingId) == 0)
            return &mod->m_aBindings[i];
    }
    return nullptr;
}

void ModManagerBindingSetKey(int mod, int binding, int slot, int scancode)
{
    SModBindingDef* b = Binding(mod, binding);
    // Slot 0 is the first key and 1 the second. With another slot nothing is changed or saved.
    if (!b || (slot != 0 && slot != 1))
        return;
    (slot == 0 ? b->m_iKey : b->m_iKey2) = scancode;
    ModSettingsSave();
}

void ModManagerBindingSetPad(int mod, int binding, int pad)
{
    SModBindingDef* b = Binding(mod, binding);
    if (!b)
        return;
    b->m_iPad = pad;
    ModSettingsSave();
}

void ModManagerBindingsClearKey(int scancode)
{
    // 0 marks an empty key slot, so it is not a key that can be cleared.
    if (scancode == 0)
        return;
    for (int m = 0; m < ModManagerCount(); ++m) {
        // No null check is needed: m stays below the same count that Mod tests against.
        SModInfo* mod = Mod(m);
        bool changed = false;
        for (int i = 0; i < mod->m_iBindingCount; ++i) {
            SModBindingDef& b = mod->m_aBindings[i];
            // Both slots are tested, so a binding that holds the key twice loses it twice.
            for (int32_t* key : {&b.m_iKey, &b.m_iKey2}) {
                if (*key == scancode) {
                    *key = 0;
                    changed = true;
                }
            }
        }
        // One save covers all the slots changed in this mod; a mod without the key causes none.
        if (changed)
            ModSettingsSave();
    }
}

void ModManagerBindingsClearPad(int pad)
{
    // An unbound pad is -1, not 0 as for keys, so pad 0 is cleared like any other value.
    if (pad == -1)
        return;
    for (int m = 0; m < ModManagerCount(); ++m) {
        SModInfo* mod = Mod(m);
        bool changed = false;
        for (int i = 0; i < mod->m_iBindingCount; ++i) {
            if (mod->m_aBindings[i].m_iPad == pad) {
                mod->m_aBindings[i].m_iPad = -1;
                changed = true;
            }
        }
        if (changed)
            ModSettingsSave();
    }
}

void ModManagerBindingsReset()
{
    for (int m = 0; m < ModManagerCount(); ++m) {
        SModInfo* mod = Mod(m);
        for (int i = 0; i < mod->m_iBindingCount; ++i) {
            SModBindingDef& b = mod->m_aBindings[i];
            // The declared values are only read here, so a reset can be repeated after later
            // changes.
            b.m_iKey = b.m_iDefaultKey;
            b.m_iKey2 = b.m_iDefaultKey2;
            b.m_iPad = b.m_iDefaultPad;
        }
        if (mod->m_iBindingCount > 0)
            ModSettingsSave();
    }
}
