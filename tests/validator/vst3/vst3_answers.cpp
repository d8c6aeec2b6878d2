// Answers to queries and to requests a host (or a broken one) may make:
// every index and id outside the plug-in's, null pointers, interfaces it
// has not, arrangements it cannot take, texts that do not end inside their
// field, and every text it writes terminated inside its field.
#include <cstring>
#include <memory>

#include "tests/validator/vst3/vst3_check.h"

namespace validator::vst3check {

using namespace ::vst3;
using vst3test::MemoryStream;

namespace {

// A String128 written by the plug-in ends inside its field.
bool terminated(const char16* text) {
    // The search stops at 128 units, the length of a String128, so a zero just behind the field
    // does not count and nothing past the field is read.
    for (int i = 0; i < 128; ++i)
        if (text[i] == 0) return true;
    return false;
}

// Asks the factory for classes it does not have, by index and by id. The factory is borrowed from
// the module, so no reference is given back here.
void factoryAnswers(Vst3Context& context, Result& result) {
    IPluginFactory* f = context.module->factory();
    PClassInfo info{};
    result.expect(f->getClassInfo(-1, &info) != kResultOk, "getClassInfo(-1) answered ok");
    result.expect(f->getClassInfo(f->countClasses(), &info) != kResultOk, "getClassInfo past the last answered ok");
    // The pointer starts as a non-null dummy, so a createInstance that fails but leaves it alone
    // is told apart from one that clears it.
    void* obj = reinterpret_cast<void*>(1);
    const Uid none = Uid::fromWords(0xDEADBEEF, 1, 2, 3);
    result.expect(f->createInstance(none.tuid(), kIComponentIid.tuid(), &obj) != kResultOk && obj == nullptr,
                  "createInstance made an unknown class, or left the pointer set");
    result.expect(f->createInstance(nullptr, kIComponentIid.tuid(), &obj) != kResultOk,
                  "createInstance took a null class id");
}

}  // namespace

// The wrong requests come first and the state loads late, all on one instance. makeInstance has
// already noted its own failure, so a null instance just ends the check. The pointers c and e are
// borrowed from `in`, which must outlive them.
void checkVst3Answers(Vst3Context& context, Result& result) {
    factoryAnswers(context, result);
    auto in = makeInstance(context, result);
    if (!in) return;
    IComponent* c = in->component;
    IEditController* e = in->controller;

    void* obj = reinterpret_cast<void*>(1);
    const Uid none = Uid::fromWords(0xDEADBEEF, 4, 5, 6);
    result.expect(c->queryInterface(none.tuid(), &obj) == kNoInterface && obj == nullptr,
                  "queryInterface of an unknown interface did not answer kNoInterface with a null pointer");

    BusInfo bus{};
    // The 7 and the 2 are neither a named bus type nor a named direction. For such a pair a count
    // of 0 is fine, but then index 0 is already past the end and getBusInfo must refuse it.
    for (int32_t type : {int32_t(kAudio), int32_t(kEvent), 7})
        for (int32_t dir : {int32_t(kInput), int32_t(kOutput), 2}) {
            const int32_t count = c->getBusCount(type, dir);
            result.expect(count >= 0, "a negative bus count");
            result.expect(c->getBusInfo(type, dir, count, bus) != kResultOk, "getBusInfo past the last bus answered ok");
            result.expect(c->getBusInfo(type, dir, -1, bus) != kResultOk, "getBusInfo(-1) answered ok");
        }
    // An arrangement is a bit mask with one bit per speaker: 0x3F has six bits set, the six
    // channels of 5.1.
    SpeakerArrangement mono = kSpeakerMono, stereo = kSpeakerStereo, wide = 0x3F;
    result.expect(in->processor->setBusArrangements(&mono, 1, &mono, 1) != kResultTrue, "took mono buses");
    result.expect(in->processor->setBusArrangements(&wide, 1, &wide, 1) != kResultTrue, "took 5.1 buses");
    // Starting from 0 makes an ok answer that writes nothing fail too. Reading the output back
    // shows that the two refusals above left no half-applied arrangement.
    SpeakerArrangement now = 0;
    result.expect(in->processor->getBusArrangement(kOutput, 0, now) == kResultOk && now == stereo,
                  "the output is not stereo after refused arrangements");
    result.expect(in->processor->canProcessSampleSize(kSample64) != kResultTrue, "claims 64-bit processing");

    const int32_t params = e->getParameterCount();
    ParameterInfo info{};
    // Indices run from 0 to params - 1, so params itself is the first one that must be refused.
    result.expect(e->getParameterInfo(params, info) != kResultOk, "getParameterInfo past the last answered ok");
    result.expect(e->getParameterInfo(-1, info) != kResultOk, "getParameterInfo(-1) answered ok");
    for (int32_t i = 0; i < params; ++i) {
        // Filling with 0xFF leaves no zero unit in the text fields, neither from the parameter
        // before nor from the initialisation. A terminator found afterwards was therefore written
        // by the plug-in.
        std::memset(&info, 0xFF, sizeof info);
        // Without an ok answer info still holds the fill bytes and info.id is no real id, so the
        // rest of this round is skipped.
        if (!result.expect(e->getParameterInfo(i, info) == kResultOk, "no info for parameter " + std::to_string(i)))
            continue;
        result.expect(terminated(info.title) && terminated(info.shortTitle) && terminated(info.units),
                      "parameter " + std::to_string(i) + "'s texts do not end inside their fields");
        String128 text;
        for (double v : {0.0, 0.5, 1.0}) {
            std::memset(text, 0xFF, sizeof text);
            // A refusal passes here; only a text the plug-in claims to have written is examined.
            if (e->getParamStringByValue(info.id, v, text) == kResultOk)
                result.expect(terminated(text), "the text of parameter " + std::to_string(info.id) +
                                                    " does not end inside its field");
        }
    }
    String128 text;
    // Both ids have to be ones the plug-in does not know. A new parameter numbered 999 would make
    // these expectations fail.
    for (ParamID id : {ParamID(999), kNoParamId}) {
        result.expect(e->getParamStringByValue(id, 0.5, text) != kResultOk,
                      "a text for the unknown parameter " + std::to_string(id));
        result.expect(e->setParamNormalized(id, 0.5) != kResultOk, "set the unknown parameter " + std::to_string(id));
    }
    // A text that does not end in its field: on the heap, its exact size,
    // so that an instrumented build sees a read past it.
    auto unterminated = std::make_unique<char16[]>(128);
    // Digits are used because they parse as a number: a reader that merely stopped at the end of
    // the field would answer with a value instead of refusing.
    for (int i = 0; i < 128; ++i) unterminated[i] = u'5';
    double value = -1.0;
    result.expect(e->getParamValueByString(0, unterminated.get(), value) != kResultOk,
                  "read a value from a text with no end");

    result.expect(c->setState(nullptr) != kResultOk, "setState took a null stream");
    result.expect(c->getState(nullptr) != kResultOk, "getState took a null stream");
    // The junk stream has bytes to read and the next one has none, so both a wrong content and a
    // missing one must be refused.
    MemoryStream junk(std::vector<uint8_t>(64, 0x5A));
    result.expect(c->setState(&junk) != kResultOk, "setState took 64 bytes of junk");
    MemoryStream empty;
    result.expect(c->setState(&empty) != kResultOk, "setState took an empty stream");

    // units is null when the plug-in offers no unit interface. These queries are then left out and
    // the line of figures says so.
    if (IUnitInfo* u = in->units) {
        UnitInfo unit{};
        ProgramListInfo list{};
        result.expect(u->getUnitInfo(u->getUnitCount(), unit) != kResultOk, "getUnitInfo past the last answered ok");
        result.expect(u->getProgramListInfo(u->getProgramListCount(), list) != kResultOk,
                      "getProgramListInfo past the last answered ok");
        result.expect(u->getProgramName(12345, 0, text) != kResultOk, "a program name from an unknown list");
    }
    char figures[120];
    std::snprintf(figures, sizeof figures, "%d parameters, %s", params,
                  in->units ? "with unit info" : "no unit info");
    result.figures(figures);
}

}  // namespace validator::vst3check
