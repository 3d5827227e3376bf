// The upgrade screen's information panel: texts, price, small icon and the turning model.
#include "game/gui/menus/upgradeinfo.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/zgroup.h"
#include "game/gui/hud/guitool.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/menus/upgradeselector.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/xmlmenu/menu3dcam.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/menuframetime.h"
#include "game/gui/xmlmenu/resourcemanager.h"

#include <cmath>

namespace {

// One kind for all the panel's text groups, passed on to GetTextGroup in Setup.
constexpr uint32_t kInfoKinds = ZResourceManager::KIND_Normal;

// The colour set by attribute, else the one called "Default".
ZColorSet* UpgradeInfoColorSet(ZMenuElements* elements, const char** attributes, const char* name)
{
    if (!elements)
        return nullptr;
    const char* set = GetAttr(attributes, name);
    return elements->GetColorSet(set ? set : "Default");
}

// Looks a text up and returns an empty string when the folder has no such key, so callers can pass
// the result on unchecked. Icon codes are replaced when there is game data to do it; otherwise the
// text is shown as stored.
zstring UpgradeInfoText(const char* folder, const char* key, bool icons)
{
    const char* local = MenuLocalText(folder, key);
    zstring out;
    if (!local)
        return out;
    if (icons && g_pGameData)
        g_pGameData->InsertIconsInText(out, local, false);
    else
        out = local;
    return out;
}

void UpgradeInfoPlace(ZGEOM* geom, float x, float y)
{
    if (!geom)
        return;
    // The position is read first so that the depth in at[2] stays as it was.
    float at[3];
    geom->GetPos(at);
    at[0] = x;
    at[1] = y;
    geom->SetPos(at);
}

}  // namespace

// Writes the same text to every line object directly under the group, which keeps them in step. A
// null text empties the lines, so a missing local text shows as nothing.
void ZUpgradeInfo::SetGroupText(ZWINGROUP* group, const char* text)
{
    if (!group)
        return;
    for (ZBaseGeom* r = group->m_pFirstChild; r; r = r->Next())
        if (r->m_pGeom && r->m_pGeom->IsA<ZLINEOBJ>())
            static_cast<ZLINEOBJ*>(r->m_pGeom)->SetText(text ? text : "");
}

void ZUpgradeInfo::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    m_pElements = elements;
    ReadText(m_SelectorName, "UpgradeSelector", attributes);
    m_pHeaderColorSet = UpgradeInfoColorSet(elements, attributes, "HeaderColorSet");
    m_pNonBuyableColorSet = UpgradeInfoColorSet(elements, attributes, "NonBuyableColorSet");
    m_pBuyableColorSet = UpgradeInfoColorSet(elements, attributes, "BuyableColorSet");
    m_pTierColorSet = UpgradeInfoColorSet(elements, attributes, "TierColorSet");
    ReadInt(m_iOffset, attributes, "UpgradeInfoOffset");
    ReadV2(m_afViewPortSize, attributes, "ViewPortSize");
    ReadV2(m_afViewPortPos, attributes, "ViewPortPos");
    ReadBool(m_bShowViewSpace, attributes, "ShowViewSpace");
}

ZUpgradeSelector* ZUpgradeInfo::Selector()
{
    // The elements given to readParams come first and the game data's store is the fallback. The
    // selector is looked up by name at each call and not kept, and an element of that name but
    // another class gives null.
    ZMenuElements* elements = m_pElements ? m_pElements : g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
    if (!elements || m_SelectorName.empty())
        return nullptr;
    return dynamic_cast<ZUpgradeSelector*>(elements->GetGUIElement(m_SelectorName.c_str()));
}

