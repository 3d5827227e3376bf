// The kvn conventions: refs checked against the geom buffer, JSON to Lua and back with their
// limits, and scene names.
#include "host/mods/lua/luaconv.h"

#include "engine/scene/tests/geomtestsupport.h"
#include "host/modjson.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace kvntest {
namespace {

using ModLuaRefs = GeomTest;

TEST_F(ModLuaRefs, OnlyLiveRefsNameObjects)
{
    STestGeom* x = Object(m_pRoot, "X");
    const long long ref = (long long)x->GetRef();
    EXPECT_EQ(ModRefToGeom(ref), x);
    // The last value has a live ref in its low 32 bits, so a lookup that cut the number to 32 bits
    // would wrongly accept it.
    for (long long bad : {0ll, -1ll, 1ll << 32, (1ll << 32) + ref})
        EXPECT_EQ(ModRefToGeom(bad), nullptr) << bad;
    // The slot is read before the delete, while the object can still be asked for it.
    const unsigned slot = m_pBuffer->SlotOf(x->m_pBaseGeom);
    x->Delete();
    EXPECT_EQ(ModRefToGeom(ref), nullptr);
    // A direct ref is 0x40000000 plus 112 for each slot, so slot 3 is 0x40000000 + 336.
    EXPECT_EQ(ModRefToBaseGeom(0x40000000ll + 112 * slot), nullptr) << "a direct ref to a free slot";
    ZGEOM* reuse = nullptr;
    // New objects are made until one lands in the freed slot; the assert ends the loop if none can
    // be made.
    while (!reuse) {
        ZGEOM* y = Object(m_pRoot, "Y");
        ASSERT_NE(y, nullptr);
        if (m_pBuffer->SlotOf(y->m_pBaseGeom) == slot)
            reuse = y;
    }
    EXPECT_EQ(ModRefToGeom(ref), nullptr) << "the old ref of a reused slot";
    EXPECT_EQ(ModRefToGeom((long long)reuse->GetRef()), reuse);
    // The same direct ref that failed on the free slot now names the new object, since it depends
    // on the slot alone, unlike the old ref above.
    EXPECT_EQ(ModRefToBaseGeom(0x40000000ll + 112 * slot), reuse->m_pBaseGeom);
    // Slots run from 0 to kSlots - 1, so this is the first one past the end.
    EXPECT_EQ(ModRefToBaseGeom(0x40000000ll + 112ll * kSlots), nullptr);

    lua_State* L = luaL_newstate();
    lua_pushnumber(L, 1.5);
    lua_pushcfunction(L, [](lua_State* S) {
        CheckGeomArg(S, 1);
        return 0;
    });
    // lua_pcall wants the function below its arguments, but the number was pushed first.
    lua_insert(L, -2);
    EXPECT_NE(lua_pcall(L, 1, 0, 0), LUA_OK) << "a ref must be an integer";
    lua_close(L);
}

}  // namespace
}  // namespace kvntest

namespace {

class ModLuaConv : public ::testing::Test {
protected:
    ModLuaConv() : L(luaL_newstate()) { luaL_openlibs(L); }
    ~ModLuaConv() override { lua_close(L); }

