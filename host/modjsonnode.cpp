// JSON nodes: construction, building, deep copy, freeing and member lookup.
#include "host/modjson.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The zeroed memory matters: an empty container starts with null slots and capacity 0, which Grow
// takes as its starting state.
SModJson* NewNode(uint32_t kind)
{
    SModJson* node = static_cast<SModJson*>(SDL_calloc(1, sizeof(SModJson)));
    if (node)
        node->m_uKind = kind;
    return node;
}

// Makes room for one more slot of `size` bytes: 8 slots at first, then twice as many.
bool Grow(void** slots, uint32_t* capacity, uint32_t count, size_t size)
{
    if (count < *capacity)
        return true;
    // Refuses before the doubling could pass 32 bits. Capacities run 8, 16, 32 and so on, and 2^30
    // slots is the largest reached.
    if (*capacity > 0x7FFFFFFFu / 2)
        return false;
    const uint32_t wanted = *capacity ? *capacity * 2 : 8;
    // A failed SDL_realloc leaves the old block valid. As slots and capacity change only after
    // success, the container stays whole and usable.
    void* p = SDL_realloc(*slots, size_t(wanted) * size);
    if (!p)
        return false;
    *slots = p;
    *capacity = wanted;
    return true;
}

// A linear, case-sensitive search. The result points into the member array, so the next member
// added may move it; don't keep it across ModJsonObjectSet.
SModJsonMember* FindMember(const SModJson* object, const char* key)
{
    if (!object || !key || object->m_uKind != MODJSON_OBJECT)
        return nullptr;
    for (uint32_t i = 0; i < object->m_uCount; ++i) {
        if (SDL_strcmp(object->m_pMembers[i].m_pszKey, key) == 0)
            return &object->m_pMembers[i];
    }
    return nullptr;
}

}  // namespace

SModJson* ModJsonNewNull()
{
    return NewNode(MODJSON_NULL);
}

SModJson* ModJsonNewBool(bool value)
{
    SModJson* node = NewNode(MODJSON_BOOL);
    if (node)
        node->m_bValue = value ? 1 : 0;
    return node;
}

SModJson* ModJsonNewNumber(double value)
{
    SModJson* node = NewNode(MODJSON_NUMBER);
    if (node)
        node->m_dNumber = value;
    return node;
}

// Takes two allocations; if the second fails the node is freed too, so no string node with null
// text gets out.
SModJson* ModJsonNewString(const char* text)
{
    SModJson* node = NewNode(MODJSON_STRING);
    if (!node)
        return nullptr;
    node->m_pszText = SDL_strdup(text ? text : "");
    if (!node->m_pszText) {
        SDL_free(node);
        return nullptr;
    }
    return node;
}

SModJson* ModJsonNewArray()
{
    return NewNode(MODJSON_ARRAY);
}

SModJson* ModJsonNewObject()
{
    return NewNode(MODJSON_OBJECT);
}

// Copies depth first. Containers refuse null children when built, so a null from a child's copy
// means that memory ran out, and the whole partial copy is dropped.
SModJson* ModJsonClone(const SModJson* node)
{
    if (!node)
        return nullptr;
    switch (node->m_uKind) {
    case MODJSON_BOOL:
        return ModJsonNewBool(node->m_bValue != 0);
    case MODJSON_NUMBER:
        return ModJsonNewNumber(node->m_dNumber);
    case MODJSON_STRING:
        return ModJsonNewString(node->m_pszText);
    case MODJSON_ARRAY: {
        SModJson* copy = ModJsonNewArray();
        for (uint32_t i = 0; copy && i < node->m_uCount; ++i) {
            SModJson* item = ModJsonClone(node->m_ppItems[i]);
            // When the push fails the copy doesn't own the item yet, so both are freed separately.
            // ModJsonFree accepts the null of a failed clone.
            if (!item || !ModJsonArrayPush(copy, item)) {
                ModJsonFree(item);
                ModJsonFree(copy);
                return nullptr;
            }
        }
        return copy;
    }
    case MODJSON_OBJECT: {
        SModJson* copy = ModJsonNewObject();
        for (uint32_t i = 0; copy && i < node->m_uCount; ++i) {
            SModJson* value = ModJsonClone(node->m_pMembers[i].m_pValue);
            if (!value || !ModJsonObjectSet(copy, node->m_pMembers[i].m_pszKey, value)) {
                ModJsonFree(value);
                ModJsonFree(copy);
                return nullptr;
            }
        }
        return copy;
    }
    // Covers MODJSON_NULL, and turns an unknown kind into a null node.
    default:
        return ModJsonNewNull();
    }
}

