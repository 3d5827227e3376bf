/*
 * Reads the attributes of the display elements, borrows pooled widgets for them and returns those
 * widgets in the state the pool expects. For each element readParams comes first, since Setup asks
 * the ZResourceManager for widgets with the names, sizes and alignment it stored. Setup answers
 * with a ZGUIElementLink that carries the element's extent, and ReleaseResources undoes what Setup
 * changed and clears the pointer. The animation also steps its frames in Update, and the speech
 * text wraps the plain text's steps with starting and stopping a sound.
 */
#include "game/gui/xmlmenu/displayelements.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/textres.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/winpic.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuframetime.h"
#include "game/gui/xmlmenu/resourcemanager.h"

#include <cstdlib>
#include <cstring>

namespace {

// Setup and ReleaseResources of ZGraphic each call this once on the same group, the second call
// being there to take back the first. Only pictures directly in the group are reached, and a null
// group is an empty loop.
void MirrorPictures(ZWINGROUP* group)
{
    for (ZBaseGeom* r = group ? group->m_pFirstChild : nullptr; r; r = r->Next()) {
        if (r->m_pGeom && r->m_pGeom->IsA<ZWINPIC>())
            static_cast<ZWINPIC*>(r->m_pGeom)->Mirror(false);
    }
}

// The extent comes from ZGUIBase::GetSize, so a null group gives a link of size (0, 0).
ZGUIElementLink SizeLink(ZWINGROUP* group)
{
    float size[2];
    ZGUIBase::GetSize(group, size);
    return ZGUIElementLink(size, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void ZGraphic::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadText(m_szGraphic, sizeof m_szGraphic, "Graphic", attributes);
    ReadBool(m_bMirrorY, attributes, "MirrorY");
    ReadInt(m_iPriority, attributes, "Priority");
    ReadBool(m_bUseAsButton, attributes, "UseAsButton");
    ReadBool(m_bAnimateAlpha, attributes, "AnimateAlpha");
}

// The size is measured on the group as the resources delivered it, before any mirroring. Without
// resources m_pGroup is null, the link has size (0, 0) and the later steps are skipped.
ZGUIElementLink ZGraphic::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    m_pGroup = resources ? resources->GetGraphic(position, m_pColorSet, parent, ResourceName(), m_eAlignment, m_iPriority)
                         : nullptr;
    ZGUIElementLink link = SizeLink(m_pGroup);
    if (m_pGroup && m_bUseAsButton) {
        // It takes the colours of the control it decorates.
        ChangeType(m_pGroup, 0x29);
        // 0x29 is 0x01 + 0x08 + 0x20, the Normal, Focus and Disabled bits of ReadType. These are
        // the bits ChangeColorSet tests, so the picture now follows a colour set.
        SetAnimateAlpha(m_pGroup, m_bAnimateAlpha);
    }
    if (m_pGroup && m_bMirrorY)
        MirrorPictures(m_pGroup);
    return link;
}

void ZGraphic::ReleaseResources(ZResourceManager* resources)
{
    // Nothing was borrowed, or it has already gone back, so a second call is harmless.
    if (!m_pGroup)
        return;
    if (m_bUseAsButton) {
        // 0x80 is ReadType's Background bit, which ChangeColorSet does not test. Type and fade
        // flag must be reset before the group is released, or its next borrower would get a
        // picture that still changes colour like a button.
        ChangeType(m_pGroup, 0x80);
        SetAnimateAlpha(m_pGroup, false);
    }
    // The pooled group goes back unmirrored.
    if (m_bMirrorY)
        MirrorPictures(m_pGroup);
    if (resources)
        resources->ReleaseGraphic(m_pGroup);
    m_pGroup = nullptr;
}

// ---------------------------------------------------------------------------------------------

void ZAnimation::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadInt(m_iFramesPerSecond, attributes, "FramesPerSecond");
}

