// The elements that only show something: a picture group (ZGraphic), a picture group played as
// frames (ZAnimation), a frame (ZXMLFrame) and a text (ZTextBlock, and ZTextBlockSpeech that may
// hide it). Each borrows its widgets in Setup and gives them back in ReleaseResources.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/guielement.h"

class ZFRAME;
class ZWINOBJ;

class ZGraphic : public IGUIElement {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // The resource name: Graphic, or the element's Name when that is empty.
    const char* ResourceName() const { return m_szGraphic[0] ? m_szGraphic : m_szName; }

    char m_szGraphic[kNameSize] = {};
    bool m_bMirrorY = false;
    int m_iPriority = -1;
    bool m_bUseAsButton = false;
    bool m_bAnimateAlpha = false;
    ZWINGROUP* m_pGroup = nullptr;
};

class ZAnimation : public IGUIElement {
public:
    ~ZAnimation() override { delete[] m_ppFrames; }
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    // Steps the frames by the frame time; a rate of 0 or less shows frame 0 only.
    void Update(bool selected) override;
    void ReleaseResources(ZResourceManager* resources) override;

    int m_iFramesPerSecond = 15;
    ZWINGROUP* m_pGroup = nullptr;
    ZWINOBJ** m_ppFrames = nullptr;
    int m_iFrames = 0;
    int m_iFrame = 0;
    float m_fTime = 0.0f;
};

class ZXMLFrame : public IGUIElement {
public:
    ZXMLFrame() { m_vSize[0] = m_vSize[1] = 100.0f; }
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;

    char m_szFrame[kNameSize] = {};
    float m_vSize[2];
    ZFRAME* m_pFrame = nullptr;
};

class ZTextBlock : public IGUIElement {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // "%text" is shown as written, anything else is a key of "AllLevels/Interface"; button and
    // icon names in braces become their prompts.
    virtual void SetText();

    zstring m_Text;
    int m_iLineSpace = 0;
    int m_iWidth = 400;
    ZWINGROUP* m_pGroup = nullptr;
};

// The speech of the text is not played yet; the text shows unless ShowText is false.
class ZTextBlockSpeech : public ZTextBlock {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void SetText() override;

    unsigned m_lSoundResource = 0;
    unsigned long m_rSpeech = 0;
    bool m_bShowText = true;
};
