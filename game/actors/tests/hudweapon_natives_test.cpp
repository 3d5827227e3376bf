// The HUD and weapon natives called through their interface rows (the adapters, as a compiled
// script's import slot reaches them): info lines, warnings, hints and subtitles on a display
// with its info display and subtitle lines, info lines from a text table, and what the weapon
// rows answer of knives, shotguns, pistols, containers and other geoms.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/foundation/configuration.h"
#include "engine/objects/itemammo.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/script/scriptrefs.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class HudWeaponNatives : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZGEOM* infoGeom = m_pRoot->CreateGeom("Info", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        ASSERT_TRUE(infoGeom);
        m_pInfo = static_cast<ZInfoDisplay*>(infoGeom->AddEvent("InfoDisplay"));
        ASSERT_TRUE(m_pInfo);
        m_pOsd->m_rInfoDisplay = ZGEOMREF(infoGeom->GetRef());
        ZGEOM* line = m_pRoot->CreateGeom("Subtitle", ZLINEOBJ::kClass, false);
        ASSERT_TRUE(line);
        m_pOsd->m_rSubtitle = ZGEOMREF(line->GetRef());
        ASSERT_EQ(ZOSD::Instance(), m_pOsd);
        CConfiguration::m_bSubtitles = true;
        m_pResourcesBefore = g_pEngineData->m_pResources;
        g_pEngineData->m_pResources = &m_Texts;
    }
    void TearDown() override
    {
        g_pEngineData->m_pResources = m_pResourcesBefore;
        CConfiguration::m_bSubtitles = false;
        TK3ActorTest::TearDown();
    }
    // The text table: a nested key, a bare one, and a resource under the first 199 characters of
    // a joined key that is one character too long.
    void LoadTexts()
    {
        const std::string tree = "{'KvHud': {'Title': {'text': 'path title'}}, 'Title': {'text': 'bare title'}, '" +
                                 std::string(190, 'P') + "': {'KvCutNam': {'text': 'cut key'}}}";
        const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                                   "open(sys.argv[2], 'wb').write(scenekit.loc_node(" + tree + "))";
        kvntest::SProcessResult r =
            kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), m_Dir / "hud.loc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / "hud.loc", &data));
        ASSERT_TRUE(m_Texts.SetTable(data.data(), static_cast<uint32_t>(data.size())));
    }
    template <class T>
    T* Hidden(const std::string& name, unsigned kind)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(name.c_str(), kind, false));
        if (t)
            t->m_pBaseGeom->MakeInactive();
        return t;
    }
    ZTK3ItemTemplateWeapon* Kind(const std::string& name, WEAPONTYPE type, bool projectiles)
    {
        auto* w = Hidden<ZTK3ItemTemplateWeapon>(name, ZTK3ItemTemplateWeapon::kClass);
        w->m_eWeaponType = type;
        w->m_bCanFireProjectiles = projectiles;
        auto* ammo = Hidden<ZItemTemplateAmmo>(name + "ammo", ZItemTemplateAmmo::kClass);
        ammo->m_lProjectilesPerMagazine = 12;
        w->m_AmmoTemplates.Add(ammo->GetRef());
        return w;
    }
    ZTK3ItemWeapon* Weapon(ZTK3ItemTemplateWeapon* kind)
    {
        return geom_cast<ZTK3ItemWeapon>(kind->CreateItem(m_pRoot, 'ITEM', false, false));
    }

    kvntest::TempDir m_Dir;
    ResourceCollection m_Texts;
    ResourceCollection* m_pResourcesBefore = nullptr;
    ZInfoDisplay* m_pInfo = nullptr;
};

uint32_t Ref(const ZGEOM* g)
{
    return g ? uint32_t(g->GetRef()) : 0u;
}

