// Scene texts and sound resource ids: the scene's ".loc" tree loaded into a ResourceCollection
// and looked up by slash-separated key paths ("Menu/Title"), and the Resource handle a lookup
// fills.
//
// A node of the tree: a count byte n, the offsets of entries 1 … n-1 from the start of the
// names area (4 bytes each, little-endian, unaligned), then the entries sorted by name without
// regard to case. An entry: its zero-terminated name and a flags byte; flag 0x10 a child node
// follows (a folder or an element list), otherwise 0x01 a text, 0x02 a second text and 0x20 a
// 32-bit sound resource id follow in that order. Every read of the table is bounded by its
// size; the table keeps zero bytes after its end so that texts always end inside memory.
#pragma once

#include <cstdint>

class Resource {
public:
    enum : uint8_t { kFlagText = 0x01, kFlagText2 = 0x02, kFlagChildren = 0x10, kFlagSound = 0x20 };
    static constexpr unsigned kKeySize = 256;

    // Stores the key with runs of '/' collapsed and leading ones removed (at most 255
    // characters), and the sound file name (the key followed by ".wav").
    void SetKey(const char* path);
    const char* GetKey() const { return m_szKey; }
    void SetData(char* data) { m_pData = data; }
    // The text, or the empty text when the resource has none.
    const char* GetText() const;
    // The sound resource id after the texts, or 0 without data or id.
    uint32_t GetSoundResourceId() const;

    char* m_pData = nullptr;               // the resource's flags byte inside the table
    char m_szKey[kKeySize] = {};
    char m_szSoundFile[kKeySize + 4] = {};
};

class ResourceCollection {
public:
    ResourceCollection() = default;
    virtual ~ResourceCollection();
    ResourceCollection(const ResourceCollection&) = delete;
    ResourceCollection& operator=(const ResourceCollection&) = delete;

    // Null for an empty key, no table or no entry; otherwise the text (empty when none).
    virtual const char* GetResourceText(const char* key);
    // Looks up prefix + "/" + key (the slash only when both are not empty); returns the text
    // found or `key` itself. A joined key over 199 characters is not looked up.
    virtual const char* GetResourceText(const char* prefix, const char* key);
    // Element n's text of a list, or null.
    virtual const char* GetElementText(const char* key, int n);

    // Reads the named file through the file object; a file below 1 byte keeps the table
    // loaded before. False when nothing new was loaded.
    bool LoadFile(const char* name);
    // Takes a copy of a table already in memory (tests, tools); false for an empty one.
    bool SetTable(const void* data, uint32_t size);

    bool HasResource(const char* key);
    Resource* GetResource(const char* key, Resource* out);
    // 0 without table or entry, -1 when the entry is not a list, else the element count.
    int GetNumElements(const char* key);
    // Element n (0 … count-1) of the list named by key: its data (flags byte); `name` gets the
    // element's name. Null when n is out of range or the entry is not a list.
    char* LookupElement(const char* key, char** name, int n);
    // The same for a list given by its data (the list entry's flags byte inside the table).
    char* LookupElementFrom(const char* list, int n, char** name);
    // Element n as a resource keyed key + "/" + the element's name; null when not found.
    Resource* GetElementResource(const char* key, int n, Resource* out);

    // The flags byte of the entry a key path names, or null. Every lookup goes through here.
    virtual char* Find(const char* key);

    char* m_pTable = nullptr;   // the .loc contents followed by kPadding zero bytes, owned
    uint32_t m_lSize = 0;

    static constexpr uint32_t kPadding = 8;

private:
    // Entry n of the node at `node`: the offset of its name; false when outside the table.
    bool EntryAt(uint32_t node, unsigned n, uint32_t* name) const;
    // The offset just past the NUL of the name at `at`; false when it runs off the table.
    bool NameEnd(uint32_t at, uint32_t* end) const;
};
