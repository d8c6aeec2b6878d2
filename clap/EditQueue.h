// The editor's changes on their way to the audio thread: a gesture's
// beginning, the values, its end, in the order the user made them. One
// producer (the main thread, where the editor runs) and one consumer (the
// plug-in's process or flush, which the host never runs at once), lock-free
// and without allocation, so the consumer may be the audio thread.
//
// The queue is bounded. When a host flushes too seldom for the changes it is
// handed, the newest values are dropped, never a gesture's end: a value is
// only taken while room for the end of its gesture remains, and a gesture
// whose beginning did not fit is dropped whole.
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
    static constexpr uint32_t kCapacity = 1024;

    // Producer side. Each answers whether the edit was taken.
    bool beginGesture(uint8_t index) {
        // Room for the beginning, a value and the end.
        if (free() < 3) {
            droppedGesture = true;
            return false;
        }
        droppedGesture = false;
        return push({Edit::Kind::begin, index, 0.0f});
    }
    bool setValue(uint8_t index, float value) {
        if (droppedGesture || free() < 2) return false;
        return push({Edit::Kind::value, index, value});
    }
    bool endGesture(uint8_t index) {
        if (droppedGesture) {
            droppedGesture = false;
            return false;
        }
        return push({Edit::Kind::end, index, 0.0f});
    }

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
    bool droppedGesture = false;  // the producer's alone
};
