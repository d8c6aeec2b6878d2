// The bundle as the ecosystem's own tools read it: sord_validate against
// every schema of lv2-dev, serdi on each file alone, lv2ls and lv2info
// through lilv, and an installed copy found where hosts look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/factory_bank.h"
#include "core/note_values.h"
#include "core/parameters.h"
#include "core/rate.h"
#include "core/sync_parameters.h"
#include "lv2/Lv2Ports.h"
#include "lv2/Lv2Uris.h"
#include "tests/lv2/Command.h"
#include "tests/lv2/Triples.h"
#include "tests/render/AudioFixtures.h"

namespace fs = std::filesystem;

namespace {

const std::string kBundle = PULSEWANE_LV2_BUNDLE;

// Sorted because a directory iterator gives no set order, and callers compare the list as a whole.
// The names are bare, so bundles in two different folders can be compared. A folder that does not
// exist throws.
std::vector<std::string> bundleTtlFiles(const std::string& bundle = kBundle) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(bundle))
        if (entry.path().extension() == ".ttl") files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// Fails the test when the program could not be started at all.
CommandResult run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    CommandResult result = runCommand(args, env);
    // EXPECT, since a fatal ASSERT can't be used in a function that returns a value: the test
    // fails but goes on with whatever result came back.
    EXPECT_TRUE(result.started) << args[0] << " is not installed (build.sh PACKAGES)";
    return result;
}

// lilv reports every folder of LV2_PATH that is no bundle; only what it says
// about ours is a fault.
std::string ourComplaints(const std::string& err, const std::string& bundle = kBundle) {
    // The last part of the path picks out our lines. A bundle path ending in a slash would give an
    // empty name, which every line contains.
    const std::string name = fs::path(bundle).filename().string();
    std::string ours;
    for (const std::string& line : linesOf(err))
        if (line.find(name) != std::string::npos) ours += line + "\n";
    return ours;
}

TEST(BundleTtl, SordValidateFindsNoErrorsAgainstEveryLv2Schema) {
    // The exact list, in byte order: '.' sorts before '_', so pulsewane.ttl precedes
    // pulsewane_ui.ttl. A Turtle file added to the bundle has to be added here, and to the Files
    // list below to be read alone as well.
    ASSERT_EQ(bundleTtlFiles(), (std::vector<std::string>{"manifest.ttl", "presets.ttl",
                                                          "pulsewane.ttl", "pulsewane_ui.ttl"}));
    CommandResult schemas = run({"dpkg", "-L", "lv2-dev"});
    std::vector<std::string> args = {"sord_validate"};
    // dpkg lists the paths of the package; the ones ending in .ttl are taken as schemas. The
    // length test comes first because size() - 4 would wrap around on a shorter line.
    for (const std::string& line : linesOf(schemas.out))
        if (line.size() > 4 && line.compare(line.size() - 4, 4, ".ttl") == 0) args.push_back(line);
    // args already holds the program name, so more than 50 entries means at least 50 schemas.
    // Without this check, a missing package would leave the bundle validated against nothing but
    // itself.
    ASSERT_GT(args.size(), 50u) << "lv2-dev lists few schemas:\n" << schemas.out;
    for (const std::string& file : bundleTtlFiles()) args.push_back(kBundle + "/" + file);

    CommandResult result = run(args);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // The word before the number matters: "Found 10 errors" does not contain "Found 0 errors".
    EXPECT_NE(result.out.find("Found 0 errors"), std::string::npos) << result.out << result.err;
}

// sord_validate reads all files as one graph, so a prefix declared in one
// file passes in another; lilv reads each file alone and rejects that.
class BundleTtlFile : public ::testing::TestWithParam<const char*> {};

