// The README's table of factory programs is the one the code computes: each
// knob of each program as the editor's caption writes it at the programs'
// own rate code (44.1 kHz), the speeds in hertz as the processing steps the
// oscillators.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/factory_bank.h"
#include "core/parameters.h"
#include "core/rate.h"
#include "face/controls/ValueText.h"
#include "tests/readme/Readme.h"

namespace {

// The columns after the number and the name, by parameter.
constexpr int32_t kColumns[] = {kTremoloDepth, kTremoloSpeed, kPannerDepth, kPannerSpeed, kMix};

std::vector<std::vector<std::string>> expectedRows() {
    std::vector<std::vector<std::string>> rows;
    const float factor = rateFactorForCode(kFactoryRateCode);
    for (int32_t n = 0; n < kNumFactoryPrograms; ++n) {
        const FactoryProgram& program = kFactoryPrograms[n];
        std::vector<std::string> row{std::to_string(n), program.name};
        for (int32_t parameter : kColumns) {
            row.push_back(knobValueText(parameter, program.value(parameter), factor));
        }
        rows.push_back(row);
    }
    return rows;
}

std::string markdown(const std::vector<std::vector<std::string>>& rows) {
    std::ostringstream text;
    for (const auto& row : rows) {
        text << '|';
        for (const std::string& cell : row) text << ' ' << cell << " |";
        text << '\n';
    }
    return text.str();
}

TEST(ReadmePrograms, TableIsWhatTheCodeComputes) {
    std::vector<std::vector<std::string>> expected = expectedRows();
    EXPECT_EQ(tableRows(readmeText(), "#"), expected)
        << "README.md's table of programs should read:\n"
        << markdown(expected);
}

}  // namespace
