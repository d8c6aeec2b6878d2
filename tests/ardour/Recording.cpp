/*
 * Reads back what the recording wrapper wrote and checks it in two ways. Each instance has a text
 * file of calls and a file of raw audio beside it; parse turns one line into one call, and
 * readRecording then walks the calls to cut the audio into blocks, joining them per channel. The
 * lead-in checks work on that joined input. replaysTheSame sends the calls in order to a fresh
 * plug-in and compares output bits, finding each block's audio through the firstFrame set while
 * reading.
 */
#include "tests/ardour/Recording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/render/AudioFixtures.h"
#include "tests/render/ReferenceHost.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kChannels = 2;  // the plug-in's inputs and outputs

// Takes the float's bit pattern in hex, so 3f800000 gives 1.0. Going through the bits rather than
// a decimal text keeps negative zero and every last digit, which the bitwise comparisons below
// depend on.
float floatOf(const std::string& hexBits) {
    auto bits = static_cast<uint32_t>(std::stoul(hexBits, nullptr, 16));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Two hex digits make one byte: "4142" gives "AB". The bytes may include zeros, so the result has
// to be used with its size.
std::string bytesOf(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Turns one line into one call. The first word picks the layout of the rest; a dispatcher line
// leaves the kind alone because that is the default of RecordedCall.
RecordedCall parse(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    RecordedCall call;
    if (kind == "dispatcher") {
        long long value;
        std::string opt, pointer;
        in >> call.opcode >> call.index >> value >> opt >> pointer;
        call.value = static_cast<intptr_t>(value);
        call.opt = floatOf(opt);
        if (pointer == "-") {
            call.pointer = RecordedCall::Null;
        } else if (pointer == "buffer") {
            call.pointer = RecordedCall::Buffer;
        } else {
            // The payload's hex digits follow the colon in the pointer field.
            call.pointer = RecordedCall::Payload;
            call.payload = bytesOf(pointer.substr(pointer.find(':') + 1));
        }
    } else if (kind == "setParameter") {
        std::string bits;
        in >> call.index >> bits;
        // The parameter's value travels in opt, the same field that holds a dispatcher call's
        // float.
        call.kind = RecordedCall::SetParameter;
        call.opt = floatOf(bits);
    } else if (kind == "processReplacing" || kind == "process") {
        call.kind = kind == "process" ? RecordedCall::AccumulatingBlock : RecordedCall::Block;
        in >> call.frames;
    } else if (kind == "host") {
        long long value;
        call.kind = RecordedCall::HostRequest;
        in >> call.opcode >> call.index >> value;
        call.value = static_cast<intptr_t>(value);
    } else {
        throw std::runtime_error("unknown line in a recording: " + line);
    }
    // A failed extraction stays set on the stream, so this one check covers the integer fields of
    // all the branches.
    if (in.fail()) throw std::runtime_error("unreadable line in a recording: " + line);
    return call;
}

// The call list must be complete before the audio is read, since the audio file is taken as bare
// samples and only the frame counts in the calls say where a block ends.
Recording readRecording(const fs::path& callsFile) {
    Recording recording;
    recording.name = callsFile.stem().string();
    recording.calls = fileBytes(callsFile.string());
    std::istringstream lines(recording.calls);
    for (std::string line; std::getline(lines, line);) recording.list.push_back(parse(line));

    fs::path audioFile = callsFile;
    audioFile.replace_extension(".audio");
    std::ifstream audio(audioFile, std::ios::binary);
    recording.input.assign(kChannels, {});
    recording.output.assign(kChannels, {});
    for (RecordedCall& call : recording.list) {
        // Other calls have no samples in the audio file, accumulating blocks included; reading for
        // them would shift everything after.
        if (call.kind != RecordedCall::Block) continue;
        // Taken before the channels grow: blocks of 1024 and 512 frames start at 0 and 1024.
        call.firstFrame = recording.input[0].size();
        // Each block is stored as both input channels, then both output channels, one whole
        // channel after another. A block of 1024 frames thus takes 4 x 1024 floats, 16,384 bytes.
        for (auto* side : {&recording.input, &recording.output}) {
            for (auto& channel : *side) {
                size_t at = channel.size();
                channel.resize(at + static_cast<size_t>(call.frames));
                audio.read(reinterpret_cast<char*>(channel.data() + at),
                           static_cast<std::streamsize>(sizeof(float) * call.frames));
            }
        }
        if (!audio) throw std::runtime_error(audioFile.string() + " ends before its last block");
    }
    return recording;
}

// The range test covers the run of editor opcodes from effEditGetRect to effEditSleep, both
// included; the three others lie outside it and are named one by one.
bool editorRequest(int32_t opcode) {
    return (opcode >= effEditGetRect && opcode <= effEditSleep) || opcode == effEditKeyDown ||
           opcode == effEditKeyUp || opcode == effSetEditKnobMode;
}

}  // namespace

size_t Recording::blocks() const {
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const RecordedCall& c) {
        return c.kind == RecordedCall::Block;
    }));
}

int64_t leadInOf(const Recording& recording) {
    for (size_t i = 0; i < recording.frames(); ++i) {
        for (const auto& channel : recording.input) {
            // Either channel can end the silence. Negative zero equals 0.0f and is passed over
            // here; fedLeadInThenInput is the one that rejects it.
            if (channel[i] != 0.0f) return static_cast<int64_t>(i);
        }
    }
    return -1;
}

