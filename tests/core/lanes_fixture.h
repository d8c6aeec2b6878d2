// Runs a test at each vector width the processing has: four lanes always,
// eight where the processor has AVX (skipped elsewhere). The width is put
// back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "core/vector_width.h"

class AtEachWidth : public testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        if (!setProcessingLanes(GetParam()))
            GTEST_SKIP() << "this processor has no AVX for " << GetParam() << " lanes";
    }
    void TearDown() override { setProcessingLanes(saved); }

private:
    int32_t saved = processingLanes();
};

inline std::string lanesName(const testing::TestParamInfo<int32_t>& info) {
    return std::to_string(info.param) + "Lanes";
}
