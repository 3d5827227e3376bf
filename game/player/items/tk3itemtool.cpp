// ZTK3ItemTool: kinds by name through a table hashed once on the lowered names (the first value
// of each name only, so a name that occurs twice yields its lower value), and the per-kind
// tables of categories and HUD sprites.
#include "game/player/items/tk3itemtool.h"

#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <cstring>
#include <initializer_list>

namespace {

// Translates between item names, kinds, categories and HUD sprites. Names are looked up in an
// open-addressed table built at the first query, while the other answers come from fixed lists of
// kind numbers. Item queries first find the item's template and let it report the kind. The lists
// use plain numbers, so renumbering the kinds means revising them here as well.
constexpr unsigned kSlots = 1024;  // a power of two above three times the kinds

// Folds the ASCII letters only and ignores the locale, so hashing and comparing always agree on
// what counts as equal.
unsigned char Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// FNV-1a over the lowered bytes. Unsigned arithmetic wraps by definition, so the overflow in the
// multiplication is intended.
unsigned HashLowered(const char* name)
{
    unsigned h = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        h = (h ^ Lower(*p)) * 16777619u;
    return h;
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // When one string is shorter, its terminator differs from the other's character and the
        // loop ends here, so neither string is read past its end.
        if (Lower(static_cast<unsigned char>(*a)) != Lower(static_cast<unsigned char>(*b)))
            return false;
        if (!*a)
            return true;
    }
}

// Slots hold an index into the name list, or -1 when empty. Names that collide sit in the next
// free slot, and nothing is ever removed, so an empty slot proves that a name is absent.
struct SNameHash {
    int16_t m_aSlot[kSlots];

    SNameHash()
    {
        for (int16_t& slot : m_aSlot)
            slot = -1;
        // Going upwards makes the lowest value of a repeated name the one that is stored.
        for (int value = 0; value < NumTK3ItemTypes; ++value) {
            const char* name = g_aTK3ItemTypeNameList[value].m_pName;
            unsigned i = HashLowered(name) & (kSlots - 1);
            bool known = false;
            // Probes until an empty slot or an equal name turns up. The mask wraps the index, so
            // slot 1023 is followed by slot 0. After an equal name the index has already moved on,
            // but nothing is written.
            while (m_aSlot[i] >= 0 && !known) {
                known = EqualIgnoringCase(g_aTK3ItemTypeNameList[m_aSlot[i]].m_pName, name);
                i = (i + 1) & (kSlots - 1);
            }
            if (!known)
                m_aSlot[i] = static_cast<int16_t>(value);
        }
    }
};

const SNameHash& NameHash()
{
    // A function-local static is built on the first call, so static initialisers elsewhere can ask
    // for a kind before this file's own have run.
    static const SNameHash s_Hash;
    return s_Hash;
}

bool InList(int type, std::initializer_list<int> values)
{
    for (int v : values)
        if (v == type)
            return true;
    return false;
}

bool InRange(int type, int first, int last)
{
    return type >= first && type <= last;
}

}  // namespace

ETK3ItemType ZTK3ItemTool::GetTK3Type(const char* name)
{
    if (!name)
        return NoType;
    const SNameHash& hash = NameHash();
    // Must follow the same hash and step as the constructor. The loop ends for an unknown name
    // only because the table keeps empty slots.
    for (unsigned i = HashLowered(name) & (kSlots - 1); hash.m_aSlot[i] >= 0; i = (i + 1) & (kSlots - 1)) {
        const int value = hash.m_aSlot[i];
        if (EqualIgnoringCase(g_aTK3ItemTypeNameList[value].m_pName, name))
            return static_cast<ETK3ItemType>(value);
    }
    return NoType;
}

// The text belongs to the name list and must not be freed. Numbers outside the list give null,
// which IsShootingWeapon relies on.
const char* ZTK3ItemTool::GetTK3ItemName(ETK3ItemType type)
{
    const int value = static_cast<int>(type);
    return value >= 0 && value < NumTK3ItemTypes ? g_aTK3ItemTypeNameList[value].m_pName : nullptr;
}

// Tries the plain item, then the weapon, then the container. Containers need their own branch
// because they fail the ZTK3Item test.
ETK3ItemType ZTK3ItemTool::GetTK3Type(ZItem* item)
{
    if (!item)
        return NoType;
    if (ZTK3ItemTemplate* itemTemplate = GetTK3ItemTemplate(item))
        return itemTemplate->GetTK3ItemType();
    if (ZTK3ItemTemplateWeapon* weapon = GetTK3ItemTemplateWeapon(item))
        return weapon->GetTK3ItemType();
    if (item->IsA<ZTK3ItemContainer>())
        return static_cast<ZTK3ItemContainer*>(item)->GetTK3ItemType();
    return NoType;
}