// Builds a table from frame number to window object out of the numbers in the children's names,
// hides them all and then shows frame 0. The returned size covers the hidden frames too, because
// GetSize does not ask whether an object is hidden.
ZGUIElementLink ZAnimation::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // A repeated Setup would otherwise lose the earlier group and leak the frame table.
    ReleaseResources(resources);
    m_pGroup = resources ? resources->GetGraphic(position, m_pColorSet, parent, m_szName, m_eAlignment, -1) : nullptr;
    if (!m_pGroup)
        return ZGUIElementLink();
    // The table has one slot per child, of whatever kind, and starts with nulls. Children without
    // a usable number leave gaps, so each use of a slot tests it for null.
    m_iFrames = m_pGroup->m_nChildCount;
    m_ppFrames = m_iFrames > 0 ? new ZWINOBJ*[size_t(m_iFrames)]() : nullptr;
    for (ZBaseGeom* r = m_pGroup->m_pFirstChild; r; r = r->Next()) {
        if (!r->m_pGeom || !r->m_pGeom->IsA<ZWINOBJ>())
            continue;
        auto* object = static_cast<ZWINOBJ*>(r->m_pGeom);
        object->Hide(true);
        const char* hash = std::strchr(r->DisplayName(), '#');
        if (!hash)
            continue;
        // In a group of five children "Load#3" goes to slot 3, while "Load#7" is out of range and
        // stays hidden. If two children carry the same number, the later one takes the slot and
        // the earlier stays hidden.
        const int frame = std::atoi(hash + 1);
        if (frame >= 0 && frame < m_iFrames)
            m_ppFrames[frame] = object;
    }
    m_iFrame = 0;
    m_fTime = 0.0f;
    if (m_ppFrames && m_ppFrames[0])
        m_ppFrames[0]->Hide(false);
    return SizeLink(m_pGroup);
}

void ZAnimation::Update(bool)
{
    // A rate of 0 or less would never finish a frame's period.
    if (!m_ppFrames || m_iFrames <= 0 || m_iFramesPerSecond <= 0)
        return;
    m_fTime += MenuFrameTime();
    const float period = 1.0f / float(m_iFramesPerSecond);
    if (!(m_fTime > period))
        return;
    const int old = m_iFrame;
    // A long frame time may span several periods, and the remainder is kept so that the rate does
    // not drift. At 15 frames per second the period is about 0.067 s: a time of 0.15 s steps two
    // frames and leaves about 0.017 s.
    do {
        m_fTime -= period;
        m_iFrame = m_iFrame + 1 < m_iFrames ? m_iFrame + 1 : 0;
    } while (m_fTime > period);
    // The steps can wrap round to the starting frame, as they do with a single frame, and then
    // nothing needs hiding or showing.
    if (m_iFrame == old)
        return;
    if (m_ppFrames[old])
        m_ppFrames[old]->Hide(true);
    if (m_ppFrames[m_iFrame])
        m_ppFrames[m_iFrame]->Hide(false);
}

// The table is owned here but the objects in it belong to the borrowed group, so only the array is
// deleted. With the table null, Update does nothing until the next Setup.
void ZAnimation::ReleaseResources(ZResourceManager* resources)
{
    if (m_pGroup && resources)
        resources->ReleaseGraphic(m_pGroup);
    m_pGroup = nullptr;
    delete[] m_ppFrames;
    m_ppFrames = nullptr;
    m_iFrames = 0;
}

// ---------------------------------------------------------------------------------------------

void ZXMLFrame::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadText(m_szFrame, sizeof m_szFrame, "Frame", attributes);
    ReadFloat(m_vSize[0], attributes, "W");
    ReadFloat(m_vSize[1], attributes, "H");
}

// The link reports the W and H of the menu file, 100 by 100 by default, and not a measured extent.
// It does so even when no frame was obtained.
ZGUIElementLink ZXMLFrame::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    m_pFrame = resources ? resources->GetFrame(position, m_pColorSet, parent, m_vSize, m_szFrame, m_eAlignment) : nullptr;
    return ZGUIElementLink(m_vSize, nullptr);
}