::testing::AssertionResult fedLeadInThenInput(const Recording& recording, const Audio& input,
                                              int64_t leadIn) {
    // A negative value is leadInOf's answer for a recording that is silent throughout. It must be
    // caught before the cast below, which would turn -1 into a huge frame count.
    if (leadIn < 0)
        return ::testing::AssertionFailure() << recording.name << " was never fed the input";
    const size_t start = static_cast<size_t>(leadIn);
    // This bound lets both loops below index the recording up to start + input.frames() without
    // further checks.
    if (recording.frames() < start + input.frames()) {
        return ::testing::AssertionFailure() << recording.name << " processed "
                                             << recording.frames() << " frames, fewer than the "
                                             << leadIn << " of the lead-in and the input's "
                                             << input.frames();
    }
    for (size_t c = 0; c < 2; ++c) {
        const std::vector<float>& fed = recording.input[c];
        for (size_t i = 0; i < start; ++i) {
            // The sign bit is tested as well because -0.0f compares equal to zero, yet is not the
            // silence expected to the bit.
            if (fed[i] != 0.0f || std::signbit(fed[i])) {
                return ::testing::AssertionFailure() << recording.name << ", channel " << c
                                                     << ": frame " << i << " of the lead-in is "
                                                     << fed[i] << ", not silence";
            }
        }
        for (size_t i = 0; i < input.frames(); ++i) {
            // Compares bits, not values: this tells -0.0f from 0.0f and lets a NaN match itself.
            if (std::memcmp(&fed[start + i], &input.channels[c][i], sizeof(float)) != 0) {
                return ::testing::AssertionFailure()
                       << recording.name << ", channel " << c << ": input frame " << i
                       << " reached the plug-in as " << fed[start + i] << ", not "
                       << input.channels[c][i];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<Recording> readRecordings(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".calls") files.push_back(entry.path());
    }
    // A directory is listed in no particular order. The sort goes by text, so instance-7-10 comes
    // before instance-7-2.
    std::sort(files.begin(), files.end());
    std::vector<Recording> recordings;
    for (const auto& file : files) recordings.push_back(readRecording(file));
    return recordings;
}

std::vector<Recording> processingInstances(const std::string& folder) {
    std::vector<Recording> processing;
    for (Recording& recording : readRecordings(folder)) {
        // Counts Block calls only, so an instance driven purely by the accumulating call is left
        // out too.
        if (recording.blocks() > 0) processing.push_back(std::move(recording));
    }
    return processing;
}

::testing::AssertionResult replaysTheSame(const Recording& recording) {
    // Owns the fresh instance for the whole replay and closes it on every way out, including the
    // early returns at a mismatch.
    ReferenceHost fresh;
    AEffect* effect = fresh.effect();
    std::vector<char> scratch(1 << 16);
    std::vector<float> in[kChannels], out[kChannels];
    size_t step = 0;
    for (const RecordedCall& call : recording.list) {
        // Counted before any call is skipped, so the step in a failure message is also the line
        // number in the .calls file, starting at 1.
        ++step;
        switch (call.kind) {
            case RecordedCall::Dispatcher: {
                // The fresh instance is closed by its host when it goes.
                if (call.opcode == effClose || editorRequest(call.opcode)) break;
                // A copy the plug-in may write to, with a terminator added for text arguments. It
                // lives until the dispatcher call has returned.
                std::string payload = call.payload + '\0';
                void* ptr = nullptr;
                if (call.pointer == RecordedCall::Buffer) {
                    // Cleared for each call, so that nothing an earlier call left in the buffer
                    // can be seen by a later one.
                    std::fill(scratch.begin(), scratch.end(), 0);
                    ptr = scratch.data();
                } else if (call.pointer == RecordedCall::Payload) {
                    ptr = payload.data();
                }
                effect->dispatcher(effect, call.opcode, call.index, call.value, ptr, call.opt);
                break;
            }
            case RecordedCall::SetParameter:
                effect->setParameter(effect, call.index, call.opt);
                break;
            case RecordedCall::Block: {
                float* ins[kChannels];
                float* outs[kChannels];
                for (int c = 0; c < kChannels; ++c) {
                    const float* from = recording.input[c].data() + call.firstFrame;
                    // The plug-in gets its own copy of the input, which leaves the recording
                    // untouched whatever it does with the buffers.
                    in[c].assign(from, from + call.frames);
                    out[c].assign(static_cast<size_t>(call.frames), 0.0f);
                    ins[c] = in[c].data();
                    outs[c] = out[c].data();
                }
                effect->processReplacing(effect, ins, outs, call.frames);
                for (int c = 0; c < kChannels; ++c) {
                    const float* recorded = recording.output[c].data() + call.firstFrame;
                    for (int32_t i = 0; i < call.frames; ++i) {
                        // The first differing sample ends the replay, as the plug-in's state may
                        // have drifted by then and later differences would say little.
                        if (std::memcmp(&out[c][i], &recorded[i], sizeof(float)) != 0) {
                            return ::testing::AssertionFailure()
                                   << recording.name << ", call " << step << " (a block of "
                                   << call.frames << "), channel " << c << ", frame "
                                   << call.firstFrame + i << ": the fresh instance gives "
                                   << out[c][i] << ", the instance in the host gave "
                                   << recorded[i];
                        }
                    }
                }
                break;
            }
            case RecordedCall::AccumulatingBlock:
                // Skipping the block would leave the fresh instance's state behind the recorded
                // one, so the replay cannot go on.
                return ::testing::AssertionFailure()
                       << recording.name << " was driven with the accumulating process call, "
                       << "whose audio the wrapper does not record";
            case RecordedCall::HostRequest:
                break;  // the plug-in's own requests; the fresh one makes its own
        }
    }
    return ::testing::AssertionSuccess() << recording.blocks() << " blocks, "
                                         << recording.frames() << " frames the same";
}
