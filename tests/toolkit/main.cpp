// Every toolkit test runs on the offscreen backend, whatever display the
// machine has.
#include "face/toolkit/offscreen.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tk::offscreen::use();
    return RUN_ALL_TESTS();
}
