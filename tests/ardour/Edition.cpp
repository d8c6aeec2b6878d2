/*
 * Builds the records that tell the tests how Ardour finds each form of the plug-in, and maps
 * sample rates to the plug-in's own codes. Each accessor builds its record on the first call and
 * afterwards hands out the same object, so addresses stay good until the program ends and test
 * tables can hold plain pointers. The paths come from build macros, so a record is fixed at
 * compile time.
 */
#include "tests/ardour/Edition.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// The four characters packed into 32 bits, first one highest: 0x504C5357 is 1347179351.
const char* kVst2Id = "1347179351";     // 'PLSW'
const char* kWitnessId = "1347179346";  // 'PLSR'

}  // namespace

const Edition& vst2Edition() {
    static const Edition edition{
        "VST2", "LXVST", kVst2Id, "LXVST_PATH", PULSEWANE_VST2_BUNDLE, PULSEWANE_VST2_MODULE, 5, {}};
    return edition;
}

const Edition& recorderEdition() {
    // Carries the plain VST 2 edition's id, so only the search path decides which of the two
    // Ardour finds; the environment names the module to wrap.
    static const Edition edition{"Recorder",
                                 "LXVST",
                                 kVst2Id,
                                 "LXVST_PATH",
                                 fs::path(PULSEWANE_RECORDER_MODULE).parent_path().string(),
                                 PULSEWANE_RECORDER_MODULE,
                                 5,
                                 {{"PULSEWANE_RECORDER_TARGET", PULSEWANE_VST2_MODULE}}};
    return edition;
}

#ifdef PULSEWANE_HAS_VST3
const Edition& vst3Edition() {
    // The search path is the folder around the bundle, while the scanner gets the bundle itself.
    static const Edition edition{"VST3",
                                 "VST3",
                                 "5057563342726E6B54726D50616E3031",
                                 "VST3_PATH",
                                 fs::path(PULSEWANE_VST3_BUNDLE).parent_path().string(),
                                 PULSEWANE_VST3_BUNDLE,
                                 -1,
                                 {}};
    return edition;
}
#endif

const Edition& lv2Edition() {
    static const Edition edition{
        "LV2", "LV2", "urn:brennick-music:pulsewane", "LV2_PATH", PULSEWANE_LV2_PATH, "", -1, {}};
    return edition;
}

const Edition& witnessEdition() {
    static const Edition edition{"Witness",
                                 "LXVST",
                                 kWitnessId,
                                 "LXVST_PATH",
                                 fs::path(PULSEWANE_RECORDER_MODULE).parent_path().string(),
                                 PULSEWANE_RECORDER_MODULE,
                                 5,
                                 {{"PULSEWANE_RECORDER_TARGET", PULSEWANE_VST2_MODULE},
                                  {"PULSEWANE_RECORDER_ID", kWitnessId}}};
    return edition;
}

int rateCodeFor(int sampleRate) {
    switch (sampleRate) {
        case 44100: return 7;
        case 48000: return 8;
        case 88200: return 9;
        case 96000: return 10;
        // Throws for rates outside the table, so a test cannot run on with a wrong code.
        default: throw std::invalid_argument("no sample-rate code for " + std::to_string(sampleRate));
    }
}
