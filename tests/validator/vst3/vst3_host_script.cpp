/*
 * Turns a byte string into host calls on one plug-in instance at a time and stops at the first
 * answer that breaks a host's expectation. run makes an instance, then step reads a byte to choose
 * what to do and further bytes for the arguments. All of them draw on one Reader, so the sequence
 * of reads is the script format: adding, dropping or moving a read changes what stored scripts
 * mean. Checks report through fail, and the violation it stores is what ends the loop.
 */
#include "tests/validator/vst3/vst3_host_script.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include "tests/validator/audio.h"
#include "tests/validator/script_bytes.h"
#include "tests/vst3/Vst3Host.h"

namespace validator::vst3check {

using namespace ::vst3;
using vst3test::MemoryStream;
using vst3test::ParameterChanges;
using vst3test::Vst3Instance;

namespace {

// The three sample buffers are built for this many frames, and block asks the reader for no more.
constexpr int32_t kMaxFrames = 4096;
// The limit is tested between steps, so the total can pass it slightly: text adds four calls, and
// a script at 1999 can end at 2003.
constexpr int64_t kMaxCalls = 2000;

class Reader : public ScriptBytes {
public:
    using ScriptBytes::ScriptBytes;
    // Ten of the table's sixteen places are the knobs 0 to 4, so most ids reach a real parameter.
    // A byte of 18 picks place 2, which is id 2, while a byte from 240 up takes a raw word as the
    // id.
    ParamID id() {
        static const ParamID table[] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 10, 12, 5, 1000, kNoParamId, 11};
        uint8_t b = byte();
        return b >= 240 ? word() : table[b % 16];
    }
    // Up to 140 units of text (the script's own), ended or not.
    std::u16string text() {
        // Lengths run from 0 to 139, so some texts are longer than the 128 units of a String128.
        size_t n = byte() % 140;
        std::u16string s;
        // A unit costs two bytes: one gives the low eight bits, the lowest bit of the other
        // decides whether 0x100 is added, so 0x41 stays or becomes 0x141. A zero unit can occur
        // and ends the text early for its reader.
        for (size_t i = 0; i < n && more(); ++i) s.push_back(char16_t(byte() | (byte() & 1 ? 0 : 0x100)));
        return s;
    }
};

bool ended(const char16* text, size_t units) {
    for (size_t i = 0; i < units; ++i)
        if (text[i] == 0) return true;
    return false;
}

class Script {
public:
    Script(IPluginFactory* factory, const uint8_t* data, size_t size)
        : factory(factory), r(data, size), io(kMaxFrames), copy(kMaxFrames), out(kMaxFrames) {}

    Vst3ScriptOutcome run() {
        if (!renew()) return outcome;
        while (r.more() && outcome.calls < kMaxCalls && outcome.violation.empty()) step();
        instance.reset();
        return outcome;
    }

private:
    // Keeps the first violation only, since later ones in the same step may just follow from it.
    void fail(const std::string& why) {
        if (outcome.violation.empty()) outcome.violation = why;
    }

    // The old instance is dropped before the new one is made, so the two do not overlap. The count
    // includes a failed attempt. create has to give a reason with a null instance: the non-empty
    // violation is what keeps step from using it.
    bool renew() {
        instance.reset();
        std::string why;
        instance = Vst3Instance::create(factory, why);
        ++outcome.instances;
        if (!instance) fail(why);
        return instance != nullptr;
    }

    void checkValues(const char* after) {
        for (ParamID id : {0u, 1u, 2u, 3u, 4u, 10u, 11u, 12u}) {
            double v = instance->controller->getParamNormalized(id);
            // Written as a negated range test so that NaN, which fails both comparisons, is caught
            // as well. The 17 digits in the message tell a value just above 1 from 1 itself.
            if (!(v >= 0.0 && v <= 1.0)) {
                char text[120];
                std::snprintf(text, sizeof text, "after %s parameter %u reads %.17g", after, id, v);
                fail(text);
            }
        }
    }

    std::vector<uint8_t> state() { return instance->componentState(); }