TEST_P(BundleTtlFile, SerdiReadsItAlone) {
    CommandResult result = run({"serdi", "-o", "ntriples", kBundle + "/" + GetParam()});
    EXPECT_EQ(result.exitCode, 0);
    // Anything on stderr fails, a warning too, and a file that parses but states no triples fails
    // on the empty output.
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(result.out.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BundleTtlFile,
                         ::testing::Values("manifest.ttl", "pulsewane.ttl", "pulsewane_ui.ttl",
                                           "presets.ttl"));

TEST(Lilv, Lv2lsFindsThePluginInTheBuildFolder) {
    CommandResult result = run({"lv2ls"}, {"LV2_PATH=" BUILD_DIR});
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> lines = linesOf(result.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), PULSEWANE_LV2_URI), lines.end()) << result.out;
    EXPECT_EQ(ourComplaints(result.err), "");
}

// What lv2info prints, by section: each port's fields, the preset names and
// the UIs' lines.
struct Lv2Info {
    std::map<int, std::map<std::string, std::string>> ports;
    std::set<std::string> presets;
    std::vector<std::string> uiLines;
    std::map<std::string, std::string> fields;  // the plug-in's own
};

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Walks the lines with the section last entered as its state. A "Port N:" heading switches to that
// port, and from then on no other kind of section is entered, so a port's "Name" can't land among
// the plug-in's fields. Lines in a port without a colon, such as the scale point 0 = "other", are
// dropped; tests that need those search the raw output.
Lv2Info parseLv2Info(const std::string& out) {
    Lv2Info info;
    enum { top, ui, presets, port } section = top;
    int portIndex = -1;
    for (const std::string& line : linesOf(out)) {
        std::string text = trimmed(line);
        int index = -1;
        if (std::sscanf(text.c_str(), "Port %d:", &index) == 1) {
            section = port;
            portIndex = index;
            continue;
        }
        size_t colon = text.find(':');
        std::string key = colon == std::string::npos ? "" : text.substr(0, colon);
        std::string value = colon == std::string::npos ? "" : trimmed(text.substr(colon + 1));
        if (section != port && key == "UIs") {
            section = ui;
        } else if (section != port && key == "Presets") {
            section = presets;
        } else if (section == presets && !text.empty() && key.empty()) {
            info.presets.insert(text);
        } else if (section == ui && !text.empty() && line[0] == '\t' && line[1] == '\t') {
            // UI lines are told by their two leading tabs, since they have colons of their own,
            // and are kept whole. Taking them before the field branch keeps a UI's "Binary" from
            // being read as a field of the plug-in.
            info.uiLines.push_back(text);
        } else if (section == port && !key.empty()) {
            info.ports[portIndex].emplace(key, value);
        } else if (!key.empty() && section != port) {
            section = top;
            info.fields.emplace(key, value);
        }
    }
    return info;
}

