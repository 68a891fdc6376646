// The formula parser: one left-to-right pass over the text with blanks stripped. It reports
// nothing and rejects nothing; the shape of the tree it builds is what gives "*", "/", ":",
// "%" and "^" priority over the other operators: they stay inside an operand, and an operand
// that holds any of them becomes a product chain.
#include "scene/script/formula.h"

#include <QHash>

#include <array>
#include <charconv>
#include <limits>
#include <string>

namespace lumora::scene {

namespace {

// Function codes are the positions in this table plus 5.
constexpr std::array<const char16_t*, kFunctionNameCount> kFunctionNames = {
    u"INT", u"ROUND", u"SIN", u"COS", u"TAN", u"COTAN", u"ABS", u"PI", u"ARCTAN", u"ARCSIN",
    u"ARCCOS", u"SQR", u"SQRT", u"LN", u"RADIAN", u"LEFT", u"RIGHT", u"IIF", u"LEN", u"SPACE",
    u"REPLICATE", u"UPPER", u"LOWER", u"HEX", u"BIN", u"AT", u"RAT", u"SUBSTR", u"REPLACE", u"STR",
    u"VAL", u"LTRIM", u"RTRIM", u"TRIM", u"VUPPER", u"VLOWER", u"TODAY", u"DATESTR", u"STRDATE",
    u"DAY", u"MONTH", u"YEAR", u"DOW", u"RGB", u"HLS", u"NOT", u"SEEK", u"FIND", u"GETMEMODIB",
    u"GETMEMOTEXT", u"GETMEMODATA", u"COLLIDED", u"LEADSTR", u"GETOBJECT", u"SCALEDIB",
    u"GETDIBWIDTH", u"GETDIBHEIGHT", u"DIBFROMLIB", u"DIBFROMJPGLIB", u"ITEMS", u"ITEMDATA",
    u"DIBTEXTWIDTH", u"CHR", u"ORD", u"STRINGS", u"SHUFFLESTR", u"GETCONTAINER", u"GETFOCUS",
    u"CURSORVISIBLE", u"CURSORCOUNT", u"ADDCURSOR", u"REPLACECURSOR", u"APPVAREXISTS",
    u"NEWBYTEARRAY", u"NEWINTARRAY", u"ARRAY", u"RND", u"INTERSECT", u"TEXTOUT", u"TEXTWIDTH",
    u"TEXTHEIGHT", u"PTINRECT", u"SCALEDIBID", u"GETAPPVARINT", u"GETAPPVARSTR", u"ARRAYLEN",
    u"SETAPPVAR", u"FILECREATE", u"FILEOPEN", u"FILECLOSE", u"FILEPOSITION", u"FILEREAD",
    u"FILEREADTEXT", u"FILEREADUTEXT", u"FILEWRITE", u"FILEWRITETEXT", u"FILESIZE", u"FILEEXISTS",
    u"FILEREADLN", u"FILEWRITELN", u"FILEEOF", u"FILEFINDFIRST", u"FILEFINDNEXT", u"FILEFINDCLOSE",
    u"FILEFINDINFO", u"GETTABLEDATA", u"CHARDRAW", u"GETOBJCOUNT", u"GETOBJECTOF", u"PLATFORMNAME",
    u"GLOBALVAREXISTS", u"GETGLOBALVARINT", u"GETGLOBALVARSTR", u"SETGLOBALVAR",
    u"CREATEDIBFROMTEXT", u"GETDIBALPHA", u"MOVEONLINE", u"NEWOBJECTFROM", u"SETTABLEDATA",
    u"TABLEDATANEWROW", u"TABLEDATAINSERTROW", u"TABLEDATADELETEROW", u"TABLEDATACLEAR",
    u"SETCHARINSTRING", u"INDEXOF", u"VALUEOF", u"ENDLINEPOINTOFANGLE", u"ANGLEOFLINE",
    u"LINELENGTH", u"MOVEBYPATH", u"WORDINTEXTATPOS", u"MEDIALOADFROMFILE", u"MEDIALOADFROMODF",
    u"ADDEXERCISE", u"STRDELETE", u"ALPHAAT", u"REQUIREBUFFER", u"ITEMICON", u"ITEMTRAILICON",
    u"ISINVIEW", u"NOW", u"QUERYVALUE", u"QUERYSTRING", u"FILEDELETE", u"GETMEMOSIZE",
    u"LOADMEMODIBTOENTRY", u"HEXTODEC", u"RNDNUMBERS", u"LOADMEMODIBTOTRACKER",
    u"CREATENEWODFFROM", u"SCENEEXISTS", u"SETANIMATEVALUE", u"GETANIMATEVALUE", u"ISSAMEEXPRESS",
    u"CANADDTEXT", u"PROC", u"FUNC1", u"FUNC2",
};
constexpr int kFirstFunctionCode = 6;

char16_t upperAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

QString upperAsciiText(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = QChar(upperAscii(text[i].unicode()));
    return result;
}

// The names in upper case (ASCII letters only) to their codes.
const QHash<QString, int>& functionCodes()
{
    static const QHash<QString, int> codes = [] {
        QHash<QString, int> h;
        h.reserve(kFunctionNameCount);
        for (int i = 0; i < kFunctionNameCount; ++i)
            h.insert(QString::fromUtf16(kFunctionNames[size_t(i)]), i + kFirstFunctionCode);
        return h;
    }();
    return codes;
}

bool isChainChar(QChar c)
{
    return c == u'*' || c == u'/' || c == u':' || c == u'%' || c == u'^';
}

// The value of the longest leading part of text that is a decimal number (optional "-",
// digits, optional point with digits); 0 when there is none. Beyond the double range it is
// an infinity, below it 0, as IEEE rounding gives.
double numberOfText(QStringView text)
{
    std::string ascii;
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-') {
        ascii.push_back('-');
        ++i;
    }
    bool digits = false;
    bool nonZero = false;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        ascii.push_back(char(text[i].unicode()));
        digits = true;
        nonZero = nonZero || text[i] != u'0';
    }
    if (i + 1 < text.size() && text[i] == u'.' && text[i + 1].unicode() >= u'0' && text[i + 1].unicode() <= u'9') {
        ascii.push_back('.');
        for (++i; i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9'; ++i) {
            ascii.push_back(char(text[i].unicode()));
            digits = true;
        }
    }
    if (!digits)
        return 0;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        if (!nonZero)
            return ascii.front() == '-' ? -0.0 : 0.0;
        return ascii.front() == '-' ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity();
    }
    return ec == std::errc() ? value : 0;
}