    void block() {
        const int32_t frames = int32_t(r.frames(kMaxFrames));
        // The bits choose the kind of block: 1 in place, 2 no input, 4 output queues, 8 offline,
        // 16 a transport. A value of 21 is in place with output queues and a transport. Bit 8 has
        // no effect together with bit 2.
        const uint8_t how = r.byte();
        ParameterChanges changes;
        for (int q = r.byte() % 7; q > 0; --q) {
            int32_t index = 0, point = 0;
            IParamValueQueue* queue = changes.addParameterData(r.id(), index);
            int32_t offset = 0;
            for (int n = r.byte() % 5; n > 0; --n) {
                uint8_t t = r.byte();
                // Bytes below 250 are scaled to the block: with 512 frames, 100 gives 205 and 249
                // gives 512, one past the last frame. The maximum keeps these offsets from running
                // backwards. From 250 up a raw word is taken, whatever the block's size.
                offset = t >= 250 ? int32_t(r.word()) : std::max(offset, frames ? int32_t(t) * frames / 249 : 0);
                queue->addPoint(offset, r.real(), point);
            }
        }
        io.noise(rng, frames);
        // The input has to be copied before processing, because an in-place block overwrites io
        // and outputFault needs the dry sound to compare with.
        copy.copyFrom(io, frames);
        out.fillGuardZone(frames);
        const bool inPlace = how & 1;
        StereoBuffer& target = inPlace ? io : out;
        // In place the plug-in writes into io, so the samples behind its frames need the guard
        // value too; otherwise guardZoneIntact would judge leftovers.
        if (inPlace)
            for (int c = 0; c < 2; ++c)
                for (int32_t i = frames; i < frames + StereoBuffer::kGuard; ++i) io.channel(c)[i] = guardValue();
        // A transport of the script's flags and values, nonsense too; a
        // tempo sometimes where a host has one.
        ProcessContext transport{};
        ProcessContext* context = nullptr;
        if (how & 16) {
            // One byte fills bits 8 to 15 and the other supplies bits 1 to 3, so bit 0 and the
            // bits above 15 stay clear.
            transport.state = uint32_t(r.byte()) << 8 | uint32_t(r.byte() & 0x0e);
            transport.projectTimeMusic = r.real() * (r.byte() & 1 ? 1000.0 : 1.0);
            transport.tempo = r.real() * 240.0;
            transport.barPositionMusic = r.real();
            context = &transport;
        }
        // Without bit 4 the plug-in gets a null pointer instead, told stays empty and the loop
        // over its queues finds nothing.
        ParameterChanges told;
        if (how & 2) {
            // No input bus: the output is the effect on silence.
            instance->process(nullptr, target.channels(), frames, &changes, how & 4 ? &told : nullptr, kRealtime,
                              context);
            // The reference is silenced as well, or outputFault would measure the output against
            // noise the plug-in was not given.
            for (int32_t i = 0; i < frames; ++i) copy.channel(0)[i] = copy.channel(1)[i] = 0.0f;
        } else {
            instance->process(io.channels(), target.channels(), frames, &changes, how & 4 ? &told : nullptr,
                              how & 8 ? kOffline : kRealtime, context);
        }
        ++outcome.calls;
        if (!target.guardZoneIntact(frames)) fail("output written past the block's " + std::to_string(frames) + " frames");
        std::string fault = outputFault(copy, target, frames, true);
        if (!fault.empty()) fail(fault);
        // An offset equal to frames is still accepted; one more, or a negative one, is not. NaN
        // values fail the negated range test.
        for (auto& q : told.queues)
            for (auto& p : q->points)
                if (!(p.value >= 0.0 && p.value <= 1.0) || p.offset < 0 || p.offset > frames)
                    fail("an output point " + std::to_string(p.value) + " at " + std::to_string(p.offset));
        checkValues("a block");
    }

    void text() {
        const ParamID id = r.id();
        String128 shown;
        std::memset(shown, 0xFF, sizeof shown);
        if (instance->controller->getParamStringByValue(id, r.real(), shown) == kResultOk && !ended(shown, 128))
            fail("a parameter text not ended inside its field");
        ++outcome.calls;
        // The script's text on the heap at its exact size, ended or not:
        // a read past it shows in an instrumented build.
        std::u16string typed = r.text();
        const bool end = r.byte() & 1;
        auto buffer = std::make_unique<char16[]>(typed.size() + (end ? 1 : 0) + 1);
        std::memcpy(buffer.get(), typed.data(), typed.size() * sizeof(char16));
        buffer[typed.size()] = end || typed.size() >= 128 ? 0 : u'1';
        buffer[typed.size() + (end ? 1 : 0)] = 0;
        // The start value lies outside 0..1, so an ok answer that leaves it unwritten is reported.
        // A refusal is accepted for any text.
        double back = -1.0;
        if (instance->controller->getParamValueByString(r.id(), buffer.get(), back) == kResultOk &&
            !(back >= 0.0 && back <= 1.0))
            fail("getParamValueByString answered " + std::to_string(back));
        ++outcome.calls;
        // The results of both conversions are ignored: these calls are made for what a crash or a
        // sanitizer would show.
        instance->controller->normalizedParamToPlain(id, r.real());
        instance->controller->plainParamToNormalized(id, r.real());
        outcome.calls += 2;
    }

    void stateRoundTrip() {
        // Strides run from 1 to 40, and saving and loading draw their own, so a record may be
        // written in pieces of one size and read in another.
        MemoryStream saved({}, 1 + r.byte() % 40);
        if (instance->component->getState(&saved) != kResultOk || saved.bytes.empty())
            return fail("the state did not save");
        MemoryStream in(saved.bytes, 1 + r.byte() % 40);
        if (instance->component->setState(&in) != kResultOk) return fail("a saved state did not load back");
        if (state() != saved.bytes) fail("a state loaded back saves differently");
        outcome.calls += 2;
    }

