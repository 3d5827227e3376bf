// The tokenizer of the binding language: one-character operators, keywords, identifiers and
// numbers (words of letters, digits, '_' and '.', at most 23 characters), white space and
// comments from two slashes to the end of the line.
#pragma once

class ZTokenStream {
public:
    enum EToken : int {
        eEnd = 0,
        eInvalid = 1,
        eSemicolon = 2,
        eAssign = 3,
        eComma = 4,
        eOpenBrace = 5,
        eCloseBrace = 6,
        eOpenParen = 7,
        eCloseParen = 8,
        eTrue = 9,
        eFalse = 10,
        eGet = 11,
        eOr = 12,
        eAnd = 13,
        eGreater = 14,
        eLess = 15,
        ePlus = 16,
        eMinus = 17,
        eTimes = 18,
        eTilde = 19,
        eNot = 20,
        eIdentifier = 21,
        eNumber = 22,
        eTap = 23,
        eRelease = 24,
        eDownEdge = 25,
        eFastTap = 26,
        eDoubleClick = 27,
        eHoldDown = 28,
        eClickHold = 29,
        ePress = 30,
        eHold = 31,
        eAna = 32,
        eRel = 33,
        eSeq = 34,
    };
    static constexpr int kTextSize = 24;

    struct SToken {
        EToken kind = eEnd;
        float value = 0.0f;
        char text[kTextSize] = {};
    };

    // Reads the first token of the text (null reads as an empty text).
    explicit ZTokenStream(const char* text);

    void ParseToken();
    EToken Peek() const { return m_Token.kind; }
    // The peeked kind; reads the next token.
    EToken Swallow();
    // Reads on only when the peeked token is of that kind.
    bool Swallow(EToken kind);
    // As above, copying the token's text into `out` (kTextSize bytes); a number is taken where
    // an identifier is asked.
    bool Swallow(EToken kind, char* out);
    bool Swallow(EToken kind, float& out);

private:
    const char* m_pRead;
    SToken m_Token;
};
