#pragma once
// The formula language of the table engine: short expressions over the fields of a table's
// current record ("NAME=\"cat\"", "COUNT*2>10", "LEFT(WORD,3)=\"abc\"", "IIF(A>1,1,0)").
//
// A formula is parsed once into a tree of tokens and evaluated record after record. A
// formula of numbers, number fields and the arithmetic, bitwise and comparison operators
// also runs as a program over plain doubles (fields read once per record, constant parts
// worked out once); its values are exactly those of the general evaluation. The
// operators "*" and "/" bind tighter than every other operator; the others apply strictly
// from left to right, so 10-2-3 is 5 and 2+3*4 is 14. Comparisons give truth values (1 or 0).
//
// Error model: nothing is thrown across this interface. A formula that does not parse keeps
// the message (naming the character position) in ErrorText() and evaluates to type 0. An
// evaluation that fails (integer division by zero in "%" and ":", an impossible date in
// STRDATE) returns type 0 and keeps its message in ErrorText() until the next evaluation
// (EvaluationFailed()). A function given an argument of a kind it does not take gives the
// value it gives for one (type 0, an empty text or 0) and the evaluation goes on; the first
// such argument's place is in ErrorText() until the next evaluation.
// Unknown fields and unknown functions are not errors: they evaluate to 0.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::database {

class TODFFile;

// Value types of an evaluation.
enum : std::uint8_t {
    fvNone = 0,
    fvNumber = 2,
    fvText = 3,
    fvDate = 4,   // a day number as a date-time (days from 1899-12-30)
    fvTruth = 5,  // 1 or 0, from the comparisons
};

// Token kinds (ttkType). Functions are 6 + their place in the name table.
enum : std::uint8_t {
    ttkField = 1,
    ttkNumber = 2,
    ttkText = 3,
    ttkFirstFunction = 6,
};

// Operator codes (ttkOperator): the operator written after a token.
enum : std::uint8_t {
    opNone = 0,
    opAdd = 1,        // +
    opSub = 2,        // -
    opMul = 3,        // *
    opDiv = 4,        // /
    opMod = 5,        // %
    opIntDiv = 6,     // :
    opCaret = 7,      // ^ (no effect; never produced by the parser, "^" is an operand character)
    opAnd = 8,        // &
    opOr = 9,         // |
    opNot = 10,       // !
    opXor = 11,       // @
    opGreater = 12,   // >
    opLess = 13,      // <
    opEqual = 14,     // =
    opNotEqual = 15,  // #
    opGreaterEq = 16, // >=
    opLessEq = 17,    // <=
};

// The record access a formula needs. TODFFile is bound through an adapter (see ParseFormula);
// tests and benchmarks may bind their own.
class IFormulaTable {
public:
    virtual ~IFormulaTable() = default;
    // Resolves a field reference: a bare name, or a prefix, "." and a name, where the prefix
    // names another open table. Sets `table` to the table that holds the field (it may stay
    // the same) and returns the field index there, or -1 when there is no such field.
    virtual int ResolveField(const QString& ref, IFormulaTable*& table) = 0;
    // The value of field `index` of the current record: text fields give fvText, date fields
    // fvDate, every other field its number (fvNumber).
    virtual void FieldValue(int index, std::uint8_t& type, double& value, QString& text) = 0;
    virtual std::uint32_t Reccount() = 0;
    virtual std::uint32_t RecNo() = 0;
    virtual void Go(std::uint32_t position) = 0;
    // The numbers of fields `indexes[0..count)` of the current record, into `values`, in one
    // call: what FieldValue gives for each of them. False, with `values` meaning nothing,
    // when one of them is not a number now (a text or a date field); the formula then reads
    // its fields one by one with FieldValue. A table that does not override this is always
    // read that way. Formulas over numbers only use it to read each field once per record.
    virtual bool ReadNumbers(const int* indexes, int count, double* values)
    {
        (void)indexes;
        (void)count;
        (void)values;
        return false;
    }
};

class TODFFormula;
struct TFormulaCode;

class TODFToken {
public:
    TODFToken(IFormulaTable* AODF, double Value, std::uint8_t AType, QString st,
              std::uint8_t AOperator, std::unique_ptr<TODFFormula> ANext = nullptr, int pos = 0);
    ~TODFToken();

    // The token's value; the result is its type. Failures give type 0 (see TODFFormula).
    std::uint8_t GetValue(double& Value, QString& st);

    IFormulaTable* ODF = nullptr;
    double ttkValue = 0;          // the constant of a number token, the field index of a field
    QString ttkString;            // the text of a text token
    std::uint8_t ttkType = 0;     // ttkField, ttkNumber, ttkText or a function
    std::uint8_t ttkOperator = 0; // the operator that follows the token
    std::unique_ptr<TODFFormula> ttkChildExpr; // group, or a function's argument groups
    int ttkPos = 0;               // 1-based source position, for messages
    int ttkOpPos = 0;             // 1-based source position of ttkOperator
};

class TODFFormula {
public:
    TODFFormula();
    ~TODFFormula();
    TODFFormula(const TODFFormula&) = delete;
    TODFFormula& operator=(const TODFFormula&) = delete;

    void Add(std::unique_ptr<TODFToken> p);
    void Clear();
    int Count() const { return static_cast<int>(FList.size()); }
    TODFToken* GetItems(int Index) const;

    // Evaluates on the table's current record; the result is the value type.
    std::uint8_t GetValue(double& Value, QString& st);
    // The same evaluation for callers that want a number or a truth value: the result is the
    // value type and Value its number; a text result is type fvText, Value 0, its text
    // dropped. Errors as GetValue.
    std::uint8_t GetNumber(double& Value);

    // Empty when the formula parsed and the last evaluation succeeded with arguments of the
    // right kinds; else the message of the parse error, the failure or the first wrong argument.
    QString ErrorText() const
    {
        if (!m_parseError.isEmpty()) return m_parseError;
        return m_evalError.isEmpty() ? m_argumentNote : m_evalError;
    }
    bool HasParseError() const { return !m_parseError.isEmpty(); }
    // Whether the last evaluation failed (its value is then type 0 and means nothing).
    bool EvaluationFailed() const { return !m_evalError.isEmpty(); }

private:
    friend class FormulaParser;
    friend class FormulaEvaluator;
    friend std::unique_ptr<TODFFormula> ParseFormula(IFormulaTable*, const QString&);
    friend std::unique_ptr<TODFFormula> ParseFormula(TODFFile*, const QString&);

    std::uint8_t evaluate(double& Value, QString* st);

    std::vector<std::unique_ptr<TODFToken>> FList;
    QString m_parseError;
    QString m_evalError;
    QString m_argumentNote;
    std::unique_ptr<IFormulaTable> m_ownedTable; // the adapter of a TODFFile, when bound to one
    std::unique_ptr<TFormulaCode> m_code;         // the flat program, made on first evaluation
};

// Parses `text` into a new formula over `table` (owned by the caller). Never null: a formula
// that does not parse comes back empty with its message in ErrorText().
std::unique_ptr<TODFFormula> ParseFormula(IFormulaTable* table, const QString& text);
std::unique_ptr<TODFFormula> ParseFormula(TODFFile* table, const QString& text);

// Names of the built-in functions, in the order of their token kinds.
const std::vector<QString>& FormulaFunctionNames();

} // namespace lumora::database