    void stateFromScript() {
        std::vector<uint8_t> bytes;
        // Mostly a saved record with a few bytes changed, now and then
        // anything at all.
        uint8_t how = r.byte();
        // Bit 1 starts from a saved record, the top three bits give up to seven byte changes, bit
        // 2 sets a new length of 0 to 47, and bit 4 loads through the controller. So 0x63 makes
        // three changes, resizes and loads through the component.
        if (how & 1) {
            bytes = state();
            for (int n = how >> 5; n > 0 && !bytes.empty(); --n) bytes[r.byte() % bytes.size()] = r.byte();
            if (how & 2) bytes.resize(r.byte() % 48);
        } else {
            for (int n = r.byte() % 48; n > 0; --n) bytes.push_back(r.byte());
        }
        const std::vector<uint8_t> before = state();
        MemoryStream in(bytes, 1 + r.byte() % 40);
        const bool loaded = (how & 4 ? instance->controller->setComponentState(&in)
                                     : instance->component->setState(&in)) == kResultOk;
        ++outcome.calls;
        // Only a refused load must leave the state byte for byte as it was. An accepted one may
        // change it, but the values must still lie in 0..1.
        if (!loaded && state() != before) fail("a refused state load changed the instance");
        checkValues("a state load");
    }

    // Blocks hold three of the twelve choices, so sound is processed more often than anything
    // else. Cases that return have counted their own calls; those that break share the single
    // count at the end, however many calls they made.
    void step() {
        switch (r.byte() % 12) {
        case 0: {
            // The largest block announced runs from 0 to 8192 and is not tied to the sizes block
            // uses later, so a block may exceed it. The results are ignored: activation follows
            // even a refused set-up.
            ProcessSetup setup{kRealtime, r.byte() & 1 ? kSample64 : kSample32, int32_t(r.word() % 8193), r.rate()};
            instance->processor->setupProcessing(setup);
            instance->component->setActive(1);
            instance->processor->setProcessing(1);
            break;
        }
        // The instance may stay stopped, or stopped and inactive, while later steps go on
        // processing blocks with it.
        case 1:
            instance->processor->setProcessing(0);
            if (r.byte() & 1) instance->component->setActive(0);
            break;
        case 2: case 3: case 4: block(); return;
        case 5:
            instance->controller->setParamNormalized(r.id(), r.real());
            checkValues("setParamNormalized");
            break;
        case 6: text(); return;
        case 7: r.byte() & 1 ? stateRoundTrip() : stateFromScript(); return;
        case 8: {
            SpeakerArrangement in = r.byte() & 1 ? kSpeakerStereo : r.word(), o = r.byte() & 1 ? kSpeakerStereo : r.word();
            instance->processor->setBusArrangements(&in, r.byte() % 3, &o, r.byte() % 3);
            SpeakerArrangement now = 0;
            if (instance->processor->getBusArrangement(kOutput, 0, now) == kResultOk && now != kSpeakerStereo)
                fail("the output is no longer stereo");
            break;
        }
        case 9: {
            if (IUnitInfo* u = instance->units) {
                String128 name;
                std::memset(name, 0xFF, sizeof name);
                // The program index runs from -1 to 10 and the list id from 0 to 3, so both real
                // and unknown programs are asked for.
                if (u->getProgramName(int32_t(r.word() % 4), int32_t(r.word() % 12) - 1, name) == kResultOk &&
                    !ended(name, 128))
                    fail("a program name not ended inside its field");
                UnitInfo unit{};
                u->getUnitInfo(int32_t(r.byte()) - 1, unit);
            }
            break;
        }
        case 10: {
            // The view, which a host without an X server never attaches.
            if (IPlugView* view = instance->controller->createView(r.byte() & 1 ? "editor" : "other")) {
                ViewRect rect{};
                view->getSize(&rect);
                view->isPlatformTypeSupported("X11EmbedWindowID");
                view->removed();
                view->setFrame(nullptr);
                // createView hands its caller a reference, and this gives it back before a later
                // step can drop the instance.
                view->release();
            }
            break;
        }
        case 11:
            if (r.byte() % 4 == 0) renew();
            break;
        }
        ++outcome.calls;
    }

    IPluginFactory* factory;
    Reader r;
    // The fixed seed gives a script the same noise on every run, so a violation can be repeated
    // from its bytes.
    std::mt19937 rng{7};
    StereoBuffer io, copy, out;
    std::unique_ptr<Vst3Instance> instance;
    Vst3ScriptOutcome outcome;
};

}  // namespace

Vst3ScriptOutcome runVst3HostScript(IPluginFactory* factory, const uint8_t* data, size_t size) {
    return Script(factory, data, size).run();
}

}  // namespace validator::vst3check
