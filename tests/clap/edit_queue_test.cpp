// The editor's queue to the audio thread when the host takes its edits too
// seldom: what the host ends up with is always whole gestures, each with
// the last value the user set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clap/EditQueue.h"

namespace {

// Everything waiting, as "begin 2", "value 2 0.5", "end 2".
std::vector<std::string> drain(EditQueue& queue) {
    std::vector<std::string> taken;
    Edit edit;
    for (; queue.peek(edit); queue.done()) {
        const std::string index = std::to_string(edit.index);
        switch (edit.kind) {
            case Edit::Kind::begin: taken.push_back("begin " + index); break;
            case Edit::Kind::end: taken.push_back("end " + index); break;
            case Edit::Kind::value:
                taken.push_back("value " + index + " " + std::to_string(edit.value));
                break;
        }
    }
    return taken;
}

std::string value(int index, float v) { return "value " + std::to_string(index) + " " + std::to_string(v); }

// A drag of `values` steps on knob `index`, 1, 2, 3 ... hundredths.
void drag(EditQueue& queue, uint8_t index, int values) {
    queue.beginGesture(index);
    for (int v = 1; v <= values; ++v) queue.setValue(index, float(v) / 100.0f);
    queue.endGesture(index);
}

TEST(EditQueue, AGestureLongerThanTheQueueKeepsItsFirstValuesItsLastAndItsEnd) {
    EditQueue queue;
    const int values = int(EditQueue::kCapacity) * 3;
    drag(queue, 2, values);
    const std::vector<std::string> taken = drain(queue);
    ASSERT_EQ(taken.size(), EditQueue::kCapacity);
    EXPECT_EQ(taken.front(), "begin 2");
    // As many of the first values as leave room for the last and the end.
    for (size_t k = 1; k + 2 < taken.size(); ++k) EXPECT_EQ(taken[k], value(2, float(k) / 100.0f)) << k;
    EXPECT_EQ(taken[taken.size() - 2], value(2, float(values) / 100.0f));
    EXPECT_EQ(taken.back(), "end 2");
}

TEST(EditQueue, RoomMadeDuringAGestureTakesTheNewerValuesAndDropsTheHeldOne) {
    EditQueue queue;
    queue.beginGesture(1);
    for (int v = 1; v <= int(EditQueue::kCapacity); ++v) queue.setValue(1, float(v) / 100.0f);
    EXPECT_TRUE(queue.holdsValue());
    drain(queue);  // the host's block
    EXPECT_TRUE(queue.setValue(1, 0.99f));
    EXPECT_FALSE(queue.holdsValue());
    EXPECT_TRUE(queue.endGesture(1));
    EXPECT_EQ(drain(queue), (std::vector<std::string>{value(1, 0.99f), "end 1"}));
}

TEST(EditQueue, AGestureWhoseBeginningFindsNoRoomIsDroppedWholeAndTheNextOneComesThrough) {
    EditQueue queue;
    drag(queue, 0, int(EditQueue::kCapacity) * 2);  // fills the queue
    EXPECT_FALSE(queue.beginGesture(3));
    EXPECT_FALSE(queue.setValue(3, 0.5f));
    EXPECT_FALSE(queue.holdsValue());
    EXPECT_FALSE(queue.endGesture(3));
    const std::vector<std::string> first = drain(queue);
    EXPECT_EQ(first.back(), "end 0");
    drag(queue, 4, 2);
    EXPECT_EQ(drain(queue),
              (std::vector<std::string>{"begin 4", value(4, 0.01f), value(4, 0.02f), "end 4"}));
}

}  // namespace
