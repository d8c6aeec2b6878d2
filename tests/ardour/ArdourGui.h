// Ardour's GUI (Debian's Ardour 7.3, /usr/bin/ardour), unattended on a
// private X server, on a session made headless beforehand.
//
// No dialog comes between the start and the session: the configuration
// written here says the first run is done (the `.a7` marker), has Ardour
// start its engine by itself (`try-autostart-engine`) with the Dummy
// backend it otherwise hides (`hide-dummy-backend` 0) from a saved, active
// Audio/MIDI Setup state, and turns the memory-lock warning off; its own
// interface is drawn at a scale given (its font scale, which it also
// hands an LV2 editor as ui:scaleFactor); a session
// made by ardour7-lua records no earlier audio device to ask about. A
// plug-in's editor opens with the session when the session file lists its
// window as shown, which is how Ardour saves an editor left open
// (<Extra><UI><Window name="P-<route>-<processor>" visible="1"
// custom-ui="1"/>, read at start-up by its window manager).
//
// The program runs as its own process group under `timeout`, with its
// output in a log file; what is still running when the object goes is
// ended, the whole group.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/ardour/ArdourHome.h"
#include "tests/ardour/ArdourProcess.h"

class ArdourGui {
public:
    // Writes the configuration above into the home's config folder, for an
    // interface at `scale` (1 or 2).
    static void configure(const ArdourHome& home, int scale);
    // Lists the editor of the first processor of `processorType` ("lxvst",
    // "lv2") on the route named `route` as shown, in a saved session file.
    // Throws when the file has no such route or processor.
    static void openEditorOnLoad(const std::string& sessionFile, const std::string& route,
                                 const std::string& processorType);

    // Starts the GUI on `sessionFile` with exactly `environment` (DISPLAY
    // included), killed after `timeoutSeconds`.
    ArdourGui(const std::string& sessionFile, const Environment& environment, int timeoutSeconds,
              const std::string& logFile);
    ~ArdourGui();
    ArdourGui(const ArdourGui&) = delete;
    ArdourGui& operator=(const ArdourGui&) = delete;

    // False once the program has ended (its end is then in run()).
    bool running();
    // Waits up to `seconds` for the program to end by itself, then ends it.
    // Answers whether it ended by itself.
    bool waitForEnd(int seconds);
    // How it ended (exitCode -1 while running), and its log so far.
    const ArdourRun& run();

private:
    void reap(int status);

    pid_t pid = -1;
    std::string logFile;
    ArdourRun runValue;
};