// Each HUD row's line: its kind, its text, and whether it rang (the exclamation mark).
TEST_F(HudWeaponNatives, HudRowsWriteTheirLinesAndSubtitlesShowByLength)
{
    struct SLine {
        const char* what;
        void (*row)(const char*);
        int type;
        bool sound;
    };
    const SLine lines[] = {
        {"info", &ScriptAdapter_Tk3Gui__Displayinfo, ZInfoDisplay::kInfo, true},
        {"pip info", &ScriptAdapter_Tk3Gui__Displaypipinfo, ZInfoDisplay::kInfo, false},
        {"warning", &ScriptAdapter_Tk3Gui__Displaywarning, ZInfoDisplay::kWarning, true},
        {"pip warning", &ScriptAdapter_Tk3Gui__Displaypipwarning, ZInfoDisplay::kWarning, false},
        {"hint", &ScriptAdapter_Tk3Gui__Displayhint, ZInfoDisplay::kHint, true},
    };
    for (const SLine& l : lines) {
        SCOPED_TRACE(l.what);
        m_pInfo->m_fMarkTarget = 0.0f;
        const std::string text = std::string("kv ") + l.what;
        const int before = m_pInfo->Count();
        l.row(text.c_str());
        ASSERT_EQ(m_pInfo->Count(), before + 1);
        int found = -1;
        for (int i = 0; i < m_pInfo->Count(); ++i)
            if (std::string(m_pInfo->Entry(i).m_szText).find(text) != std::string::npos)
                found = i;
        ASSERT_GE(found, 0);
        EXPECT_EQ(m_pInfo->Entry(found).m_iInfoType, l.type);
        EXPECT_EQ(m_pInfo->m_fMarkTarget == 1.0f, l.sound);
        if (l.type == ZInfoDisplay::kHint) {
            // Queued, with no display element lit, ringing.
            EXPECT_TRUE(m_pInfo->m_bQueue);
            EXPECT_EQ(m_pInfo->Entry(found).m_iActiveOsdElement, int(ZOSD::kElementNone));
        }
    }
    EXPECT_STREQ(m_pOsd->LastInfo(), "kv pip info");
    ScriptAdapter_Osd__Addtickoffmark();
    EXPECT_FLOAT_EQ(m_pInfo->m_fTickTarget, 1.0f);
    EXPECT_FLOAT_EQ(m_pInfo->m_fTickDisplayTime, 10.0f);

    // Subtitles: 2 s + 0.05 s a character, or the time given (an endless one too); 0 or less, or
    // no number, take the length rule.
    const std::string forty(40, 'x');
    const struct {
        float seconds;
        bool timed;
        float shown;
    } subtitles[] = {{0.0f, false, 4.0f}, {7.5f, true, 7.5f}, {0.0f, true, 4.0f}, {-3.0f, true, 4.0f},
                     {std::nanf(""), true, 4.0f}, {INFINITY, true, INFINITY}};
    for (const auto& s : subtitles) {
        m_pOsd->m_fSubtitleSeconds = 0.0f;
        if (s.timed)
            ScriptAdapter_Tk3Gui__Displaysubtitletimed(forty.c_str(), s.seconds);
        else
            ScriptAdapter_Tk3Gui__Displaysubtitle(forty.c_str());
        EXPECT_STREQ(m_pOsd->Subtitle(), forty.c_str());
        EXPECT_FLOAT_EQ(m_pOsd->m_fSubtitleSeconds, s.shown) << s.seconds;
    }
    // Without a display nothing happens (and nothing breaks).
    ZOSD* osd = m_pOsd;
    m_pOsd = nullptr;
    delete osd;
    ASSERT_EQ(ZOSD::Instance(), nullptr);
    ScriptAdapter_Tk3Gui__Displayinfo("nobody");
    ScriptAdapter_Tk3Gui__Displaysubtitle("nobody");
    ScriptAdapter_Osd__Addinfo("KvHud", "Title");
    ScriptAdapter_Osd__Addtickoffmark();
}

// Osd__Addinfo: path/name, the name alone for an empty path, the name itself when no resource
// has the key, and never a key cut to fit (its first 199 characters name a resource here).
TEST_F(HudWeaponNatives, InfoLinesFromTheTextTableNeverLookUpACutKey)
{
    LoadTexts();
    const std::string longPath(190, 'P');
    const struct {
        std::string path, name, shown;
    } cases[] = {
        {"KvHud", "Title", "path title"},
        {"", "Title", "bare title"},
        {"KvHud", "Nothing", "Nothing"},
        {longPath, "KvCutNam", "cut key"},     // 199 characters: looked up
        {longPath, "KvCutName", "KvCutName"},  // 200: its cut form is never looked up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptAdapter_Osd__Addinfo(c.path.c_str(), c.name.c_str());
        EXPECT_EQ(std::string(m_pOsd->LastInfo()), c.shown.substr(0, sizeof m_pOsd->m_szInfo - 1));
    }
    EXPECT_EQ(std::string(m_Texts.GetResourceText(longPath.c_str(), "KvCutName")), "KvCutName");
}

