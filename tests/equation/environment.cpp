#include "equation_fixtures.h"

#include "equation/symbols.h"

#include <gtest/gtest.h>

namespace lumora::equation::test {

void UseBuildSymbolTable() { SetSymbolTableFileName(QStringLiteral(LUMORA_SYMBOL_TABLE)); }

namespace {

// Every test sees the build's glyph table and the canvas markup sees this library's row,
// as the program's start-up arranges.
class EquationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        UseBuildSymbolTable();
        RegisterEquationRow();
    }
};

[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new EquationEnvironment);

} // namespace
} // namespace lumora::equation::test