ZGUIElementLink ZUpgradeInfo::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    m_pResources = resources;
    if (!resources)
        return ZGUIElementLink();
    m_pGroup = resources->GetWingroup(parent);
    if (m_pGroup) {
        const float at[3] = {position[0], position[1], 0.0f};
        m_pGroup->SetPos(at);
    }
    const float o = float(m_iOffset);
    // The places follow the order of the TEXT_ values. The rows from 53 to 133 lie 20 apart and
    // start at UpgradeInfoOffset. Two groups share the place at 133; SetupTextGraphic later moves
    // the price value to the right of its label.
    const float places[TEXT_Count][2] = {{60, 30}, {o, 30},  {410, 30}, {o, 53},  {o, 73},
                                         {o, 93},  {o, 113}, {o, 133},  {o, 133}, {110, 90}};
    for (int t = 0; t < TEXT_Count; ++t) {
        // A colour set that was not found falls back to the element's own m_pColorSet in the call
        // below.
        ZColorSet* set = t <= TEXT_Right ? m_pHeaderColorSet : t == TEXT_NotAvailable ? m_pNonBuyableColorSet : m_pColorSet;
        m_apTexts[t] = resources->GetTextGroup(places[t], set ? set : m_pColorSet, m_pGroup, kInfoKinds, m_eFont,
                                               m_bShadow, 1);
    }
    ZUpgradeSelector* selector = Selector();
    IUpgradeInterface* source = selector ? selector->m_pSource.get() : nullptr;
    // Null when there is no source or the scene object is not a group; the panel then shows texts
    // without a model.
    ZGEOM* group = source ? GuiSceneGeom(source->Get3dGroup()) : nullptr;
    m_p3dGroup = group && group->IsA<ZGROUP>() ? static_cast<ZGROUP*>(group) : nullptr;
    m_pCam = resources->GetMenu3DCam();
    if (m_pCam) {
        float groupAt[3] = {};
        if (parent)
            parent->GetPos(groupAt);
        // The viewport is not a child of the group, so its place is added up by hand: a parent at
        // 100, a position of 20 and a ViewPortPos of 5 put it at 125.
        const float at[2] = {groupAt[0] + position[0] + m_afViewPortPos[0],
                             groupAt[1] + position[1] + m_afViewPortPos[1]};
        m_pCam->SetViewPort(at, m_afViewPortSize);
        m_pCam->ClearBackground(m_bShowViewSpace);
        if (ZCAMERA* camera = m_pCam->GetCamera()) {
            // PlaceModel moves this camera, so its first position and matrix are kept for
            // RestoreCamera.
            camera->GetPos(m_afCamPos);
            camera->GetMat(m_afCamMat);
        }
    }
    SetGroupText(m_apTexts[TEXT_NotAvailable], MenuLocalText("AllLevels/Interface", "NotAvailable"));
    const zstring description = UpgradeInfoText("AllLevels/Interface", "UpgradeDescription", true);
    SetGroupText(m_apTexts[TEXT_Description], description.c_str());
    m_fAngle = 0.0f;
    // Has to follow the camera block, because it begins by writing the saved position and matrix
    // back to the camera.
    SetupTextGraphic();
    return ZGUIElementLink();
}

void ZUpgradeInfo::RestoreCamera()
{
    if (ZCAMERA* camera = m_pCam ? m_pCam->GetCamera() : nullptr)
        camera->SetMatPos(m_afCamMat, m_afCamPos);
}

void ZUpgradeInfo::ReturnModel()
{
    // The model goes back under m_p3dGroup, where the next search by name looks for it. Clearing
    // m_pModel also ends the turning in Update.
    if (m_pCam && m_pCam->GetAttached())
        m_pCam->DetachGeom(m_p3dGroup);
    m_pModel = nullptr;
}

