/*
 * Keeps the existing text objects in a doubly linked list, newest first, which the constructor and
 * destructor maintain. Both setters end in SetText, so a looked-up text is stored like a given
 * one.
 */
#include "game/gui/charobj.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"

KVN_GEOM_CLASS_DEFINE(ZCHAROBJ, ZCHAROBJ::kClass, "ZWINOBJ")

ZCHAROBJ* ZCHAROBJ::s_pFirst = nullptr;

namespace {

const bool s_bCharObjRegistered = ZRegisterGeomClass<ZCHAROBJ>();

}  // namespace

ZCHAROBJ::ZCHAROBJ(const char* name, ZBaseGeom* record) : ZWINOBJ(name, record)
{
    m_pNextText = s_pFirst;
    if (s_pFirst)
        s_pFirst->m_pPrevText = this;
    s_pFirst = this;
}

ZCHAROBJ::~ZCHAROBJ()
{
    // Unlinking works from any position: without a predecessor the object is the head, so s_pFirst
    // moves on to its successor. Skipping this would leave walkers of the list with a dangling
    // pointer.
    if (m_pPrevText)
        m_pPrevText->m_pNextText = m_pNextText;
    else if (s_pFirst == this)
        s_pFirst = m_pNextText;
    if (m_pNextText)
        m_pNextText->m_pPrevText = m_pPrevText;
}

int ZCHAROBJ::SetText(const char* text)
{
    if (!text)
        return 0;
    m_TextId = "";
    m_Text = text;
    m_nFlags |= 1;
    return text[0] ? 1 : 0;
}

void ZCHAROBJ::SetTextId(const char* folder, const char* id)
{
    if (!id || !id[0])
        return;
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText(folder ? folder : "", id) : id;
    SetText(text ? text : id);
}

const char* ZCHAROBJ::GetText() const
{
    const char* text = m_Text.GetText();
    return text ? text : "";
}