// A literal or identifier piece of an operand.
std::unique_ptr<TToken> pieceToken(QStringView text, std::uint8_t op)
{
    if (IsNumberText(text))
        return std::make_unique<TToken>(ttNumber, QString(), ObjRef(), op, numberOfText(text), nullptr);
    return std::make_unique<TToken>(ttIdentifier, text.toString(), ObjRef(), op, 0, nullptr);
}

std::uint8_t chainOperator(QChar c)
{
    switch (c.unicode()) {
    case u'*': return opMultiply;
    case u'/': return opDivide;
    case u':': return opIntDivide;
    case u'%': return opModulo;
    default: return opPower;
    }
}

// An operand: a literal, an identifier, or a product chain cut at its operator characters.
std::unique_ptr<TToken> operandToken(QStringView text, std::uint8_t chainOp)
{
    bool chain = false;
    for (QChar c : text)
        chain = chain || isChainChar(c);
    if (!chain)
        return pieceToken(text, chainOp);
    auto chainFormula = std::make_unique<TFormula>();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isChainChar(text[i])) {
            const std::uint8_t op = i == text.size() ? std::uint8_t(opNone) : chainOperator(text[i]);
            chainFormula->Add(pieceToken(text.sliced(start, i - start), op));
            start = i + 1;
        }
    }
    return std::make_unique<TToken>(ttNumber, QString(), ObjRef(), chainOp, 0, std::move(chainFormula));
}

// A number token of value 0: a group, a call or an argument before its sub-formula is set.
std::unique_ptr<TToken> emptyNumber()
{
    return std::make_unique<TToken>(ttNumber, QString(), ObjRef(), opNone, 0, nullptr);
}