// Hangs the model under the camera's parent and moves the camera so that the model's first child
// fills the viewport. Measuring is done at the origin, so the model's old position is read before
// it is attached. Without a child or a camera, or when the fit fails, the model stays at the
// origin and the camera is not moved.
void ZUpgradeInfo::PlaceModel(ZGEOM* model)
{
    float former[3];
    model->GetPos(former);
    m_pCam->AttachGeomToCamParent(model);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    model->SetPos(origin);
    ZGEOM* first = nullptr;
    if (model->IsA<ZGROUP>())
        if (ZBaseGeom* r = static_cast<ZGROUP*>(model)->m_pFirstChild)
            first = r->m_pGeom;
    ZCAMERA* camera = m_pCam->GetCamera();
    if (!first || !camera)
        return;
    first->SetPos(origin);
    ZGUITool::CenterGeom(first);
    float centre[3], half[3];
    ZGUITool::GetCenSize(first, centre, half);
    float p[3];
    if (!ZGUITool::FitInFrustum(p, half, camera, m_afViewPortSize, kFitFactor, true))
        return;
    // The old x and y come back, but the depth becomes 0, since the distance is now set by the
    // camera.
    const float back[3] = {former[0], former[1], 0.0f};
    model->SetPos(back);
    const float c[3] = {m_afCamPos[0], m_afCamPos[1], m_afCamPos[2]};
    const float dz = c[2] - p[2];
    // The camera is lowered by the tangent of 10 degrees times its depth offset, giving a slight
    // view from below. With a saved z of 0 and p[2] of -100, dz is 100 and the drop is about 17.6.
    const float at[3] = {c[0] - p[0], c[1] - p[1] - std::tan(10.0f * float(M_PI) / 180.0f) * dz, dz};
    // The view direction runs from the new camera place to the model, so the drop does not push
    // the model out of the middle.
    const float look[3] = {back[0] - at[0], back[1] - at[1], back[2] - at[2]};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float matrix[9];
    createmat(matrix, look, up);
    camera->SetMatPos(matrix, at);
}

void ZUpgradeInfo::SetupTextGraphic()
{
    // The order matters: the camera must be back in its saved place before PlaceModel measures
    // with it, and the former model must be released before another is attached.
    RestoreCamera();
    ReturnModel();
    ZUpgradeSelector* selector = Selector();
    IUpgradeInterface* source = selector ? selector->m_pSource.get() : nullptr;
    if (m_pResources) {
        m_pResources->ReleaseGraphic(m_pSmallIcon);
        m_pSmallIcon = nullptr;
    }
    if (!source || source->GetSize() <= 0) {
        for (ZWINGROUP* text : m_apTexts)
            if (text != m_apTexts[TEXT_Description])
                SetGroupText(text, "");
        // An index of -1 matches no focus, so Update fills the panel again as soon as the source
        // has entries.
        m_iShownIndex = m_iShownState = -1;
        return;
    }
    const int index = selector->m_iFocus;
    const int state = source->GetState(index);
    m_iShownIndex = index;
    m_iShownState = state;
    const float origin[2] = {0.0f, 0.0f};
    if (m_pResources && m_pGroup)
        m_pSmallIcon = m_pResources->GetGraphic(origin, nullptr, m_pGroup, source->GetSmallIcon(index),
                                                ZResourceManager::ALIGN_Left, -1);
    // State 4 shows the upgrade as not available: the loop blanks the info and price lines, then
    // the first info line gets the second message. It returns before a model is looked up, so none
    // is shown.
    if (state == 4) {
        for (int t = TEXT_Info1; t <= TEXT_PriceValue; ++t)
            SetGroupText(m_apTexts[t], "");
        SetGroupText(m_apTexts[TEXT_Right], "");
        const char* notAvailable = MenuLocalText("AllLevels/Interface", "NotAvailable");
        SetGroupText(m_apTexts[TEXT_Header], notAvailable);
        SetGroupText(m_apTexts[TEXT_NotAvailable], notAvailable);
        if (m_apTexts[TEXT_NotAvailable])
            m_apTexts[TEXT_NotAvailable]->Hide(false);
        SetGroupText(m_apTexts[TEXT_Info1], MenuLocalText("AllLevels/Interface", "NotAvailable2"));
        return;
    }
    if (m_apTexts[TEXT_NotAvailable])
        m_apTexts[TEXT_NotAvailable]->Hide(true);
    const zstring path = source->GetLocalePath();
    zstring folder = path;
    // The name is appended without a separator, so the local path has to end with its own.
    if (const char* name = source->GetName(index))
        folder.append(name);
    SetGroupText(m_apTexts[TEXT_Header], MenuLocalText(folder.c_str(), "Name"));
    for (int line = 0; line < 4; ++line) {
        char key[8] = "Info?";
        // The question mark at index 4 becomes the line's digit, giving the keys "Info1" to
        // "Info4".
        key[4] = char('1' + line);
        const zstring text = UpgradeInfoText(folder.c_str(), key, true);
        SetGroupText(m_apTexts[TEXT_Info1 + line], text.c_str());
    }
    const char* label = MenuLocalText("AllLevels/Interface", "Price");
    SetGroupText(m_apTexts[TEXT_PriceLabel], label);
    float labelWidth = 0.0f;
    if (ZLINEOBJ* line = GetFirstLineObj(m_apTexts[TEXT_PriceLabel]))
        labelWidth = float(line->GetStringWidth(label ? label : "", -1));
    // The label's width depends on the language, so the value is placed after measuring it: an
    // offset of 110 and a width of 40 give 150 plus kPriceGap.
    UpgradeInfoPlace(m_apTexts[TEXT_PriceValue], float(m_iOffset) + labelWidth + kPriceGap, 133.0f);
    // Just state 0 has a price to show, coloured by whether it can be paid. State 4 has already
    // returned, so the states left read as purchased.
    if (state == 0) {
        zstring price;
        source->GetPrice(price, index);
        SetGroupText(m_apTexts[TEXT_PriceValue], price.c_str());
        ChangeColorSet(m_apTexts[TEXT_PriceValue],
                       source->IsAffordable(index) ? m_pBuyableColorSet : m_pNonBuyableColorSet);
    } else {
        SetGroupText(m_apTexts[TEXT_PriceValue], MenuLocalText("AllLevels/Interface", "Purchased"));
        ChangeColor(m_apTexts[TEXT_PriceValue], m_pColorSet, 0);
    }
    // The upgrade's name serves twice, as the text folder above and as the name of its model in
    // the group.
    ZGEOM* model = m_p3dGroup && source->GetName(index) ? m_p3dGroup->FindGeom(source->GetName(index)) : nullptr;
    if (model && m_pCam) {
        m_pModel = model;
        PlaceModel(model);
    }
}

