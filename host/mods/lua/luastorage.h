// kvn.storage: JSON values a mod keeps between runs, one file per key in
// "mod_saves/<mod id>/<key>.json" under the user directory, at most 256 keys a mod; and
// kvn.config: the calling mod's own settings as the mod manager holds them.
#pragma once

#include <cstddef>

struct lua_State;

constexpr size_t kModStorageMaxBytes = 1048576;
constexpr int kModStorageMaxKeys = 256;

// The storage file of a mod's key (a kUserPathMax buffer); false for a name mods may not use.
bool StorageFilePath(const char* mod, const char* key, char* out);

// read(key) and write(key, value); the first upvalue, when a string, is the mod's id.
int LuaStorageRead(lua_State* L);
int LuaStorageWrite(lua_State* L);

// Adds kvn.config and kvn.storage to the `kvn` table on the stack top.
void ModLuaRegisterConfigAndStorage(lua_State* L);