// Levels below the root that a formula may open; text nested deeper is read as one operand
// that evaluates to 0, so no text can make the tree or its evaluation arbitrarily deep.
constexpr qsizetype kMaxDepth = 256;

class Parser {
public:
    explicit Parser(QString text) : FText(std::move(text)) {}

    std::unique_ptr<TFormula> Run()
    {
        auto root = std::make_unique<TFormula>();
        FStack.push_back(root.get());
        const qsizetype n = FText.size();
        for (FPos = 0; FPos <= n; ++FPos) {
            const QChar c = FPos < n ? FText[FPos] : QChar(0);
            if (FInQuote && c != u'"') {
                if (FPos == n)
                    break; // an unterminated text literal is dropped
                FBuffer.append(c);
                continue;
            }
            switch (c.unicode()) {
            case u'"': QuoteStep(); break;
            case u'(': OpenStep(); break;
            case u')': CloseStep(); break;
            case u',': CommaStep(); break;
            case 0: case u'#': case u'&': case u'+': case u'-': case u'<': case u'=': case u'>': case u'|': case u'~':
                if (FBuffer.isEmpty() && c == u'-')
                    FBuffer.append(c);
                else
                    EndOperand(true);
                break;
            default: FBuffer.append(c); break;
            }
        }
        return root;
    }

private:
    TFormula* Current() const { return FStack.back(); }
    qsizetype Depth() const { return qsizetype(FStack.size()) - 1; }

    // The operator at position pos; a "<=" or ">=" moves pos past its "=".
    std::uint8_t OperatorAt(qsizetype& pos) const
    {
        if (pos >= FText.size())
            return opNone;
        const QChar c = FText[pos];
        if ((c == u'<' || c == u'>') && pos + 1 < FText.size() && FText[pos + 1] == u'=') {
            ++pos;
            return c == u'<' ? opLessEqual : opGreaterEqual;
        }
        return std::uint8_t(OperatorCode(c));
    }

    TToken* Append(TFormula& formula, std::unique_ptr<TToken> token)
    {
        TToken* t = token.get();
        formula.Add(std::move(token));
        return t;
    }

    // withOperator: the character at the position ends the operand and joins it to the next.
    void EndOperand(bool withOperator)
    {
        if (FBuffer.isEmpty())
            return;
        const std::uint8_t op = withOperator ? OperatorAt(FPos) : std::uint8_t(opNone);
        FLast = Append(*Current(), operandToken(FBuffer, op));
        FBuffer.clear();
    }

    void QuoteStep()
    {
        if (!FInQuote) {
            FInQuote = true; // what the buffer holds already becomes the front of the literal
            return;
        }
        qsizetype next = FPos + 1;
        const std::uint8_t op = OperatorAt(next);
        FLast = Append(*Current(), std::make_unique<TToken>(ttText, FBuffer, ObjRef(), op, 0, nullptr));
        FBuffer.clear();
        FInQuote = false;
    }

    // Whether the call whose "(" stands before from has arguments: text left at its own
    // level once inner parentheses and their contents are taken out.
    bool HasArguments(qsizetype from) const
    {
        int level = 0;
        for (qsizetype i = from; i < FText.size(); ++i) {
            const QChar c = FText[i];
            if (c == u'(') {
                ++level;
            } else if (c == u')') {
                if (level == 0)
                    return false;
                --level;
            } else if (level == 0 && c.unicode() > 32) {
                return true;
            }
        }
        return false;
    }

    // The text from the "(" at FPos to its matching ")" (or the end) read as a 0.
    void SwallowGroup()
    {
        int level = 0;
        for (; FPos < FText.size(); ++FPos) {
            if (FText[FPos] == u'(')
                ++level;
            else if (FText[FPos] == u')' && --level == 0)
                break;
        }
        FBuffer.clear();
        FLast = Append(*Current(), emptyNumber());
        TakeOperatorAfterClose();
    }

