// Ardour 7's own VST 3 scanner indexes the VST 3 edition: its cache entry,
// which is all a headless Ardour reads, names the class under its fixed id
// with its vendor, subcategories, version and one stereo bus each way. The
// scanner's verbose account is printed for the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "tests/ardour/ArdourHome.h"
#include "tests/ardour/Edition.h"

namespace {

#ifdef PULSEWANE_HAS_VST3
TEST(ArdourVst3Scanner, IndexesTheBundleWithItsClassAndBuses) {
    ArdourHome home;
    ArdourHome::Scan scan = home.scanVst3(vst3Edition().scanModule);
    std::cout << "Ardour's VST 3 scanner said:\n" << scan.log << "\n";
    const std::string& e = scan.entry;
    for (const std::string& field :
         {"uid=\"" + vst3Edition().pluginId + "\"", std::string("name=\"Pulsewane\""),
          std::string("vendor=\"Brennick Music\""), std::string("category=\"Fx|Modulation\""),
          std::string("version=\"" PULSEWANE_VERSION_TEXT "\""), std::string("sdk-version=\"VST 3.7.7\""),
          std::string("n_inputs=\"2\""), std::string("n_outputs=\"2\""),
          std::string("n_aux_inputs=\"0\""), std::string("n_midi_inputs=\"0\""),
          std::string("n_midi_outputs=\"0\"")})
        EXPECT_NE(e.find(field), std::string::npos) << field << " in\n" << e;
    EXPECT_NE(scan.log.find("Found Plugin: Pulsewane"), std::string::npos) << scan.log;
}
#endif

// A path that is no bundle of ours is not indexed, and says so: the check
// above cannot pass for a scanner that indexes anything.
TEST(ArdourVst3Scanner, AFolderWithoutAModuleIsNotIndexed) {
    ArdourHome home;
    std::filesystem::create_directories(home.file("Empty.vst3/Contents/x86_64-linux"));
    EXPECT_THROW(home.scanVst3(home.file("Empty.vst3")), std::runtime_error);
}

}  // namespace
