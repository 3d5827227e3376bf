// ZUpgradeInfo: the panel beside an upgrade carousel. It names the centre upgrade, describes it
// in four lines, gives its price (or "Purchased"), shows its small icon and turns its 3-D model
// slowly in a menu camera's view; an upgrade beyond the money tier shows only "NotAvailable".
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/guielement.h"

class ZGEOM;
class ZGROUP;
class ZMenu3DCam;
class ZUpgradeSelector;

class ZUpgradeInfo : public IGUIElement {
public:
    // The ten text groups by place.
    enum ETextGroup {
        TEXT_Header = 0,        // (60, 30)
        TEXT_Description = 1,   // (O, 30)
        TEXT_Right = 2,         // (410, 30)
        TEXT_Info1 = 3,         // (O, 53) to (O, 113): four info lines
        TEXT_PriceLabel = 7,    // (O, 133)
        TEXT_PriceValue = 8,    // (O, 133), moved right of the label
        TEXT_NotAvailable = 9,  // (110, 90)
        TEXT_Count = 10
    };
    static constexpr float kTurnSpeed = 45.0f;   // degrees per second
    static constexpr float kFitFactor = 1.6f;
    static constexpr float kPriceGap = 5.0f;

    // UpgradeSelector, the colour sets, UpgradeInfoOffset, ViewPortSize, ViewPortPos, ShowViewSpace.
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    // A new centre upgrade or state lays the texts and the model out again; the model turns.
    void Update(bool selected) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // The texts, the small icon and the model of the selector's centre upgrade.
    void SetupTextGraphic();
    // The followed selector, or null.
    ZUpgradeSelector* Selector();
    // Every line of a text group.
    static void SetGroupText(ZWINGROUP* group, const char* text);

    zstring m_SelectorName;
    ZColorSet* m_pHeaderColorSet = nullptr;
    ZColorSet* m_pNonBuyableColorSet = nullptr;
    ZColorSet* m_pBuyableColorSet = nullptr;
    ZColorSet* m_pTierColorSet = nullptr;
    int m_iOffset = 250;
    float m_afViewPortSize[2] = {259.0f, 100.0f};
    float m_afViewPortPos[2] = {-12.0f, 40.0f};
    bool m_bShowViewSpace = false;

    int m_iShownIndex = -1;
    int m_iShownState = -1;
    ZWINGROUP* m_pGroup = nullptr;
    ZWINGROUP* m_apTexts[TEXT_Count] = {};
    ZWINGROUP* m_pSmallIcon = nullptr;
    ZGROUP* m_p3dGroup = nullptr;
    ZMenu3DCam* m_pCam = nullptr;
    ZGEOM* m_pModel = nullptr;
    float m_afCamPos[3] = {};
    float m_afCamMat[9] = {};
    float m_fAngle = 0.0f;

private:
    void RestoreCamera();
    void ReturnModel();
    void PlaceModel(ZGEOM* model);

    ZResourceManager* m_pResources = nullptr;
    ZMenuElements* m_pElements = nullptr;
};
