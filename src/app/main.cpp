// coursebook: the app's command line.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "app/AuthorCommands.h"
#include "app/AutomationRunner.h"
#include "app/CommandLine.h"
#include "app/ContentLookup.h"
#include "app/ElementDump.h"
#include "app/LessonWatcher.h"
#include "app/Monkey.h"
#include "app/PresenterKeys.h"
#include "app/ProcessMemory.h"
#include "app/Script.h"
#include "platform/EngineSetup.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "scenes/SceneRegistry.h"

namespace {

// For mistakes in how the program was called; it has its own exit code, while failures of the work
// itself return 1.
int usageError(const std::string& message) {
    std::cerr << "coursebook: " << message << "\nRun coursebook --help for the options.\n";
    return cb::kUsageExitCode;
}

std::string sceneList() {
    std::string out;
    for (auto& n : cb::SceneManager::sceneNames()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Goes from options to script, content pack, engine and scene, then runs one of four loops:
// script, monkey, a short headless run, or frames until the engine stops. Problems found before
// the engine exists return at once; later ones are kept in rc, so that the dump and screenshot are
// still attempted.
int run(int argc, char** argv) {
    namespace fs = std::filesystem;
    // Comes first because the allocator limit must be in place before threads start.
    cb::useOneAllocatorHeap();
    // Author commands have their own arguments, so they branch off before the ordinary options are
    // parsed, and need no scenes or engine from here.
    if (argc > 1 && cb::isAuthorCommand(argv[1]))
        return cb::runAuthorCommand(std::vector<std::string>(argv + 1, argv + argc), cb::executablePath(argv[0]),
                                    std::cout, std::cerr);
    auto parsed = cb::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok) return usageError(parsed.error);
    // A copy, because the script, the monkey and the pack search change options below.
    cb::CommandLineOptions o = parsed.options;
    if (o.help) {
        std::cout << cb::commandLineUsage();
        return 0;
    }

    // Must precede parseScript, which rejects a scene command naming an unregistered scene, and
    // the check of the start scene further down.
    cb::registerAppScenes();

    // The whole script is read and checked before the app starts.
    std::optional<cb::Script> script;
    // The optional stays empty without a script file. A file holding nothing but comments still
    // gives a script, with no commands, and so takes the script branch later.
    if (!o.scriptFile.empty()) {
        std::ifstream in(o.scriptFile, std::ios::binary);
        if (!in) return usageError("cannot read the script " + o.scriptFile);
        std::stringstream text;
        text << in.rdbuf();
        auto checked = cb::parseScript(text.str());
        // A bad script is reported with its line and returns 1, without the usage hint.
        if (!checked.ok()) {
            std::cerr << checked.error->text() << '\n';
            return 1;
        }
        script = std::move(checked.script);
        // Scripts drive the simulated devices of the headless engine.
        o.headless = true;
    }

    if (o.monkeyActions) {
        // A seed given by the user is kept, so an earlier run can be repeated.
        o.headless = true;
        // A run that fails must be repeatable: the seed is always known, and printed.
        if (!o.seed) o.seed = std::random_device{}();
    }

    std::error_code ec;
    std::shared_ptr<cb::ResourceProvider> pack;
    std::string packOrigin = "--content";
    std::vector<std::string> passedOver;
    if (o.contentDir.empty()) {
        // The search returns the pack already opened, together with its path and origin, which are
        // logged once the engine exists.
        auto choice = cb::findContentPack(cb::ContentEnvironment::fromProcess(argv[0]), &passedOver);
        if (!choice)
            return usageError("no content pack with a catalogue (xml/UnitsData) was found in the places --help lists; "
                              "give one with --content DIR");
        o.contentDir = choice->where.path;
        packOrigin = choice->where.origin;
        // A path given by the user is not replaced by a search: if it is missing or cannot be
        // opened, the run ends with a message.
        pack = std::move(choice->pack);
    } else if (!fs::is_directory(o.contentDir, ec) && !fs::is_regular_file(o.contentDir, ec)) {
        return usageError("the content folder " + o.contentDir + " does not exist");
    } else {
        std::string why;
        pack = cb::openPack(o.contentDir, &why);
        if (!pack) {
            std::cerr << "coursebook: " << why << '\n';
            return 1;
        }
    }

    // Checked before the engine is created, so a mistyped scene name costs no window and gets the
    // list of known names.
    if (!cb::SceneManager::exists(o.scene)) {
        std::string known = sceneList();
        return usageError("unknown scene '" + o.scene + "' (" +
                          (known.empty() ? std::string("no scenes are registered yet") : "scenes: " + known) + ")");
    }

    std::unique_ptr<cb::Engine> engine;
    try {
        // The opened pack goes in beside its path.
        engine = cb::createEngine({.contentDir = o.contentDir,
                                   .pack = pack,
                                   .headless = o.headless,
                                   .fps = o.fps,
                                   .width = o.width,
                                   .height = o.height,
                                   .platform = o.platform,
                                   // A million random actions write millions of lines.
                                   .echoLog = o.monkeyActions == 0,
                                   .seed = o.seed});
    } catch (const cb::EngineSetupError& ex) {
        std::cerr << "coursebook: " << ex.what() << '\n';
        return 1;
    }
    // Systems are added before the first scene loads, so they are in place from its first frame.
    engine->addSystem(std::make_shared<cb::PresenterKeys>());
    if (o.watch) engine->addSystem(std::make_shared<cb::LessonWatcher>(o.contentDir));
    // Places that simply do not exist are left out of the log; what remains are the candidates
    // passed over for another reason.
    for (auto& line : passedOver)
        if (line.find(": not there") == std::string::npos) cb::Log::debug("Content pack passed over: " + line);
    cb::Log::debug("Content pack: " + o.contentDir + " (" + packOrigin + ")");
    engine->loadScene(o.scene);

    // The first failure decides the exit code: later steps set rc only while it is still 0.
    int rc = 0;
    // The script's verdict is the last line on standard error, after every debug line.
    std::string verdict;
    if (script) {
        cb::AutomationRunner runner(*engine);
        if (auto problem = runner.run(*script)) {
            verdict = problem->text();
            rc = 1;
        }
    } else if (o.monkeyActions) {
        // Keeps debug lines off standard error so the progress figures stay readable; a failure
        // prints the last of them from Log::lines().
        cb::Log::setStderr(false);
        cb::Monkey monkey(*engine, *o.seed);
        std::string scenes;
        for (auto& n : cb::Monkey::sceneChoices()) scenes += (scenes.empty() ? "" : ", ") + n;
        std::cerr << "monkey: " << o.monkeyActions << " actions, seed " << *o.seed << ", scenes " << scenes << std::endl;
        auto report = [&](uint64_t done) {
            // Measured in the same state every time, the first scene after a second of frames,
            // so that the figures compare; the monkey goes on from there.
            engine->loadScene(o.scene);
            // As many frames as one second holds, 60 at 60 fps, or fewer if the engine stops.
            for (int i = 0; i < o.fps && engine->frame(); ++i) {
            }
            std::cerr << "monkey: " << done << " actions, " << monkey.framesRun() << " frames, resident memory "
                      << cb::residentKilobytes() << " kB, heap in use " << cb::heapInUseKilobytes() << " kB (in "
                      << o.scene << ")" << std::endl;
        };
        if (auto problem = monkey.run(o.monkeyActions, 100000, report)) {
            // The debug lines that led there, then the verdict.
            auto lines = cb::Log::lines();
            // Prints at most the last 30 lines: with 100 it starts at index 70. The comparison
            // comes first because the sizes are unsigned, and 10 - 30 would wrap to a huge index.
            for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i)
                std::cerr << lines[i] << '\n';
            // The failing action is numbered one past those done: after 41 it is action 42. The
            // total and the seed are printed because both are needed to repeat the run.
            verdict = "monkey: action " + std::to_string(monkey.actionsDone() + 1) + " (" + monkey.lastAction() +
                      "): " + *problem + " (repeat with --monkey " + std::to_string(o.monkeyActions) + " --seed " +
                      std::to_string(*o.seed) + ")";
            rc = 1;
        } else {
            std::string seen;
            for (auto& n : monkey.scenesVisited()) seen += (seen.empty() ? "" : ", ") + n;
            std::cerr << "monkey: " << monkey.actionsDone() << " actions in " << monkey.framesRun()
                      << " frames, no failure; resident memory " << cb::residentKilobytes() << " kB; scenes visited: "
                      << seen << std::endl;
        }
    } else if (o.headless && (!o.screenshotFile.empty() || !o.dumpFile.empty())) {
        // Nothing would end a headless run: one second of frames, then the files.
        for (int i = 0; i < o.fps && engine->frame(); ++i) {
        }
    } else {
        // Runs until the engine reports its end. A headless run without a script, monkey or output
        // file also comes here.
        while (engine->frame()) {
        }
    }

    // Written after the loops and before the engine goes, so the files show the final scene, even
    // when a script or monkey run failed.
    if (!o.dumpFile.empty()) {
        std::string why;
        if (!cb::writeSceneDump(engine->scene(), o.dumpFile, &why)) {
            std::cerr << "coursebook: " << why << '\n';
            rc = rc ? rc : 1;
        }
    }
    // Attempted even if the dump failed, so one bad path does not cost the other file.
    if (!o.screenshotFile.empty() && !engine->backend().screenshot(engine->scene(), o.screenshotFile)) {
        std::cerr << "coursebook: cannot write the screenshot " << o.screenshotFile << '\n';
        rc = rc ? rc : 1;
    }
    // Tearing the scene down may still log.
    engine.reset();
    // Printed after the engine is destroyed, which keeps it below whatever the teardown logs.
    if (!verdict.empty()) std::cerr << verdict << '\n';
    return rc;
}

}  // namespace

// Exceptions that escape run(), such as one thrown while a scene loads, end as a message and exit
// code 1 instead of terminating the process.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& ex) {
        std::cerr << "coursebook: " << ex.what() << '\n';
        return 1;
    }
}
