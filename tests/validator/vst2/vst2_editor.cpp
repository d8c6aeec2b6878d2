// The editor requests in the orders hosts send them, with a null handle:
// the rectangle before open, open/idle/close cycles, two opens without a
// close, a close without an open, and the effect destroyed with its editor
// open. A thousand cycles must not grow resident memory (LeakSanitizer
// looks for lost blocks under AddressSanitizer, whose quarantine makes
// resident memory meaningless there).
#include <cstdio>

#include "tests/validator/audio.h"
#include "tests/validator/instance_cycles.h"
#include "tests/validator/sanitizer_probe.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

namespace {

bool rectSane(const ERect* r) {
    return r && r->bottom >= r->top && r->right >= r->left;
}

std::string rectText(const ERect* r) {
    if (!r) return "no rectangle";
    char text[80];
    std::snprintf(text, sizeof text, "top %d left %d bottom %d right %d", r->top, r->left, r->bottom,
                  r->right);
    return text;
}

void cycle(Instance& instance, int32_t n, Result& result) {
    result.expect(instance.dispatch(effEditOpen, 0, 0, nullptr) == 1,
                  "effEditOpen with a null handle does not answer 1");
    for (int i = 0; i < 3; ++i) instance.dispatch(effEditIdle);
    ERect* rect = nullptr;
    instance.dispatch(effEditGetRect, 0, 0, &rect);
    result.expect(rectSane(rect), "effEditGetRect while open: " + rectText(rect));
    instance.setParameter(n % kParameters, n % kParameters == kRateParameter ? 8.0f : 0.25f);
    instance.dispatch(effEditClose);
}

}  // namespace

void checkEditor(Vst2Context& context, Result& result) {
    auto instance = Instance::create(context.module->entry());
    if (!result.expect(instance != nullptr, "the entry answered null")) return;
    if (!(instance->effect()->flags & effFlagsHasEditor)) {
        result.skip("the descriptor has no effFlagsHasEditor");
        return;
    }
    ERect* before = nullptr;
    intptr_t answer = instance->dispatch(effEditGetRect, 0, 0, &before);
    result.expect(answer == 1 && rectSane(before),
                  "effEditGetRect before open answers " + std::to_string(answer) + ", " + rectText(before));
    const std::string beforeText = rectText(before);
    result.expect(instance->dispatch(effEditGetRect, 0, 0, nullptr) == 0,
                  "effEditGetRect with no pointer does not answer 0");
    instance->dispatch(effEditClose);  // close without open
    instance->dispatch(effEditIdle);   // idle without open

    const CycleMemory memory = repeatCycles(context, result, "open/idle/close",
                                            [&](int32_t n) { cycle(*instance, n, result); });

    // Two opens without a close, then one close; then a close too many.
    instance->dispatch(effEditOpen, 0, 0, nullptr);
    instance->dispatch(effEditIdle);
    instance->dispatch(effEditOpen, 0, 0, nullptr);
    instance->setParameter(0, 0.5f);
    instance->dispatch(effEditIdle);
    instance->dispatch(effEditClose);
    instance->dispatch(effEditClose);
    result.expect(instance->getParameter(0) == 0.5f, "a parameter set between two opens was lost");

    // The effect destroyed with its editor open.
    for (int i = 0; i < 20; ++i) {
        auto doomed = Instance::create(context.module->entry());
        doomed->dispatch(effEditOpen, 0, 0, nullptr);
        doomed->dispatch(effEditIdle);
        doomed->setParameter(1, 0.3f);
    }

    if (context.sanitizer == Sanitizer::address)
        result.expect(!leaksFoundNow(), "LeakSanitizer found leaks after the opens without a close and the "
                                        "effects destroyed open (see its report above)");
    char figures[200];
    std::snprintf(figures, sizeof figures,
                  "%d open/idle/close cycles (null handle)%s, rect before open %s, %s", memory.cycles,
                  context.slowdown > 1 ? " (counts divided by --slowdown)" : "",
                  beforeText.c_str(), memory.text(context.sanitizer).c_str());
    result.figures(figures);
}

}  // namespace validator