// The weapon rows by the class and kind of the REF they are given.
TEST_F(HudWeaponNatives, WeaponRowsAnswerByTemplateAndClass)
{
    ZTK3ItemTemplateWeapon* knifeKind = Kind("KvKnife", WT_KNIFE, false);
    ZTK3ItemTemplateWeapon* shotgunKind = Kind("KvShotgun", WT_SHOTGUN, true);
    ZTK3ItemTemplateWeapon* pistolKind = Kind("KvPistol", WT_PISTOL, true);
    ZTK3ItemTemplateWeapon* smgKind = Kind("KvSmg", WT_SUBMACHINEGUN, true);
    ZTK3ItemTemplateWeapon* rifleKind = Kind("KvRifle", WT_RIFLE, true);
    ZTK3ItemTemplateWeapon* grenadeKind = Kind("KvGrenade", WT_GRENADE, false);
    shotgunKind->m_fTimeBetweenShot = 0.8f;
    rifleKind->m_eScope = eNormal;
    ZTK3ItemWeapon* knife = Weapon(knifeKind);
    ZTK3ItemWeapon* rifle = Weapon(rifleKind);
    ZTK3ItemWeapon* shotgun = Weapon(shotgunKind);
    ZTK3ItemWeapon* pistol = Weapon(pistolKind);
    ASSERT_TRUE(knife && shotgun && pistol && rifle);
    kvntest::STestGeom* stone = Object(m_pRoot, "Stone");

    // Script weapon classes of the templates; anything else 0.
    const struct {
        ZGEOM* geom;
        int type;
    } types[] = {{knifeKind, 1}, {shotgunKind, 4}, {pistolKind, 2}, {smgKind, 3}, {rifleKind, 4},
                 {grenadeKind, 1}, {knife, 0}, {stone, 0}, {nullptr, 0}};
    for (const auto& t : types)
        EXPECT_EQ(ScriptAdapter_Tk3Weapon__Getweapontype(Ref(t.geom)), t.type) << (t.geom ? t.geom->GetName() : "REF 0");
    EXPECT_FLOAT_EQ(ScriptAdapter_Tk3Weapon__Gettimebetweenshots(Ref(shotgunKind)), 0.8f);
    EXPECT_FLOAT_EQ(ScriptAdapter_Tk3Weapon__Gettimebetweenshots(Ref(shotgun)), 1.0f) << "an item is no template";
    EXPECT_FLOAT_EQ(ScriptAdapter_Tk3Weapon__Gettimebetweenshots(0), 1.0f);
    EXPECT_EQ(uint32_t(ScriptAdapter_Tk3Weapon__Getweaponoperations(Ref(shotgunKind))),
              shotgunKind->GetWeaponOperations());
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Getweaponoperations(Ref(stone)), 0);

    // Items: their template, projectiles, size.
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Getweapontemplate(Ref(shotgun)), Ref(shotgunKind));
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Getweapontemplate(Ref(shotgunKind)), 0u);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Weaponfiresprojectiles(Ref(shotgun)), 1);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Weaponfiresprojectiles(Ref(knife)), 0);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Weaponissmall(Ref(pistol)), 1);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Weaponissmall(Ref(shotgun)), 0);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Weaponissmall(Ref(pistolKind)), 0) << "a template is no item";
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Issniper(Ref(shotgun)), 0);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Issniper(Ref(rifle)), 1);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Issniper(Ref(rifleKind)), 0);

    // The magazine: a knife is neither emptied nor filled; a shotgun is, the count as a signed byte.
    knife->SetProjectilesInMagazine(3);
    knife->SetBulletInChamber(true);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Emptyweapon(Ref(knife)), 0);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Setprojectilesinmagazine(Ref(knife), 5, 0), 0);
    EXPECT_EQ(knife->m_lProjectilesInMagazine, 3);
    EXPECT_TRUE(knife->m_bBulletInChamber);
    shotgun->SetProjectilesInMagazine(6);
    shotgun->SetBulletInChamber(true);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Emptyweapon(Ref(shotgun)), 1);
    EXPECT_EQ(shotgun->m_lProjectilesInMagazine, 0);
    EXPECT_FALSE(shotgun->m_bBulletInChamber);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Setprojectilesinmagazine(Ref(shotgun), 0x104, 0x100), 1);
    EXPECT_EQ(shotgun->m_lProjectilesInMagazine, 4);
    EXPECT_TRUE(shotgun->m_bBulletInChamber) << "the chamber flag is the whole word";
    // The count is a signed byte: 0xFF and 0x1FF are -1, not 255.
    for (int count : {0xFF, 0x1FF}) {
        EXPECT_EQ(ScriptAdapter_Tk3Weapon__Setprojectilesinmagazine(Ref(shotgun), count, 1), 1);
        EXPECT_EQ(shotgun->m_lProjectilesInMagazine, -1) << count;
    }
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Getprojectilesinmagazine(Ref(shotgun)), shotgun->GetProjectilesInMagazine());
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Emptyweapon(Ref(stone)), 0);

    // Only containers are detectable: a weapon never is.
    auto* caseKind = Hidden<ZTK3ItemTemplateContainer>("KvCase", ZTK3ItemTemplateContainer::kClass);
    ZGEOM* briefcase = caseKind ? caseKind->CreateItem(m_pRoot, 'ITEM', false, false) : nullptr;
    ASSERT_TRUE(briefcase && briefcase->IsA<ZTK3ItemContainer>());
    ASSERT_TRUE(pistol->IsDetectable());
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Isdetectable(Ref(pistol)), 0);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Isdetectable(Ref(briefcase)),
              static_cast<ZTK3ItemContainer*>(briefcase)->IsDetectable() ? 1 : 0);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Isdetectable(Ref(briefcase)), 1);
    EXPECT_EQ(ScriptAdapter_Tk3Weapon__Isdetectable(Ref(stone)), 0);
}

}  // namespace