    void OpenStep()
    {
        const bool call = !FBuffer.isEmpty();
        const bool hasArguments = call && HasArguments(FPos + 1);
        if (Depth() + (hasArguments ? 2 : 1) > kMaxDepth) {
            SwallowGroup();
            return;
        }
        TToken* token = Append(*Current(), emptyNumber());
        FLast = token;
        if (call) {
            const int code = FindFunctionCode(FBuffer);
            token->ttkType = std::uint8_t(code == ttMacroFunction && hasArguments ? ttMacroFunctionArgs : code);
            if (code == ttMacroFunction)
                token->ttkFieldname = FBuffer;
            FBuffer.clear();
        }
        token->ttkChildExpr = std::make_unique<TFormula>();
        FStack.push_back(token->ttkChildExpr.get());
        if (hasArguments)
            OpenArgument(*token->ttkChildExpr);
    }

    void OpenArgument(TFormula& arguments)
    {
        if (FArguments.empty() || FArguments.back() != &arguments)
            FArguments.push_back(&arguments);
        TToken* argument = Append(arguments, emptyNumber());
        argument->ttkChildExpr = std::make_unique<TFormula>();
        FStack.push_back(argument->ttkChildExpr.get());
    }

    // True when the current formula is an argument of the innermost open call.
    bool InArgument() const
    {
        return FStack.size() >= 2 && !FArguments.empty() && FStack[FStack.size() - 2] == FArguments.back();
    }

    void CommaStep()
    {
        EndOperand(false);
        if (!InArgument())
            return; // a comma outside an argument list only ends the operand
        FStack.pop_back();
        OpenArgument(*Current());
    }

    void CloseStep()
    {
        EndOperand(false);
        if (Depth() == 0)
            return; // a ")" with nothing open only ends the operand
        FStack.pop_back();
        if (!FArguments.empty() && FArguments.back() == Current() && Depth() > 0) {
            FStack.pop_back();
            FArguments.pop_back();
        }
        FLast = Current()->GetItems(Current()->Count() - 1);
        TakeOperatorAfterClose();
    }

    // A closed group takes the operator that follows it at its own level.
    void TakeOperatorAfterClose()
    {
        if (FPos + 1 >= FText.size()) {
            if (FLast)
                FLast->ttkOperator = opNone;
            return;
        }
        const QChar next = FText[FPos + 1];
        if (next == u')' || next == u',')
            return;
        ++FPos;
        const std::uint8_t op = OperatorAt(FPos);
        if (FLast)
            FLast->ttkOperator = op;
    }

    QString FText;
    qsizetype FPos = 0;
    QString FBuffer;
    bool FInQuote = false;
    std::vector<TFormula*> FStack;
    std::vector<TFormula*> FArguments;
    TToken* FLast = nullptr;
};

} // namespace

QString StripBlanks(QStringView text)
{
    QString result;
    result.reserve(text.size());
    bool inQuote = false;
    for (QChar c : text) {
        if (c == u'"')
            inQuote = !inQuote;
        else if (c == u' ' && !inQuote)
            continue;
        result.append(c);
    }
    return result;
}

int FindFunctionCode(QStringView name)
{
    return functionCodes().value(upperAsciiText(name), ttMacroFunction);
}

QString FunctionName(int code)
{
    if (code < kFirstFunctionCode || code >= kFirstFunctionCode + kFunctionNameCount)
        return {};
    return QString::fromUtf16(kFunctionNames[size_t(code - kFirstFunctionCode)]);
}

int OperatorCode(QChar c)
{
    switch (c.unicode()) {
    case u'+': return opAdd;
    case u'-': return opSubtract;
    case u'*': return opMultiply;
    case u'/': return opDivide;
    case u'%': return opModulo;
    case u':': return opIntDivide;
    case u'^': return opPower;
    case u'&': return opAnd;
    case u'|': return opOr;
    case u'!': return opNot;
    case u'~': return opXor;
    case u'>': return opGreater;
    case u'<': return opLess;
    case u'=': return opEqual;
    case u'#': return opNotEqual;
    default: return opNone;
    }
}

bool IsNumberText(QStringView text)
{
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-'))
            return false;
    }
    return true;
}

std::unique_ptr<TFormula> ParseExpressionText(QStringView text)
{
    return Parser(StripBlanks(text)).Run();
}

std::unique_ptr<TFormula> TFormula::Parse(QStringView text)
{
    return ParseExpressionText(text);
}

} // namespace lumora::scene
