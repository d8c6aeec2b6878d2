// What the recording wrapper (recorder/recording_wrapper.cpp) wrote for each
// plug-in instance a host created, read back, and replayed on a fresh
// instance of the built plug-in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/render/AudioFixtures.h"

struct RecordedCall {
    enum Kind { Dispatcher, SetParameter, Block, AccumulatingBlock, HostRequest };
    Kind kind = Dispatcher;
    int32_t opcode = 0;  // Dispatcher, HostRequest
    int32_t index = 0;   // Dispatcher, SetParameter, HostRequest
    intptr_t value = 0;  // Dispatcher, HostRequest
    float opt = 0;       // Dispatcher: opt; SetParameter: the value
    // Dispatcher: the pointer as the host handed it in: null, a buffer the
    // plug-in may write, or a text or chunk (the bytes kept in `payload`).
    enum Pointer { Null, Buffer, Payload };
    Pointer pointer = Null;
    std::string payload;
    int32_t frames = 0;     // blocks
    size_t firstFrame = 0;  // Block: where its frames start in the joined audio
};

struct Recording {
    std::string name;   // instance-PID-N
    std::string calls;  // the .calls file as written
    std::vector<RecordedCall> list;
    // Every block's frames joined, per channel.
    std::vector<std::vector<float>> input, output;

    size_t blocks() const;
    size_t frames() const { return input.empty() ? 0 : input[0].size(); }
};

// The frames an instance processed before the session's audio reached it:
// where its recorded input first holds a frame that is not silence (the
// tests' inputs start with one), -1 when none does. fedLeadInThenInput
// (ArdourChecks.h) then holds the whole recorded input to that.
int64_t leadInOf(const Recording& recording);

// The instance was handed `leadIn` frames of silence and then `input`, to
// the bit (and whatever after).
::testing::AssertionResult fedLeadInThenInput(const Recording& recording, const Audio& input,
                                              int64_t leadIn);

// Every instance recorded in `folder`, in the order of their names. An
// instance that processed no audio (one Ardour makes only to ask the
// plug-in things) is included, with no blocks.
std::vector<Recording> readRecordings(const std::string& folder);
// Those of them that processed audio.
std::vector<Recording> processingInstances(const std::string& folder);

// Replays a recording on a fresh instance of the built plug-in: every
// dispatcher and setParameter call in the recorded order (editor requests
// left out: headless, there is no window to give), each block fed its
// recorded input. Succeeds when every block's output equals the recorded
// output to the bit.
::testing::AssertionResult replaysTheSame(const Recording& recording);
