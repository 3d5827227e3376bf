// A test scene for the game's items: templates of any game class made hidden under the root,
// items made from them, and the game's game data holding the list of item templates; on the
// plain geom scene or on another test scene (the link-object one for bodies with bones).
#pragma once

#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/campaign/tk3gamedata.h"

#include <string>

namespace kvntest {

template <class Base>
class TK3ItemTestOn : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        g_pGameData = &m_GameData;
    }
    void TearDown() override
    {
        this->DeleteScene();
        g_pGameData = nullptr;
        ZMessageResolver::GetResolvers()->ClearAll();
        Base::TearDown();
        ZItem::NukeIt();
    }
    template <class T>
    T* Template(const char* name)
    {
        auto* t = static_cast<T*>(this->m_pRoot->CreateGeom(name, T::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        ZGEOM* model = t->CreateGeom("Model", STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        state->m_States.m_lBits = IS_NORMAL;
        state->Init();
        return t;
    }
    template <class T>
    T* Make(ZItemTemplate* from)
    {
        ZItem* item = from->CreateItem(this->m_pRoot, 'ITEM', false, false);
        return item && item->IsA<T>() ? static_cast<T*>(item) : nullptr;
    }

    ZTK3GameData m_GameData;
};

using TK3ItemTest = TK3ItemTestOn<GeomTest>;

// An object as a saved game writes it, and read back from such bytes (then its PostLoad).
inline std::string Save(ZSerializable& object)
{
    StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                             ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Object", object);
        writer.End();
    }
    return out.data;
}

inline void Load(const std::string& bytes, ZGEOM& object)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Object", object);
    reader.End();
    object.PostLoad(reader);
}

}  // namespace kvntest