void ZXMLFrame::ReleaseResources(ZResourceManager* resources)
{
    if (m_pFrame && resources)
        resources->ReleaseFrame(m_pFrame);
    m_pFrame = nullptr;
}

// ---------------------------------------------------------------------------------------------

void ZTextBlock::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadText(m_Text, "Text", attributes);
    ReadInt(m_iLineSpace, attributes, "LineSpace");
    ReadInt(m_iWidth, attributes, "Width");
}

// Spacing, width and text are applied before the size is taken, because GetSize derives the height
// of a line object from its line count. SetText is virtual, so a derived class decides here what
// is shown.
ZGUIElementLink ZTextBlock::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    m_pGroup = resources ? resources->GetTextGroup(position, m_pColorSet, parent, 0x80, m_eFont, m_bShadow, m_eAlignment)
                         : nullptr;
    if (!m_pGroup)
        return ZGUIElementLink();
    SetLineSpace(m_pGroup, m_iLineSpace);
    SetLineWidth(m_pGroup, m_iWidth);
    SetText();
    return SizeLink(m_pGroup);
}

// Does nothing while no group is borrowed, so it may be called before Setup or after
// ReleaseResources.
void ZTextBlock::SetText()
{
    if (!m_pGroup)
        return;
    zstring shown;
    InterfaceText(shown, m_Text.c_str());
    m_pGroup->SetText(shown.c_str());
}

void ZTextBlock::ReleaseResources(ZResourceManager* resources)
{
    if (m_pGroup && resources)
        resources->ReleaseTextGroup(m_pGroup);
    m_pGroup = nullptr;
}

void ZTextBlockSpeech::readParams(const char** attributes, ZMenuElements* elements)
{
    ZTextBlock::readParams(attributes, elements);
    ReadBool(m_bShowText, attributes, "ShowText");
}

// Looks up the sound that belongs to the text, starts it, and then lets the base class borrow and
// fill the text group. A missing sound does not keep the text from being set up.
ZGUIElementLink ZTextBlockSpeech::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    // The id is kept after the first successful lookup, and 0 means not found yet. A Text of
    // "Intro" is looked up as "AllLevels/Interface/Intro".
    if (m_lSoundResource == 0 && texts) {
        zstring key("AllLevels/Interface/");
        key.append(m_Text.c_str());
        Resource resource;
        if (texts->GetResource(key.c_str(), &resource))
            m_lSoundResource = resource.GetSoundResourceId();
    }
    ZDllSound* module = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    if (m_lSoundResource != 0 && g_pEngineData && g_pEngineData->m_pRoot) {
        // The title music is set to an eighth of full volume, and only when there is a speech to
        // play over it.
        ZGEOM* music = GuiSceneGeom("TitleMusic");
        if (music && music->IsA<ZSNDOBJ>()) {
            if (ZSoundObject* sound = static_cast<ZSNDOBJ*>(music)->GetSoundObject())
                sound->m_fVolume = 0.125f;
        }
        m_rSpeech = g_pEngineData->m_pRoot->AddSound2d(int(m_lSoundResource));
        if (ZSoundObject* speech = module && m_rSpeech ? module->SRefToPtr(uint32_t(m_rSpeech)) : nullptr)
            speech->m_cPriorityClass = 8;
    }
    return ZTextBlock::Setup(position, resources, parent);
}

void ZTextBlockSpeech::ReleaseResources(ZResourceManager* resources)
{
    ZDllSound* module = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    // The sound is held by reference and turned into a pointer again here, so a reference that no
    // longer resolves is skipped. It is stopped before it is deleted.
    if (ZSoundObject* speech = module && m_rSpeech ? module->SRefToPtr(uint32_t(m_rSpeech)) : nullptr) {
        speech->Stop();
        module->DeleteSoundPtr(speech);
    }
    m_rSpeech = 0;
    ZTextBlock::ReleaseResources(resources);
}

// The base Setup reaches this override. With ShowText false the group is still borrowed and
// measured, but this element writes no text into it.
void ZTextBlockSpeech::SetText()
{
    if (m_bShowText)
        ZTextBlock::SetText();
}
