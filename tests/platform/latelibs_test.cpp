/*
 * Checks that LateSymbol finds the entry point of each listed module, gives the same address when
 * asked again, and returns null for an unknown module or entry.
 */
#include <gtest/gtest.h>

#include "platform/late/api.h"
#include "platform/latelibs.h"

namespace {

TEST(LateLibsTest, EachModuleGivesItsEntryPointsAndAMissingOneGivesNull) {
    namespace late = platform::late;
    // Each pair holds a module's name and the entry looked up in it.
    const std::pair<const char*, const char*> entries[] = {
        {late::kMediaModule, late::kMediaBackendEntry}, {late::kPrintModule, late::kPrinterEntry},
        {late::kArchiveModule, late::kNewArchiveReaderEntry}, {late::kNetModule, late::kFetchEntry},
        {late::kWmfModule, late::kRenderMetafileEntry},
    };
    for (const auto& [module, symbol] : entries) EXPECT_NE(platform::LateSymbol(module, symbol), nullptr) << symbol;
    // Asked twice, the module is opened once and gives the same entry.
    EXPECT_EQ(platform::LateSymbol(late::kNetModule, late::kFetchEntry),
              platform::LateSymbol(late::kNetModule, late::kFetchEntry));
    EXPECT_EQ(platform::LateSymbol("nosuchmodule", "entry"), nullptr);
    // Here the module exists and only the entry is unknown, unlike the line before.
    EXPECT_EQ(platform::LateSymbol(late::kNetModule, "nosuchentry"), nullptr);
}

}  // namespace
