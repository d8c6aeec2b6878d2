// A test suite whose tests share one private X server: started before the
// suite's first test, stopped after its last.
#pragma once

#include <gtest/gtest.h>

#include "tests/x11/XServer.h"

template <class Base = ::testing::Test>
class SharedXServer : public Base {
protected:
    static void SetUpTestSuite() { server = new XServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static inline XServer* server = nullptr;
};