void ZUpgradeInfo::Update(bool)
{
    ZUpgradeSelector* selector = Selector();
    if (selector && selector->m_pSource->GetSize() > 0) {
        const int index = selector->m_iFocus;
        // The state is compared as well as the index, because it can change while the focus stays
        // on the same upgrade. A full rebuild happens just on such a change, not at every frame.
        if (index != m_iShownIndex || selector->m_pSource->GetState(index) != m_iShownState)
            SetupTextGraphic();
    }
    if (m_pCam && m_pModel)
        m_pCam->ForceRotation(m_fAngle);
    m_fAngle += kTurnSpeed * MenuFrameTime();
    // Keeps the angle below a full turn: 359.5 plus a step of 1 gives 360.5, which becomes 0.5.
    // One subtraction is enough as long as a step is under 360 degrees.
    if (m_fAngle >= 360.0f)
        m_fAngle -= 360.0f;
}

void ZUpgradeInfo::ReleaseResources(ZResourceManager* resources)
{
    // A null argument falls back to the manager remembered from Setup.
    if (resources)
        m_pResources = resources;
    if (m_pResources) {
        for (ZWINGROUP*& text : m_apTexts) {
            // The texts and the icon were made inside m_pGroup, so they are released before it.
            m_pResources->ReleaseTextGroup(text);
            text = nullptr;
        }
        m_pResources->ReleaseGraphic(m_pSmallIcon);
        m_pResources->ReleaseWinGroup(m_pGroup);
    }
    m_pSmallIcon = nullptr;
    m_pGroup = nullptr;
    // Both calls work through m_pCam, so they have to come before the camera is released and the
    // pointer cleared. The next user of the camera then finds it as Setup did, with no model
    // attached.
    RestoreCamera();
    ReturnModel();
    if (m_pResources && m_pCam)
        m_pResources->ReleaseMenu3DCam(m_pCam);
    m_pCam = nullptr;
    m_iShownIndex = m_iShownState = -1;
    m_pResources = nullptr;
}
