// Handles a host passes back to the editor. Only handles this toolkit issued
// and whose object still lives are taken as its own; anything else goes to
// the backend as a foreign handle, unread.
#include "face/toolkit/backend.h"
#include "face/toolkit/internal.h"

#include <unordered_set>

namespace tk {

namespace {
// Never destroyed: views may outlive static destruction (a host that
// unloads us late), and must still find the registry to leave it.
std::unordered_set<const void*>& issuedViews() {
    static auto* views = new std::unordered_set<const void*>;
    return *views;
}
}  // namespace

namespace detail {

void forgetViewHandle(View* view) { issuedViews().erase(view); }

View* issuedView(const void* handle) {
    auto& views = issuedViews();
    return views.count(handle) ? static_cast<View*>(const_cast<void*>(handle)) : nullptr;
}

}  // namespace detail

void* handleForView(View& view) {
    issuedViews().insert(&view);
    return &view;
}

ViewPtr viewForHandle(void* handle) {
    if (!handle) return nullptr;
    if (View* view = detail::issuedView(handle)) return view->weak_from_this().lock();
    // A window reference names a window, not a view.
    if (detail::isLiveWindow(handle)) return nullptr;
    return backend().adoptForeignParent(handle);
}

ViewPtr childViewForNativeParent(void* handle, Size size) {
    if (!handle || detail::issuedView(handle) || detail::isLiveWindow(handle)) return nullptr;
    return backend().adoptForeignParentWithSize(handle, size);
}

}  // namespace tk
