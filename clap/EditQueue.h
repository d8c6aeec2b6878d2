// The editor's changes on their way to the audio thread: a gesture's
// beginning, the values, its end, in the order the user made them. One
// producer (the main thread, where the editor runs) and one consumer (the
// plug-in's process or flush, which the host never runs at once), lock-free
// and without allocation, so the consumer may be the audio thread.
//
// The queue is bounded, and small: hosts take the edits at every block, and
// the face sends at most one value per knob at each of its timer ticks.
// When a host flushes too seldom for the changes it is handed, values in the
// middle of a gesture are dropped, never its last value or its end: a value
// is only queued while room for a last value and the end remains, and a
// value that finds no room is held back, the newest in place of older ones,
// and queued just before the end of its gesture. A gesture whose beginning
// did not fit is dropped whole.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct Edit {
    enum class Kind : uint8_t { begin, value, end };
    Kind kind;
    uint8_t index;  // the parameter's position: a knob's index 0..4, then the syncs 5, 6
    float value;
};

class EditQueue {
public:
    static constexpr uint32_t kCapacity = 64;

    // Producer side. Each answers whether the edit was queued.
    bool beginGesture(uint8_t index) {
        // Room for the beginning, a value and the end.
        heldBack = false;
        if (free() < 3) {
            droppedGesture = true;
            return false;
        }
        droppedGesture = false;
        return push({Edit::Kind::begin, index, 0.0f});
    }
    // False for a value held back (holdsValue()) as well as for one dropped
    // with its gesture.
    bool setValue(uint8_t index, float value) {
        if (droppedGesture) return false;
        if (free() < 3) {
            held = {Edit::Kind::value, index, value};
            heldBack = true;
            return false;
        }
        heldBack = false;
        return push({Edit::Kind::value, index, value});
    }
    // The value held back, if there is one, goes first.
    bool endGesture(uint8_t index) {
        if (droppedGesture) {
            droppedGesture = false;
            return false;
        }
        if (heldBack) push(held);
        heldBack = false;
        return push({Edit::Kind::end, index, 0.0f});
    }
    // Whether a value waits for room until its gesture's end.
    bool holdsValue() const { return heldBack; }

    // How many edits were pushed so far; read right after a push, it marks
    // that edit for consumedThrough. Producer side.
    uint32_t pushedCount() const { return written.load(std::memory_order_relaxed); }
    // Whether the consumer is done with every edit up to `mark`: it applied
    // them, and handed them on. Any thread.
    bool consumedThrough(uint32_t mark) const {
        return static_cast<int32_t>(taken.load(std::memory_order_acquire) - mark) >= 0;
    }

    // Consumer side: whether an edit waits.
    bool waiting() const {
        return taken.load(std::memory_order_relaxed) != written.load(std::memory_order_acquire);
    }
    // Consumer side: the oldest edit into `edit`, false when there is none.
    // It stays the oldest, and counts as not yet consumed, until done().
    bool peek(Edit& edit) const {
        uint32_t tail = taken.load(std::memory_order_relaxed);
        if (tail == written.load(std::memory_order_acquire)) return false;
        edit = slots[tail % kCapacity];
        return true;
    }
    void done() { taken.store(taken.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
    uint32_t free() const {
        return kCapacity - (written.load(std::memory_order_relaxed) -
                            taken.load(std::memory_order_acquire));
    }
    bool push(const Edit& edit) {
        uint32_t head = written.load(std::memory_order_relaxed);
        slots[head % kCapacity] = edit;
        written.store(head + 1, std::memory_order_release);
        return true;
    }

    std::array<Edit, kCapacity> slots{};
    std::atomic<uint32_t> written{0};
    std::atomic<uint32_t> taken{0};
    // The producer's alone.
    bool droppedGesture = false;
    bool heldBack = false;
    Edit held{};
};
