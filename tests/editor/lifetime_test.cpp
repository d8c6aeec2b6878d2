// Repeated opens and closes in each mode let every face go once nothing
// shows it, so a host that opens the editor again and again does not pile
// them up.
#include "EditorFixture.h"

using namespace editortest;

namespace {

using LifetimeTest = EditorFixture;

constexpr int kCycles = 1000;

TEST_F(LifetimeTest, FacesOfNullHandleOpensGoAtClose) {
    for (int i = 0; i < kCycles; ++i) {
        editor().open(nullptr);
        std::weak_ptr<tk::View> face = view()->weak_from_this();
        editor().idle();
        editor().close();
        ASSERT_TRUE(face.expired()) << "cycle " << i;
    }
}

TEST_F(LifetimeTest, EmbeddedFacesLeaveTheHostsViewAtClose) {
    HostWindow host({0, 0, 400, 500}, 478);
    for (int i = 0; i < kCycles; ++i) {
        editor().open(host.handle());
        std::weak_ptr<tk::View> face = view()->weak_from_this();
        editor().idle();
        editor().close();
        ASSERT_TRUE(host.parent->subviews().empty()) << "cycle " << i;
        ASSERT_TRUE(face.expired()) << "cycle " << i;
    }
}

TEST_F(LifetimeTest, FloatingWindowsGoAtCloseOrAfterTheUsersClose) {
    for (int i = 0; i < kCycles; ++i) {
        auto host = tk::Window::create({0, 0, 300, 300}, tk::WindowStyleTitled,
                                       tk::BackingStoreBuffered, true, nullptr);
        editor().open(host->windowRef());
        std::weak_ptr<tk::Window> window = editor().getFloatingWindow()->weak_from_this();
        std::weak_ptr<tk::View> face = view()->weak_from_this();
        if (i % 2) {
            window.lock()->close();  // the user first
            editor().idle();
            ASSERT_TRUE(window.expired()) << "cycle " << i;
        }
        editor().close();
        ASSERT_TRUE(window.expired()) << "cycle " << i;
        ASSERT_TRUE(face.expired()) << "cycle " << i;
    }
}

}  // namespace
