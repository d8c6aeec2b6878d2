/*
 * Turns an ArdourJob into a chain of program runs and edits of the saved session, and gathers what
 * each leaves in an ArdourResult. The plug-in's search paths and variables collect in one
 * environment, and its preset and values in one command line, before the session script runs. The
 * edits must come after that run, whose preparation empties the sessions folder, and before the
 * export, which reads the edited session. Inspection comes last, on the same folder. A step that
 * fails throws, so later ones can rely on the earlier files.
 */
#include "tests/ardour/ArdourRender.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "tests/ardour/SessionAudio.h"
#include "tests/ardour/SessionRouting.h"
#include "tests/ardour/SessionTimeline.h"

namespace fs = std::filesystem;

// The extern declaration in the header gives this external linkage; a constant pointer would
// otherwise be private to one source file.
const char* const kSessionName = "pulsewane";

namespace {

const char* kLuaTool = "/usr/bin/ardour7-lua";
const char* kExportTool = "/usr/bin/ardour7-export";
constexpr int kSessionSeconds = 120;
constexpr int kExportSeconds = 120;

std::string number(float value) {
    char text[32];
    // Nine significant digits are enough to read the same float back: 0.1f is written as
    // 0.100000001. The six decimals of std::to_string would turn a very small value into zero.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The lines of a log that start with `prefix`, the prefix taken off.
std::vector<std::string> linesStarting(const std::string& log, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 tests the start of the line only, so a prefix
        // further along does not count.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

void require(const ArdourRun& run, const std::string& what) {
    // The log goes into the message because its file disappears with the ArdourHome.
    if (!run.succeeded())
        throw std::runtime_error(what + " failed (" + run.describe() + "):\n" + run.log);
}

void requireTools() {
    for (const char* tool : {kLuaTool, kExportTool}) {
        if (access(tool, X_OK) != 0)
            throw std::runtime_error(std::string(tool) + " is missing (Debian package ardour)");
    }
}

// The witness's recording, and from it the lead-in: the recorded input must
// be silence up to it and the input, exactly, from it.
void readWitness(const std::string& folder, const Audio& input, ArdourResult& result) {
    std::vector<Recording> processing = processingInstances(folder);
    // With none there is nothing to measure, and with several it would be unclear which recording
    // shows the lead-in.
    if (processing.size() != 1)
        throw std::runtime_error(std::to_string(processing.size()) +
                                 " witness instances processed audio, not 1");
    result.witness = std::move(processing[0]);
    // The lead-in is worked out from the recording and then checked against the input, so a wrong
    // value throws instead of reaching the caller.
    result.leadIn = leadInOf(result.witness);
    ::testing::AssertionResult fed = fedLeadInThenInput(result.witness, input, result.leadIn);
    if (!fed) throw std::runtime_error(std::string("the witness: ") + fed.message());
}

}  // namespace

std::string sessionFolder(const ArdourHome& home) {
    return home.file("sessions") + "/" + kSessionName;
}

ArdourResult renderInArdour(const ArdourHome& home, const ArdourJob& job) {
    // Checked first, so a missing package is reported before a scan or a session is started.
    requireTools();
    if (job.input.channels.size() != 2) throw std::invalid_argument("the input must be stereo");
    ArdourResult result;

    Environment extra;
    // Each edition's environment and search path; two editions on the same
    // path variable share it.
    auto use = [&home, &extra](const Edition& edition) {
        // These go in before the scan below, which runs the scanner with the environment gathered
        // so far.
        for (const auto& [name, value] : edition.environment) extra[name] = value;
        std::string& path = extra[edition.searchVariable];
        // The first edition sets the variable and a second on the same one is appended after a
        // colon: "a", then "a:b".
        path += (path.empty() ? "" : ":") + edition.searchPath;
        // An empty scanModule means there is nothing to index. Whatever has one and is not "VST3"
        // goes to the VST 2 scanner, so an edition of another kind must leave it empty.
        if (edition.scanModule.empty()) return;
        if (edition.pluginType == "VST3")
            home.scanVst3(edition.scanModule, extra);
        else
            home.scanVst2(edition.scanModule, extra);
    };
    // The four positional arguments come first; the plug-in and the witness follow as key=value
    // words.
    std::vector<std::string> command{kLuaTool, ARDOUR_SCRIPTS "/make_session.lua",
                                     home.file("sessions"), kSessionName,
                                     std::to_string(job.input.sampleRate),
                                     std::to_string(job.tracks)};
    if (job.edition) {
        const Edition& edition = *job.edition;
        use(edition);
        command.push_back("plugin=" + edition.pluginType + ":" + edition.pluginId);
        if (!job.preset.empty()) command.push_back("preset=" + job.preset);
        for (const ControlSetting& setting : job.settings) {
            command.push_back("param=" + std::to_string(setting.control) + ":" +
                              number(setting.value));
        }
        // A negative number means that the edition has no control for the rate.
        if (edition.rateCodeControl >= 0) {
            command.push_back("control=" + std::to_string(edition.rateCodeControl) + ":" +
                              std::to_string(rateCodeFor(job.input.sampleRate)));
        }
    }
    const std::string witnessFolder = home.file("witness");
    if (job.witness) {
        // Editions are compared by the module they scan, since the same wrapper cannot be both the
        // plug-in under test and the witness.
        if (job.edition && job.edition->scanModule == witnessEdition().scanModule)
            throw std::invalid_argument("the recording wrapper cannot be its own witness");
        use(witnessEdition());
        command.push_back("witness=" + witnessEdition().pluginType + ":" +
                          witnessEdition().pluginId);
    }
    // Taken only after both calls of use(), so that the session script sees the witness's search
    // path as well. What is in extra replaces the empty search paths that ArdourHome sets by
    // default.
    const Environment environment = home.environment(extra);

    // create_session wants a folder that does not exist yet.
    const std::string sessions = home.file("sessions");
    result.session = runArdour(command, environment, kSessionSeconds, home.file("session.log"),
                               [&sessions] {
                                   // An attempt that was cut short may have left half a session,
                                   // so each one starts from an empty parent folder.
                                   fs::remove_all(sessions);
                                   fs::create_directory(sessions);
                               });
    require(result.session, "making the session");
    result.report = linesStarting(result.session.log, "report: ");

    result.tracks = routeTracksToOwnMasterChannels(sessionFolder(home), kSessionName);
    putAudioIntoSession(sessionFolder(home), kSessionName, job.input);
    // A start of 0 leaves the range as the session was saved.
    if (job.rangeStart > 0)
        setSessionRangeStart(sessionFolder(home), kSessionName, job.rangeStart, job.input.sampleRate);
    if (job.tempoChangeBar > 0)
        addTempoChange(sessionFolder(home), kSessionName, job.tempoChangeBar, job.tempoChangeBpm);

    // A copy, so that the additions for the export do not reach the inspection runs further down.
    Environment exportEnvironment = environment;
    for (const auto& [name, value] : job.exportEnvironment) exportEnvironment[name] = value;
    // Set after the job's own variables, so the recordings land in the folder that is read below
    // even if the job names another.
    if (job.witness) exportEnvironment["PULSEWANE_RECORDER_DIR"] = witnessFolder;
    const std::string output = home.file("export.wav");
    result.exportRun = runArdour({kExportTool, "-b", "float", "-o", output, sessionFolder(home),
                                  kSessionName},
                                 exportEnvironment, kExportSeconds, home.file("export.log"),
                                 [&output, &job, &witnessFolder] {
                                     // A partial file from an aborted attempt could pass for the
                                     // finished export, and its recordings would add to the
                                     // instances that readWitness() counts. The job's own hook
                                     // runs last, when both are cleared.
                                     fs::remove(output);
                                     fs::remove_all(witnessFolder);
                                     fs::create_directory(witnessFolder);
                                     if (job.beforeExport) job.beforeExport();
                                 });
    require(result.exportRun, "the export");
    // An exit status of 0 alone does not prove that a file was written.
    if (!fs::exists(output))
        throw std::runtime_error("the export wrote no file:\n" + result.exportRun.log);
    result.exported = readAudio(output);
    if (job.witness) readWitness(witnessFolder, job.input, result);

    if (job.inspect) {
        // No preparation is passed here: a repeated attempt has to find the exported session still
        // in place.
        result.inspection = runArdour({kLuaTool, ARDOUR_SCRIPTS "/inspect_session.lua",
                                       sessionFolder(home), kSessionName},
                                      environment, kSessionSeconds, home.file("inspect.log"));
        require(result.inspection, "reloading the session");
        result.loaded = linesStarting(result.inspection.log, "loaded: ");
    }
    if (!job.inspectScript.empty()) {
        // The script is a file name inside the scripts folder. Its lines carry the same prefix as
        // those of the session script but are kept apart, in scriptReport.
        result.script = runArdour({kLuaTool, std::string(ARDOUR_SCRIPTS "/") + job.inspectScript,
                                   sessionFolder(home), kSessionName},
                                  environment, kSessionSeconds, home.file("script.log"));
        require(result.script, "the session script " + job.inspectScript);
        result.scriptReport = linesStarting(result.script.log, "report: ");
    }
    return result;
}