    // The Lua value of `expression` as JSON text.
    std::string ToJson(const char* expression, bool* overflow = nullptr)
    {
        EXPECT_EQ(luaL_dostring(L, (std::string("return ") + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
        // A fresh state for each conversion keeps one overflow from affecting the next.
        SLuaToJson state{};
        SModJson* node = LuaToJson(L, -1, 0, &state);
        lua_pop(L, 1);
        if (overflow)
            *overflow = state.m_bOverflow != 0;
        char* text = node ? ModJsonSerialize(node, false) : nullptr;
        // The text is copied before it is freed; a conversion without a node reads as "<null>",
        // which differs from a JSON null.
        const std::string out = text ? text : "<null>";
        SDL_free(text);
        ModJsonFree(node);
        return out;
    }

    lua_State* L;
};

TEST_F(ModLuaConv, JsonToLua)
{
    // 3.0 has no fraction and becomes an integer, while 9007199254740994, which is 2^53 + 2, stays
    // a float.
    const char* json = R"({"i": 3.0, "big": 9007199254740994, "half": 0.5, "s": "t", "b": true, "n": null,
                          "a": [1, [2], {"k": "v"}]})";
    SModJson* node = ModJsonParse(json, SDL_strlen(json));
    ASSERT_NE(node, nullptr);
    PushJsonToLua(L, node);
    // The tree is freed before the values are checked, so the Lua side must hold copies.
    ModJsonFree(node);
    lua_setglobal(L, "j");
    ASSERT_EQ(luaL_dostring(L, "return math.type(j.i) .. ' ' .. math.type(j.big) .. ' ' .. math.type(j.half) .. ' ' .."
                               " j.s .. ' ' .. tostring(j.b) .. ' ' .. tostring(j.n) .. ' ' .. #j.a .. ' ' .."
                               " j.a[2][1] .. ' ' .. j.a[3].k"),
              LUA_OK);
    EXPECT_STREQ(lua_tostring(L, -1), "integer float float t true nil 3 2 v");
}

TEST_F(ModLuaConv, LuaToJson)
{
    // The hole keeps this from being a list, and as an object it has no string keys, so all its
    // values are dropped.
    EXPECT_EQ(ToJson("{1, 2, nil, 4}"), "{}");
    EXPECT_EQ(ToJson("{1, 2, 3}"), "[1,2,3]");
    EXPECT_EQ(ToJson("{x = 1, [1] = 2}"), "{\"x\":1}");
    EXPECT_EQ(ToJson("{}"), "{}");
    // Lua walks a table's string keys in an order of its hashes, which are seeded per state.
    const std::string mixed = ToJson("{f = print, [true] = 1, s = 'a'}");
    EXPECT_TRUE(mixed == "{\"f\":null,\"s\":\"a\"}" || mixed == "{\"s\":\"a\",\"f\":null}") << mixed;
    EXPECT_EQ(ToJson("{f = print, [true] = 1, [2.5] = 's'}"), "{\"f\":null}");
    // 40 levels: the levels below 33 become null.
    const std::string deep = ToJson("(function() local t = {} for i = 1, 40 do t = {t} end return t end)()");
    // The loop wraps the first table 40 times. Depths 0 to 32 are written, 33 brackets each way,
    // and the table at depth 33 becomes null.
    EXPECT_EQ(deep, std::string(33, '[') + "null" + std::string(33, ']'));
    bool overflow = false;
    EXPECT_EQ(ToJson("(function() local t = {} for i = 1, 1025 do t['k' .. i] = i end return t end)()", &overflow),
              "<null>");
    EXPECT_TRUE(overflow);
    EXPECT_NE(ToJson("(function() local t = {} for i = 1, 200000 do t[i] = i end return t end)()", &overflow), "");
    EXPECT_TRUE(overflow);
    // Each conversion so far must have left the stack as it found it.
    EXPECT_EQ(lua_gettop(L), 0);
    // An overflow inside an object leaves the values above the converted one on the stack.
    ASSERT_EQ(luaL_dostring(L, "local big = {} for i = 1, 200000 do big[i] = i end return {a = big, b = 1}, 'above'"),
              LUA_OK);
    SLuaToJson state{};
    // The value is converted at index 1 with another above it. Stopping inside the nested list
    // must remove only the converter's own temporary values.
    ModJsonFree(LuaToJson(L, 1, 0, &state));
    EXPECT_TRUE(state.m_bOverflow);
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_STREQ(lua_tostring(L, 2), "above");
    lua_settop(L, 0);
}

TEST(ModLuaScenes, GameplaySceneAndBaseName)
{
    // Case does not matter and text may follow "main", but it must come straight after the level
    // number: M05_Hideout_main is refused.
    for (const char* yes : {"M05_main", "m01_MAIN_x"})
        EXPECT_TRUE(IsGameplayScene(yes)) << yes;
    for (const char* no : {"", "M05_Hideout_main", "M05", "hideout_main"})
        EXPECT_FALSE(IsGameplayScene(no)) << no;
    EXPECT_FALSE(IsGameplayScene(nullptr));
    char name[128];
    // Everything up to the last separator of either kind goes, and so does the extension with its
    // ";1".
    SceneBaseName("hd0:\\scenes/M05/M05_main.scene;1", name, sizeof(name));
    EXPECT_STREQ(name, "M05_main");
    // Five bytes hold four characters and the terminator, so the name is cut to "M05_"; a size of
    // 1 leaves room for the terminator only.
    char small[5];
    SceneBaseName("dir/M05_main.x", small, sizeof(small));
    EXPECT_STREQ(small, "M05_");
    SceneBaseName(nullptr, name, sizeof(name));
    EXPECT_STREQ(name, "");
    SceneBaseName("abc", small, 1);
    EXPECT_STREQ(small, "");
}

}  // namespace
