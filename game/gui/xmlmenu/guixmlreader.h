// ZGUIXMLReader2: reads menu files into the menu definitions. One reader serves every file of
// one ReadFiles call: it evaluates the conditional blocks (Platform, BuildTag, MainIniOption),
// expands templates, asks the definitions for an object per element, hands it its attributes
// (readParams) and, when the element ends, hands it to the enclosing element's object
// (addElement). Templates live as long as the reader.
#pragma once

#include "engine/foundation/xmlreader.h"
#include "game/gui/xmlmenu/guibase.h"

#include <cstddef>
#include <cstdint>

class ZMenuElements;

class ZGUIXMLReader2 : public SimpleXML {
public:
    static constexpr int kMaxConditions = 19;
    static constexpr int kMaxOpenElements = 128;
    static constexpr int kMaxTemplates = 128;
    // An element's own attributes and its template's together.
    static constexpr int kMaxAttributes = 49;

    class ZGUITemplate : public ZGUIBase {
    public:
        static constexpr int kBufferSize = 1024;
        static constexpr int kMaxChildren = 16;

        // The first Name is the template's name; every other attribute is kept, in order, as far
        // as the text buffer holds it.
        void readParams(const char** attributes, ZMenuElements* elements) override;
        // Keeps up to sixteen children with their element names.
        void addElement(const char* elementName, ZGUIBase* child) override;
        // Copy a text into the buffer; where it starts, or null when it does not fit.
        const char* SetScope(const char* scope);
        const char* AddAttrToBuffer(const char* text);
        void addElementsToParent(ZGUIBase* parent);

        const char* Scope() const { return m_pScope ? m_pScope : ""; }
        const char* Name() const { return m_pName ? m_pName : ""; }
        size_t ScopeLength() const { return m_lScopeLength; }
        size_t NameLength() const { return m_lNameLength; }
        uint32_t NameHash() const { return m_lNameHash; }
        // The hash of a name that look-ups compare before the names themselves.
        static uint32_t HashName(const char* name, size_t length);
        bool IsElementTemplate() const { return m_iChildren > 0; }
        const char* const* Attributes() const { return m_apAttributes; }
        int AttributeCount() const { return m_iAttributes; }

    private:
        struct SChild {
            char m_szElement[kNameSize];
            ZGUIBase* m_pChild;
        };

        char m_aBuffer[kBufferSize] = {};
        int m_iUsed = 0;
        const char* m_pScope = nullptr;
        const char* m_pName = nullptr;
        size_t m_lScopeLength = 0;
        size_t m_lNameLength = 0;
        uint32_t m_lNameHash = HashName("", 0);
        const char* m_apAttributes[2 * kMaxAttributes + 1] = {};
        int m_iAttributes = 0;
        SChild m_aChildren[kMaxChildren] = {};
        int m_iChildren = 0;
    };

    ZGUIXMLReader2();
    ~ZGUIXMLReader2() override;
    ZGUIXMLReader2(const ZGUIXMLReader2&) = delete;
    ZGUIXMLReader2& operator=(const ZGUIXMLReader2&) = delete;

    void startElement(const char* name, const char** attributes) override;
    void endElement(const char* name) override;
    // Reads one file (a path the file object knows); false when it is missing, empty or too
    // large. A syntax error keeps what was read before it.
    virtual bool XMLParse(const char* path, ZMenuElements* elements);
    // Reads a text that is already in memory, under the scope given (the buffer is modified).
    bool ParseText(char* text, int length, const char* scope, ZMenuElements* elements, const char* what);

    // A plain name, "scope::name" (any run of colons; the scope compared as a prefix) or two
    // such references joined by '|'; the first template defined that matches, or null.
    ZGUITemplate* GetTemplate(const char* reference) const;
    // The element's own attributes, then an attribute template's, at most 49 in all.
    static void CreateAtts(const char** out, const char** attributes, const ZGUITemplate* templ);
    ZGUIBase* Factory(const char* elementName, const char* type);
    ZGUITemplate* CreateTemplate();

    int TemplateCount() const { return m_iTemplates; }

private:
    ZGUITemplate* FindTemplate(const char* reference, size_t length) const;
    bool Condition(const char** attributes) const;
    void PushCondition(bool condition);
    void PopCondition();
    void Push(ZGUIBase* object);

    char m_szPlatform[4] = "PS2";
    char m_szBuildTag[ZGUIBase::kNameSize] = "Default";
    char m_szScope[ZGUIBase::kNameSize] = {};
    ZMenuElements* m_pElements = nullptr;
    bool m_bActive = true;
    bool m_abConditions[kMaxConditions] = {};
    int m_iConditions = 0;
    // Conditional blocks nested past the limit: their content is skipped.
    int m_iConditionOverflow = 0;
    bool m_bOverflowActive = false;
    ZGUIBase* m_apElements[kMaxOpenElements] = {};
    int m_iElements = 0;
    // Elements opened but not pushed above each stack depth (skipped ones, those nested past the
    // limit or inside an unpushed one): their ends pop nothing.
    int m_aiUnpushed[kMaxOpenElements + 1] = {};
    ZGUITemplate* m_apTemplates[kMaxTemplates] = {};
    int m_iTemplates = 0;
    // The templates by the hash of their names: per bucket a chain in the order they were
    // defined (first and last index, -1 for none), linked through m_aiTemplateNext.
    static constexpr int kTemplateBuckets = 256;
    int m_aiTemplateFirst[kTemplateBuckets];
    int m_aiTemplateLast[kTemplateBuckets];
    int m_aiTemplateNext[kMaxTemplates] = {};
    // A template named by its attributes joins its name's chain.
    void IndexTemplate(int index);
};