std::string printedFloat(float value) {
    char text[32];
    // Six decimals, so 0.5 gives "0.500000", the form lv2info prints. The range checks compare
    // these texts, and a difference past the sixth decimal does not show.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

TEST(Lilv, Lv2infoListsThePortsThePresetsAndTheUi) {
    CommandResult result = run({"lv2info", PULSEWANE_LV2_URI}, {"LV2_PATH=" BUILD_DIR});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ourComplaints(result.err), "");
    Lv2Info info = parseLv2Info(result.out);

    EXPECT_EQ(info.fields["Name"], "Pulsewane");
    EXPECT_EQ(info.fields["Author"], "Brennick Music");
    EXPECT_EQ(info.fields["Binary"], "file://" + kBundle + "/" PULSEWANE_LV2_DSP_BINARY);
    // Two, one a line: urid:map (for the transport port) comes first.
    EXPECT_EQ(info.fields["Optional Features"], "http://lv2plug.in/ns/ext/urid#map");
    // The second feature's line has no label, so the parser splits it after "http" and files it
    // under that key. It is therefore looked for in the raw text, with the padding as lv2info
    // prints it.
    EXPECT_NE(result.out.find("Optional Features: http://lv2plug.in/ns/ext/urid#map\n\t   "
                              "                http://lv2plug.in/ns/lv2core#hardRTCapable\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(info.fields.count("Required Features"), 0u);

    // Counted before the lookups below, because operator[] would add a missing port and so hide
    // the gap from the count.
    ASSERT_EQ(info.ports.size(), static_cast<size_t>(kNumPorts));
    for (const AudioPortInfo& audio : kAudioPorts) {
        EXPECT_EQ(info.ports[audio.index]["Symbol"], audio.symbol);
        EXPECT_EQ(info.ports[audio.index]["Name"], audio.name);
    }
    for (int32_t k = 0; k < kNumKnobParams; ++k) {
        const ParameterInfo& p = *parameterInfo(k);
        auto& port = info.ports[static_cast<int>(knobPort(k))];
        EXPECT_EQ(port["Symbol"], p.symbol);
        EXPECT_EQ(port["Name"], p.name);
        EXPECT_EQ(port["Minimum"], printedFloat(p.minimum)) << p.symbol;
        EXPECT_EQ(port["Maximum"], printedFloat(p.maximum)) << p.symbol;
        // The expected defaults are the first factory program's values, so a change to that
        // program needs the same change in the ports' Turtle.
        EXPECT_EQ(port["Default"], printedFloat(kFactoryPrograms[0].value(k))) << p.symbol;
    }
    auto& rate = info.ports[kPortRateCode];
    EXPECT_EQ(rate["Symbol"], "rate_code");
    EXPECT_EQ(rate["Name"], rateCodeInfo().name);
    for (int32_t k = 0; k < kNumSyncParams; ++k) {
        auto& port = info.ports[static_cast<int>(syncPort(k))];
        EXPECT_EQ(port["Symbol"], kSyncParameters[k].symbol);
        EXPECT_EQ(port["Name"], kSyncParameters[k].name);
        EXPECT_EQ(port["Minimum"], printedFloat(0.0f));
        EXPECT_EQ(port["Maximum"], printedFloat(float(kNumNoteValues - 1)));
        EXPECT_EQ(port["Default"], printedFloat(float(kNoteValueFree)));
    }
    EXPECT_EQ(info.ports[kPortTime]["Symbol"], "transport");

    std::set<std::string> programs;
    for (const FactoryProgram& program : kFactoryPrograms) programs.insert(program.name);
    // Compared as sets: the printed order doesn't matter, and two programs with the same name
    // would count as one.
    EXPECT_EQ(info.presets, programs);

    // The whole list in printed order, so a second UI or an extra line fails. Trimming touches
    // just the ends, hence the two spaces left after "Class:".
    EXPECT_EQ(info.uiLines,
              (std::vector<std::string>{
                  PULSEWANE_LV2_UI_URI, "Class:  http://lv2plug.in/ns/extensions/ui#X11UI",
                  "Binary: file://" + kBundle + "/" PULSEWANE_LV2_UI_BINARY,
                  "Bundle: file://" + kBundle + "/"}));
}

// The rate code port as lilv reads it: an output, integer enumeration with
// the five codes it reports.
TEST(Lilv, TheRateCodePortIsAnIntegerEnumerationOfItsCodes) {
    CommandResult result = run({"lv2info", PULSEWANE_LV2_URI}, {"LV2_PATH=" BUILD_DIR});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string out = result.out;
    size_t at = out.find("Port 9:");
    ASSERT_NE(at, std::string::npos);
    std::string port = out.substr(at);
    for (const char* expected :
         {"lv2core#OutputPort", "lv2core#integer", "lv2core#enumeration", "port-props#notAutomatic",
          "0 = \"other\"", "7 = \"44.1 kHz\"", "8 = \"48 kHz\"", "9 = \"88.2 kHz\"",
          "10 = \"96 kHz\""})
        EXPECT_NE(port.find(expected), std::string::npos) << expected << " in\n" << port;
}

// The sync ports as lilv reads them: integer enumerations with a scale point
// per note value, so that generic UIs show a list; the transport port an
// optional atom sequence of time:Position and nothing else (no MIDI, which
// would make Ardour treat it as a MIDI input).
TEST(Lilv, TheSyncPortsListTheNoteValuesAndTheTransportPortTakesPositions) {
    CommandResult result = run({"lv2info", PULSEWANE_LV2_URI}, {"LV2_PATH=" BUILD_DIR});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& out = result.out;
    for (int32_t k = 0; k < kNumSyncParams; ++k) {
        // The colon keeps "Port 1:" from matching the heading of port 10.
        const std::string heading = "Port " + std::to_string(syncPort(k)) + ":";
        const size_t at = out.find(heading);
        ASSERT_NE(at, std::string::npos) << heading;
        // Cut at the next port's heading, so a sync port can't pass on the lines of the one after
        // it. With no later port, find gives npos, and substr stops the oversized length at the
        // end of the text.
        const std::string port = out.substr(at, out.find("\tPort ", at + 1) - at);
        for (const char* expected : {"lv2core#InputPort", "lv2core#ControlPort", "lv2core#integer",
                                     "lv2core#enumeration"})
            EXPECT_NE(port.find(expected), std::string::npos) << expected << " in\n" << port;
        for (int32_t n = 0; n < kNumNoteValues; ++n) {
            const std::string point =
                std::to_string(n) + " = \"" + noteValueText(n) + "\"";
            EXPECT_NE(port.find(point), std::string::npos) << point << " in\n" << port;
        }
    }
    const size_t at = out.find("Port " + std::to_string(kPortTime) + ":");
    ASSERT_NE(at, std::string::npos);
    const std::string port = out.substr(at);
    for (const char* expected : {"atom#AtomPort", "lv2core#InputPort", "lv2core#connectionOptional"})
        EXPECT_NE(port.find(expected), std::string::npos) << expected << " in\n" << port;

    CommandResult parsed = run({"sordi", "-o", "ntriples", PULSEWANE_LV2_BUNDLE "/pulsewane.ttl"});
    // Predicate and object alone, one space apart as N-Triples writes them; the subject is left
    // out, so its label doesn't matter.
    for (const char* triple :
         {"<http://lv2plug.in/ns/ext/atom#bufferType> <http://lv2plug.in/ns/ext/atom#Sequence>",
          "<http://lv2plug.in/ns/ext/atom#supports> <http://lv2plug.in/ns/ext/time#Position>"})
        EXPECT_NE(parsed.out.find(triple), std::string::npos) << triple;
    // Holds for the whole file, not just the transport port. Empty output would pass here, but
    // then the two triples above would be missing.
    EXPECT_EQ(parsed.out.find("midi#MidiEvent"), std::string::npos);
}

// `cmake --install` puts both bundles under the prefix's .lv2 and .vst, where
// hosts look for a user's plug-ins, and lilv finds the installed one.
// The tempo the synced oscillators follow, as lilv reads it: an output
// after every earlier port, in BPM, that the UI asks to be told of (an
// out-of-process UI hears of an output only through ui:portNotification).
TEST(Lilv, TheHostTempoPortIsAnOutputTheUiIsToldOf) {
    CommandResult result = run({"lv2info", PULSEWANE_LV2_URI}, {"LV2_PATH=" BUILD_DIR});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const size_t at = result.out.find("Port " + std::to_string(kPortHostTempo) + ":");
    ASSERT_NE(at, std::string::npos) << result.out;
    const std::string port = result.out.substr(at);
    for (const char* expected : {"lv2core#ControlPort", "lv2core#OutputPort", "Symbol:      host_tempo",
                                 "Default:     120.000000", "Maximum:     999.000000"})
        EXPECT_NE(port.find(expected), std::string::npos) << expected << " in\n" << port;

    CommandResult ui = run({"sordi", "-o", "ntriples", PULSEWANE_LV2_BUNDLE "/pulsewane_ui.ttl"});
    ASSERT_EQ(ui.exitCode, 0) << ui.err;
    for (const char* symbol : {"\"rate_code\"", "\"host_tempo\""})
        EXPECT_NE(ui.out.find("<http://lv2plug.in/ns/lv2core#symbol> " + std::string(symbol)),
                  std::string::npos)
            << symbol << " is not notified in\n" << ui.out;
    size_t notifications = 0;
    for (size_t p = ui.out.find("ui#portNotification"); p != std::string::npos;
         p = ui.out.find("ui#portNotification", p + 1))
        ++notifications;
    EXPECT_EQ(notifications, 2u);
}

// The first release had ports 0 to 9; the later ones came under the same
// URI, which LV2 allows only for a port marked connection optional, since a
// host that knows the older version may leave it unconnected. The older
// ports stay required: a host must connect them.
TEST(Lilv, OnlyThePortsAddedAfterTheFirstReleaseAreConnectionOptional) {
    constexpr uint32_t kFirstReleasePorts = 10;
    const std::string optional = "http://lv2plug.in/ns/lv2core#connectionOptional";
    CommandResult result = run({"lv2info", PULSEWANE_LV2_URI}, {"LV2_PATH=" BUILD_DIR});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& out = result.out;
    for (uint32_t index = 0; index < kNumPorts; ++index) {
        const size_t at = out.find("\tPort " + std::to_string(index) + ":\n");
        ASSERT_NE(at, std::string::npos) << "port " << index << " in\n" << out;
        const std::string port = out.substr(at, out.find("\tPort ", at + 1) - at);
        EXPECT_EQ(port.find(optional) != std::string::npos, index >= kFirstReleasePorts)
            << "lilv on port " << index << ":\n" << port;
    }

    CommandResult parsed = run({"sordi", "-o", "ntriples", PULSEWANE_LV2_BUNDLE "/pulsewane.ttl"});
    ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
    const std::vector<Triple> triples = readNTriples(parsed.out);
    const std::string lv2 = "http://lv2plug.in/ns/lv2core#";
    const auto ports = objectsOf(triples, "<" PULSEWANE_LV2_URI ">", "<" + lv2 + "port>");
    ASSERT_EQ(ports.size(), static_cast<size_t>(kNumPorts));
    std::set<uint32_t> marked;
    for (const std::string& port : ports) {
        const auto index = objectsOf(triples, port, "<" + lv2 + "index>");
        ASSERT_EQ(index.size(), 1u) << port;
        const auto properties = objectsOf(triples, port, "<" + lv2 + "portProperty>");
        if (std::count(properties.begin(), properties.end(), "<" + optional + ">"))
            marked.insert(static_cast<uint32_t>(std::stoul(literalText(index[0]))));
    }
    std::set<uint32_t> added;
    for (uint32_t index = kFirstReleasePorts; index < kNumPorts; ++index) added.insert(index);
    EXPECT_EQ(marked, added);
}

// `cmake --install` puts both bundles under the prefix's .lv2 and .vst, where
// hosts look for a user's plug-ins, and lilv finds the installed one.
TEST(Install, BothBundlesLandWhereHostsLook) {
    TempDir home;
    CommandResult result = run({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", home.path()});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string lv2 = home.path() + "/.lv2/Pulsewane.lv2";
    // Compares names, not contents: the installed bundle must have the same Turtle files as the
    // built one.
    EXPECT_EQ(bundleTtlFiles(lv2), bundleTtlFiles());
    EXPECT_TRUE(fs::exists(lv2 + "/" PULSEWANE_LV2_DSP_BINARY));
    EXPECT_TRUE(fs::exists(home.path() + "/.vst/Pulsewane.vst/Contents/x86_64-linux/Pulsewane.so"));
    EXPECT_TRUE(fs::exists(home.path() + "/.vst/Pulsewane.vst/Contents/Resources/tremolobk.png"));

    // LV2_PATH names just the installed folder, so the copy in the build folder can't be what lilv
    // finds; the Binary path below confirms it.
    CommandResult found =
        run({"lv2info", PULSEWANE_LV2_URI}, {"LV2_PATH=" + home.path() + "/.lv2"});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_NE(found.out.find("Binary:            file://" + lv2 + "/"), std::string::npos)
        << found.out;
}

}  // namespace