ZTK3ItemTemplate* ZTK3ItemTool::GetTK3ItemTemplate(ZItem* item)
{
    // The item and its template are tested separately, since a game item may carry a template of
    // another class.
    if (!item || !item->IsA<ZTK3Item>())
        return nullptr;
    ZItemTemplate* itemTemplate = item->GetItemTemplate();
    return itemTemplate && itemTemplate->IsA<ZTK3ItemTemplate>() ? static_cast<ZTK3ItemTemplate*>(itemTemplate)
                                                                 : nullptr;
}

ZTK3ItemTemplateWeapon* ZTK3ItemTool::GetTK3ItemTemplateWeapon(ZItem* item)
{
    if (!item || !item->IsA<ZTK3ItemWeapon>())
        return nullptr;
    ZItemTemplateWeapon* weapon = static_cast<ZTK3ItemWeapon*>(item)->GetWeaponTemplate();
    return weapon && weapon->IsA<ZTK3ItemTemplateWeapon>() ? static_cast<ZTK3ItemTemplateWeapon*>(weapon) : nullptr;
}

// The groups do not overlap, so the order of the tests does not affect the result. Kind 30 lies in
// 22 to 31 and is a large weapon; kind 21 is in no group and has no category.
ETK3ItemCategory ZTK3ItemTool::GetItemCategory(ETK3ItemType type)
{
    const int t = static_cast<int>(type);
    if (InList(t, {2, 3, 47}) || InRange(t, 10, 20))
        return eCatPistol;
    if (t == 5 || InRange(t, 32, 36))
        return eCatSMG;
    if (InList(t, {4, 6, 7, 37, 39, 46, 48, 50, 55, 57, 59, 202, 313, 314, 315, 317, 318}) || InRange(t, 22, 31))
        return eCatLargeWeapon;
    if (InList(t, {60, 188, 200, 234, 235, 319}) || InRange(t, 40, 43))
        return eCatKnife;
    if (t == 8)
        return eCatBomb;
    if (InList(t, {51, 53, 54, 58, 199}))
        return eCatSyringe;
    if (t == 38)
        return eCatFiberWire;
    return eCatNoCategory;
}

int ZTK3ItemTool::MaxNumOfItem(ETK3ItemCategory category)
{
    // Indexed by the category's number: 5 allows two items, the other six allow one. A number
    // outside 0 to 6 allows none.
    static constexpr int kLimits[7] = {1, 1, 1, 1, 1, 2, 1};
    const int c = static_cast<int>(category);
    return c >= 0 && c <= 6 ? kLimits[c] : 0;
}

bool ZTK3ItemTool::IsShootingWeapon(ETK3ItemType type)
{
    const char* name = GetTK3ItemName(type);
    if (!name)
        return false;
    // The comparison respects case, unlike the lookup by name. "Sniper" has no underscore, so it
    // matches that bare name as well as longer ones.
    for (const char* prefix : {"Gun_", "Custom_", "Rifle_", "Sniper", "SMG_"})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

// The grouping is separate from the categories: kind 16 is a pistol there but gets sprite 9 here,
// not the 2 of kinds 10 to 15. Kinds not listed get 10.
int ZTK3ItemTool::GetTK3OSDSpriteID(ETK3ItemType type)
{
    const int t = static_cast<int>(type);
    if (InList(t, {2, 3, 17, 18, 19, 20, 186}) || InRange(t, 10, 15))
        return 2;
    if (t == 4 || InRange(t, 29, 31))
        return 3;
    if (t == 5 || InRange(t, 32, 36))
        return 1;
    if (InList(t, {6, 23, 24, 25, 27}))
        return 0;
    if (t == 7 || t == 26)
        return 4;
    if (InList(t, {16, 42, 44, 45, 46, 47, 48, 50, 51, 53, 54, 55, 56, 70, 188, 202, 313, 314, 315, 317, 318}) ||
        InRange(t, 37, 40))
        return 9;
    return 10;
}

// Size goes by kind, not by sprite: 11 and 12 share sprite 2, but only 11 is large.
bool ZTK3ItemTool::SpriteSizeLarge(ETK3ItemType type)
{
    return InList(static_cast<int>(type), {11, 14, 16, 32, 36});
}
