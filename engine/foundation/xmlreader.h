// SimpleXML: a small XML tokenizer that allocates nothing. A derived class overrides
// startElement and endElement and hands a writable buffer to XML_Parse; names and attribute
// values are pointers into that buffer, terminated in place with NULs.
//
// Understood: start, end and empty-element tags with attributes (quoted values without
// escapes, or bare values), and comments. Not understood: character and entity references,
// CDATA, the XML declaration, processing instructions and text content (an error).
#pragma once

class SimpleXML {
public:
    enum EElement {
        ELEMENT_START = 0,
        ELEMENT_END = 1,
        ELEMENT_EMPTY = 2,
        ELEMENT_COMMENT = 3,
        ELEMENT_ERROR = 4,
        ELEMENT_END_OF_BUFFER = 5,
    };
    static constexpr int kMaxAttributes = 50;

    virtual void startElement(const char* name, const char** attributes);
    virtual void endElement(const char* name);
    virtual ~SimpleXML() = default;

    // True when the whole buffer was read; false at the first error (callbacks made so far
    // stand). The buffer is modified. The flags are not consulted.
    bool XML_Parse(char* buffer, int length, int flags);
    // Reads the next item at the current position (EElement).
    int getElement();
    // The value of the first attribute named exactly `name`, or null.
    static const char* GetAttr(const char** attributes, const char* name);
    int printError(const char* text);
    // Where the next item begins (after a failed parse, the item that failed); null once the
    // end has been passed.
    const char* GetPosition() const { return m_pPosition; }

private:
    bool ReadName(char*& p, char*& name);

    char* m_pStart = nullptr;
    char* m_pEnd = nullptr;
    char* m_pPosition = nullptr;   // null once the end has been passed
    char* m_pName = nullptr;
    int m_iAttributeCount = 0;
    const char* m_apAttributes[2 * kMaxAttributes + 1] = {};   // name, value, ..., null
};
