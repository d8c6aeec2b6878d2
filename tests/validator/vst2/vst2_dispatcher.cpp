// Every dispatcher request 0..79 and some beyond, with the indices, values
// and pointers careless hosts send: null, a zeroed block and a patterned
// block. Nothing may crash, and nothing may be written past the span the
// request allows (past 64 bytes for every text).
#include <climits>
#include <cmath>
#include <cstdio>

#include "tests/validator/audio.h"
#include "tests/validator/guarded_block.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/vst2/vst2_opcode_table.h"

namespace validator {

namespace {

// Both sides of the edges: -1 and 0, 5 and 6 around the last parameter, 127 and 128, and the
// largest int. Each index also serves as the value in the fourth ValueCase.
const int32_t kIndices[] = {-1, 0, 1, 5, 6, 9, 10, 127, 128, INT_MAX};

// Value and opt travel as a pair and are not crossed, which keeps it to four calls per index and
// pointer kind.
struct ValueCase {
    intptr_t value;
    float opt;
};

// Leaves out effClose, which would delete the instance that the whole sweep shares. That makes 79
// requests from 0..79 plus the 10 listed beyond, 89 in all.
std::vector<int32_t> opcodes() {
    std::vector<int32_t> list;
    for (int32_t op = 0; op <= 79; ++op)
        if (op != effClose) list.push_back(op);
    for (int32_t op : {80, 81, 90, 127, 128, 255, 1000, -1, INT_MAX, INT_MIN}) list.push_back(op);
    return list;
}

std::string call(int32_t op, int32_t index, intptr_t value, float opt, const char* ptr) {
    char text[160];
    std::snprintf(text, sizeof text, "%s (%d) index %d value %lld opt %g ptr %s", opcodeName(op), op,
                  index, static_cast<long long>(value), opt, ptr);
    return text;
}

}  // namespace

// One instance takes the full sweep, so state left by one request carries into the next. There is
// no startLikeAHost() here: open, sample rate, block size and mains arrive only as the sweep
// reaches them. A full run makes 89 x 10 x 4 x 3 = 10680 calls, plus 2 for each of the 120 editor
// opens, 10920 in all.
void checkDispatcher(Vst2Context& context, Result& result) {
    auto instance = Instance::create(context.module->entry());
    if (!result.expect(instance != nullptr, "the entry answered null")) return;
    StereoBuffer io(64);
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 3);
    GuardedBlock block;
    int64_t calls = 0;

    for (int32_t op : opcodes()) {
        OpcodeUse use = opcodeUse(op);
        for (int32_t index : kIndices) {
            const ValueCase values[] = {{0, 0.0f}, {1, 44100.0f}, {-1, -1.0f}, {index, std::nanf("")}};
            for (const auto& v : values) {
                for (int kind = 0; kind < 3; ++kind) {
                    const char* kindName = kind == 0 ? "null" : kind == 1 ? "zeroed" : "patterned";
                    void* ptr = nullptr;
                    if (kind > 0) {
                        // Refilled before each call, so that lastWritten() speaks of this call
                        // alone.
                        block.reset(kind == 1 ? GuardedBlock::zeroed : GuardedBlock::patterned);
                        ptr = block.data();
                    }
                    instance->dispatch(op, index, v.value, ptr, v.opt);
                    ++calls;
                    // Closing at once lets each open start from a closed editor. The block is
                    // inspected only afterwards, so a write made during idle or close counts too.
                    if (op == effEditOpen) {
                        instance->dispatch(effEditIdle);
                        instance->dispatch(effEditClose);
                        calls += 2;
                    }
                    if (kind == 0) continue;
                    int32_t last = block.lastWritten();
                    // lastWritten() is an offset, so a span of 64 allows up to 63, and a span of 0
                    // allows no write. An untouched block gives a negative offset and passes.
                    if (last >= use.writeSpan) {
                        result.fail(call(op, index, v.value, v.opt, kindName) + " wrote byte " +
                                    std::to_string(last) + ", the request allows " +
                                    std::to_string(use.writeSpan));
                    } else if (use.use == PointerUse::textOut && last >= 0) {
                        // Reached only when something was written: a text request that leaves the
                        // block alone is accepted.
                        result.expect(block.terminatedWithin(kTextBufferBytes),
                                      call(op, index, v.value, v.opt, kindName) +
                                          " left its text without a terminator");
                    }
                    if (result.failureTotal() > 50) return;
                }
            }
        }
        // The instance must still work after each request's whole range.
        io.noise(rng, 64);
        // The output is not compared; what this shows is that processing still returns.
        instance->process(io.channels(), io.channels(), 64);
    }

    // effClose, with whatever arguments, deletes the instance exactly once.
    int closes = 0;
    // 3 indices x 2 values x 2 pointer choices make 12 closes, each on an instance of its own.
    for (int32_t index : {-1, 0, INT_MAX}) {
        for (intptr_t value : {intptr_t{0}, intptr_t{-1}}) {
            for (bool withPointer : {false, true}) {
                auto victim = Instance::create(context.module->entry());
                if (!result.expect(victim != nullptr, "the entry answered null")) return;
                block.reset(GuardedBlock::patterned);
                victim->closeWith(index, value, withPointer ? block.data() : nullptr, -1.0f);
                result.expect(block.untouched(), "effClose wrote through its pointer");
                ++closes;
            }
        }
    }
    char figures[160];
    // The 10, 4 and 3 are typed into the text, so they must follow any change to kIndices, values
    // or the pointer kinds.
    std::snprintf(figures, sizeof figures,
                  "%zu opcodes x 10 indices x 4 values x 3 pointers, %lld calls, %d closes",
                  opcodes().size(), static_cast<long long>(calls), closes);
    result.figures(figures);
}

}  // namespace validator
