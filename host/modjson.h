// The program's JSON document: a tree of heap nodes owned by their parent, built, read, parsed
// and printed by free functions. All memory comes from SDL's allocator; failures give null or
// false, never a message.
#pragma once

#include <cstddef>
#include <cstdint>

enum EModJsonKind : uint32_t {
    MODJSON_NULL = 0,
    MODJSON_BOOL = 1,
    MODJSON_NUMBER = 2,
    MODJSON_STRING = 3,
    MODJSON_ARRAY = 4,
    MODJSON_OBJECT = 5,
};

struct SModJson;

struct SModJsonMember {
    char* m_pszKey;       // owned
    SModJson* m_pValue;   // owned
};

struct SModJson {
    uint32_t m_uKind;                // EModJsonKind
    uint8_t m_bValue;                // kind 1
    double m_dNumber;                // kind 2
    char* m_pszText;                 // kind 3, owned, never null once built
    SModJson** m_ppItems;            // kind 4, owned
    SModJsonMember* m_pMembers;      // kind 5, owned, in insertion order
    uint32_t m_uCount;               // items or members in use
    uint32_t m_uCapacity;            // slots allocated
};

// Construction: a new node, or null when memory runs out.
SModJson* ModJsonNewNull();
SModJson* ModJsonNewBool(bool value);
SModJson* ModJsonNewNumber(double value);
SModJson* ModJsonNewString(const char* text);   // copies; null gives ""
SModJson* ModJsonNewArray();
SModJson* ModJsonNewObject();
SModJson* ModJsonClone(const SModJson* node);    // deep copy; null gives null

// Building. On true the container owns the value; on false the caller still does.
bool ModJsonArrayPush(SModJson* array, SModJson* value);
bool ModJsonObjectSet(SModJson* object, const char* key, SModJson* value);
void ModJsonFree(SModJson* node);

// Reading; a null object or key fails softly. Values point into the tree.
const SModJson* ModJsonGet(const SModJson* object, const char* key);
SModJson* ModJsonGetMut(SModJson* object, const char* key);
const char* ModJsonString(const SModJson* object, const char* key, const char* fallback);
double ModJsonNumber(const SModJson* object, const char* key, double fallback);
bool ModJsonBool(const SModJson* object, const char* key, bool fallback);

// Parsing: exactly one value, then only white space. Null on any error.
SModJson* ModJsonParse(const char* text, size_t length);
// The same, giving on failure the offset of the byte where reading stopped.
SModJson* ModJsonParseAt(const char* text, size_t length, size_t* failOffset);
// The 1-based line and column of a byte offset in a text.
void ModJsonLineColumn(const char* text, size_t offset, int* line, int* column);
// Reads and parses a regular file of at most `limit` bytes.
SModJson* ModJsonLoadFile(const char* path, size_t limit);

// Printing: new NUL-terminated text for SDL_free, or null when memory ran out.
char* ModJsonSerialize(const SModJson* node, bool pretty);

// Limits of the parser.
constexpr int kModJsonMaxDepth = 64;
constexpr uint32_t kModJsonMaxValues = 131072;
constexpr uint32_t kModJsonMaxMembers = 1024;