bool ModJsonArrayPush(SModJson* array, SModJson* value)
{
    if (!array || !value || array->m_uKind != MODJSON_ARRAY)
        return false;
    // Grow works on a void*, so the typed pointer goes through a local and is stored back only
    // after success.
    void* slots = array->m_ppItems;
    if (!Grow(&slots, &array->m_uCapacity, array->m_uCount, sizeof(SModJson*)))
        return false;
    array->m_ppItems = static_cast<SModJson**>(slots);
    array->m_ppItems[array->m_uCount++] = value;
    return true;
}

// The key is copied, so the caller keeps its own. Setting an existing key frees the old value and
// keeps the member's place in the order; a new key goes to the end.
bool ModJsonObjectSet(SModJson* object, const char* key, SModJson* value)
{
    if (!object || !key || !value || object->m_uKind != MODJSON_OBJECT)
        return false;
    if (SModJsonMember* member = FindMember(object, key)) {
        // Setting the value that is already there must not free it, or the member would point to
        // freed memory.
        if (member->m_pValue != value)
            ModJsonFree(member->m_pValue);
        member->m_pValue = value;
        return true;
    }
    void* slots = object->m_pMembers;
    if (!Grow(&slots, &object->m_uCapacity, object->m_uCount, sizeof(SModJsonMember)))
        return false;
    object->m_pMembers = static_cast<SModJsonMember*>(slots);
    // The key is copied before the count rises. If that fails, the new slot is merely spare
    // capacity and the value still belongs to the caller.
    char* copy = SDL_strdup(key);
    if (!copy)
        return false;
    object->m_pMembers[object->m_uCount].m_pszKey = copy;
    object->m_pMembers[object->m_uCount].m_pValue = value;
    ++object->m_uCount;
    return true;
}

// Frees the whole subtree, choosing what to release by m_uKind, so the kind must match the pointer
// that was filled. A node still held by a parent must not be passed, since the parent would free
// it again.
void ModJsonFree(SModJson* node)
{
    if (!node)
        return;
    switch (node->m_uKind) {
    case MODJSON_STRING:
        SDL_free(node->m_pszText);
        break;
    case MODJSON_ARRAY:
        for (uint32_t i = 0; i < node->m_uCount; ++i)
            ModJsonFree(node->m_ppItems[i]);
        SDL_free(node->m_ppItems);
        break;
    case MODJSON_OBJECT:
        for (uint32_t i = 0; i < node->m_uCount; ++i) {
            SDL_free(node->m_pMembers[i].m_pszKey);
            ModJsonFree(node->m_pMembers[i].m_pValue);
        }
        SDL_free(node->m_pMembers);
        break;
    default:
        break;
    }
    SDL_free(node);
}

const SModJson* ModJsonGet(const SModJson* object, const char* key)
{
    const SModJsonMember* member = FindMember(object, key);
    return member ? member->m_pValue : nullptr;
}

SModJson* ModJsonGetMut(SModJson* object, const char* key)
{
    SModJsonMember* member = FindMember(object, key);
    return member ? member->m_pValue : nullptr;
}

// The text belongs to the tree and lasts until that member is replaced or the tree is freed. The
// fallback is returned as given, so it may be null.
const char* ModJsonString(const SModJson* object, const char* key, const char* fallback)
{
    const SModJson* value = ModJsonGet(object, key);
    return (value && value->m_uKind == MODJSON_STRING) ? value->m_pszText : fallback;
}

// Nothing is converted: a member holding the string "5" gives the fallback, just like a missing
// one.
double ModJsonNumber(const SModJson* object, const char* key, double fallback)
{
    const SModJson* value = ModJsonGet(object, key);
    return (value && value->m_uKind == MODJSON_NUMBER) ? value->m_dNumber : fallback;
}

// The number 1 doesn't count as true here; only a boolean node is read.
bool ModJsonBool(const SModJson* object, const char* key, bool fallback)
{
    const SModJson* value = ModJsonGet(object, key);
    return (value && value->m_uKind == MODJSON_BOOL) ? value->m_bValue != 0 : fallback;
}
