/*
 * Renders the wanted lesson steps of a content pack to PNG files and builds one HTML page that
 * shows them with their texts, answers and lint findings. It starts a headless engine, loads the
 * lesson scenes by number, opens a lesson through the click handlers of the catalogue and then
 * moves the player from step to step by writing its position fields. After each set-up the engine
 * runs until fades are over, and only then is the screenshot taken. The page grows in one string
 * and is written at the very end, so an early return leaves the pictures made so far but no new
 * page.
 */
#include "app/PackRenderer.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>

#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "lesson/LessonText.h"
#include "platform/EngineSetup.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/text/StringUtil.h"
#include "platform/text/Unescape.h"
#include "platform/ui/Toggle.h"
#include "scenes/InterActiveScene.h"
#include "scenes/SceneRegistry.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// The longest fade of a step (the picture's) and a little more.
constexpr double kSettleSeconds = 4.2;
// Fades run in scaled time; a coarse clock gets there in fewer frames.
constexpr int kFps = 20;

// Escapes in a single pass over the input, so the ampersands it inserts are not escaped again. A
// line break becomes a tag: "a<b" and "c" on two lines give "a&lt;b<br>c".
std::string html(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "<br>"; break;
            default: out += c;
        }
    }
    return out;
}

// A text as the learner reads it: escapes turned into characters, where they can be.
std::string shownText(const std::string& raw) {
    try {
        return unescape(raw);
    } catch (const std::exception&) {
        // A text whose escapes cannot be read is shown as written, so one bad text does not stop
        // the page.
        return raw;
    }
}

// Pads to at least two digits so that file names sort in step order up to 99: 7 gives "07", 123
// stays "123".
std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

void settle(Engine& engine) {
    const double end = Time::time() + kSettleSeconds;
    // The small tolerance keeps rounding in the summed time from costing one more frame. The loop
    // also ends when frame() returns false.
    while (Time::time() < end - 1e-9 && engine.frame()) {
    }
}

std::string findingsList(const std::vector<const LintFinding*>& findings) {
    // No findings give no markup at all, so callers can append the result without a test.
    if (findings.empty()) return {};
    std::string out = "<ul class=\"findings\">";
    for (const LintFinding* f : findings)
        out += std::string("<li class=\"") + (f->level == LintFinding::Level::Error ? "error" : "warning") + "\">" +
               html(f->text()) + "</li>";
    return out + "</ul>";
}

// Clicks the matching step's pairs right, first row element k with second row element k,
// as the learner would (the state machine draws a line per right pair).
void matchEveryPair(LessonHanderl& player, int d, int s) {
    // The list has two halves of n ids: the first row's, then the second row's. A value names the
    // pair and its place gives the button, counted from 1. For ids 1, 0, 0, 1 and no shift, n is
    // 2; pair 0 is buttons 2 and 3, pair 1 is buttons 1 and 4.
    const auto ids = split(player.RandomIdsForConnectPartes_2D_List.at(size_t(d)).at(size_t(s)), "_SBR_");
    const int n = int(ids.size()) / 2;
    const int shift = player.Shift_IfConnectLesThanMax;
    for (int k = 0; k < n; ++k) {
        int first = 0, second = 0;
        for (int j = 0; j < n; ++j) {
            if (parseInt(ids[size_t(j)]) == k) first = j + 1;
            // A positive shift moves the second row's button numbers up: with n 2 and shift 3, its
            // first button is 6 instead of 3.
            if (parseInt(ids[size_t(n + j)]) == k) second = n + j + (shift > 0 ? shift : 0) + 1;
        }
        // Buttons count from 1, so 0 means the id was not found in that row. Such a pair is
        // skipped whole, because a lone click would be taken together with the next pair's.
        if (first == 0 || second == 0) continue;
        player.ClickOnConnectBoutton(first);
        player.ClickOnConnectBoutton(second);
    }
    // The picture shows the lines, not the feedback of the last click.
    if (Element* e = player.right_AnswersCaseImageObject.get()) e->SetActive(false);
    if (Element* e = player.wrog_AnswersCaseImageObject.get()) e->SetActive(false);
}

}  // namespace

RenderResult PackRenderer::run(const RenderOptions& o, const LintReport& lint,
                               const std::function<void(const std::string&)>& progress) {
    RenderResult result;
    // 0 in the options stands for any number: unit 2 with lesson 0 takes all lessons of unit 2,
    // unit 0 with lesson 3 takes lesson 3 of every unit.
    auto wanted = [&](int u, int l) { return (o.unit == 0 || o.unit == u) && (o.lesson == 0 || o.lesson == l); };
    // Comes from the lint report and serves progress messages only; the loops below follow what
    // the player really holds.
    int total = 0;
    for (const LintLesson& l : lint.lessons)
        if (wanted(l.unit, l.lesson)) total += l.steps;

    std::error_code ec;
    fs::create_directories(o.outDir, ec);
    if (ec) {
        result.error = "cannot make the folder " + o.outDir + ": " + ec.message();
        return result;
    }

    registerAppScenes();
    std::unique_ptr<Engine> engine;
    try {
        engine = createEngine({.contentDir = o.contentDir,
                               .pack = o.pack,
                               .headless = true,
                               .fps = kFps,
                               .width = o.width,
                               .height = o.height,
                               .echoLog = false,
                               .seed = 1u});
    } catch (const std::exception& e) {
        result.error = e.what();
        return result;
    }
    // The app's debug lines are not the command's output.
    Log::setStderr(false);
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>coursebook: every step</title>\n"
        "<style>body{font-family:sans-serif;margin:1em 2em;background:#f4f1e8}"
        "section{margin-bottom:2em}.sheet{display:flex;flex-wrap:wrap;gap:12px}"
        "figure{margin:0;width:300px;background:#fff;padding:6px;border:1px solid #ccc}"
        "figure img{width:100%;display:block;border:1px solid #ddd}figcaption{font-size:13px}"
        ".type{font-weight:bold}.answer{color:#264653}.error{color:#b00}.warning{color:#a60}"
        "ul.findings{padding-left:1.2em;margin:4px 0}</style></head><body>\n"
        "<h1>Every step of the pack</h1>\n";
    {
        // Findings with unit 0 belong to no lesson and are listed once, at the top of the page.
        std::vector<const LintFinding*> pack;
        for (const auto& f : lint.findings)
            if (f.unit == 0) pack.push_back(&f);
        page += "<p>" + html(lint.countsLine()) + "<br>" + html(lint.summary()) + "</p>" + findingsList(pack) + "\n";
    }

    int done = 0;
    // Each lesson scene's catalogue: xml for InterActive0, xml1 for InterActive1, ...
    for (int n = 0; !Resources::resolve(Resources::Kind::Text, interActiveXmlFolder(n) + "/UnitsData").empty(); ++n) {
        // Findings are matched by this folder name as well. The loop ends at the first number
        // without UnitsData, so a catalogue after a gap in the numbers is not reached.
        const std::string xml = interActiveXmlFolder(n);
        // The pictures of scene 0 go straight into DIR, those of another scene into DIR/xmlN.
        const std::string prefix = n == 0 ? "" : xml + "/";
        engine->loadScene("InterActive" + std::to_string(n));
        engine->frame();
        engine->frame();
        // The scene and the pointers taken from it hold for this pass only; the next loadScene
        // needs them looked up again.
        Scene& scene = engine->scene();
        Element* catalogue = scene.find("MainAppCanvas", true);
        Element* canvas = scene.find("LessonCanavas", true);
        StartApp* app = catalogue ? catalogue->get<StartApp>() : nullptr;
        LessonHanderl* player = canvas ? canvas->get<LessonHanderl>() : nullptr;
        if (!app || !player) {
            result.error = "the lesson scene InterActive" + std::to_string(n) + " has no catalogue or lesson player";
            return result;
        }
        // Starts false for each scene, as a freshly loaded scene has no lesson to unload yet.
        bool loaded = false;
        for (int u = 1; u <= app->CountOfUnit; ++u) {
            const auto& lessons = app->LessonsName2D_List.at(size_t(u - 1));
            for (int l = 1; l <= int(lessons.size()); ++l) {
                if (!wanted(u, l)) continue;
                std::vector<const LintFinding*> lessonFindings;
                std::map<std::pair<int, int>, std::vector<const LintFinding*>> stepFindings;
                for (const auto& f : lint.findings) {
                    // The folder is compared too, because unit and lesson numbers repeat from one
                    // catalogue to the next.
                    if (f.xmlFolder != xml || f.unit != u || f.lesson != l) continue;
                    if (f.paragraph == 0)
                        lessonFindings.push_back(&f);
                    else
                        stepFindings[{f.paragraph, f.step == 0 ? 1 : f.step}].push_back(&f);
                }
                page += "<section><h2>" + (n == 0 ? std::string() : html(xml) + ": ") + "Unit " + std::to_string(u) +
                        ": " + html(app->unitsNameArray.at(size_t(u - 1))) +
                        " &mdash; lesson " + std::to_string(l) + ": " + html(lessons.at(size_t(l - 1))) + "</h2>" +
                        findingsList(lessonFindings) + "<div class=\"sheet\">\n";

                // Relative to the output folder, as in "xml1/unit2/lesson3". It serves both as the
                // path on disk and as the link in the page, so the folder can be moved as a whole.
                const std::string folder = prefix + "unit" + std::to_string(u) + "/lesson" + std::to_string(l);
                fs::create_directories(fs::path(o.outDir) / folder, ec);
                try {
                    if (loaded) player->UnloadLesson();
                    // The learner's way in: the unit, then (when it has several) the lesson.
                    app->UnitButtonClicked(u);
                    if (lessons.size() > 1) app->LessonButtonClicked(l);
                    loaded = true;
                    // Nothing moves on by itself while the pictures are made.
                    if (Toggle* autoPlay = player->AoutPToggleCom.get()) autoPlay->SetIsOnWithoutNotify(false);
                    // The toggle was changed without telling its listeners, so the player has to
                    // be told here.
                    player->SetAutoPlay(false);
                } catch (const std::exception&) {
                }
                int number = 0;
                for (int q = 0; q < player->CountOfParagraphes; ++q) {
                    // q is the place in playing order, d the paragraph's index in the lesson's
                    // lists. With the order 2, 0, 1 the first step shown comes from d = 2, which
                    // the caption calls paragraph 3. The player's position takes q, while the
                    // lists are read with d.
                    const int d = player->randomParagraphsIIDsList.at(size_t(q));
                    const int count = player->NumberOfTextPartesForEachParagraph_Array.at(size_t(d));
                    for (int s = 0; s < count; ++s) {
                        ++number;
                        // The set-up call takes no arguments and works on the current position, so
                        // these fields must be set before it.
                        player->CurrentParagraphID = q;
                        player->CurrentSubTextOfParagraphID = s;
                        player->CurrentStep = number;
                        if (Element* board = player->_TraceBoardControlerContaner.get()) board->SetActive(false);
                        try {
                            player->setUpScreenForCurrentParagraph();
                        } catch (const std::exception& e) {
                            // A step that fails to set up is still pictured and counted, so it
                            // keeps its number and its place on the page.
                            Log::debug(std::string("Cannot present the step: ") + e.what());
                        }
                        settle(*engine);
                        const std::string name = "step-" + twoDigits(number);
                        const std::string shot = folder + "/" + name + ".png";
                        if (engine->backend().screenshot(scene, (fs::path(o.outDir) / shot).string()))
                            ++result.pictures;
                        // Counts every step, while pictures counts only screenshots that
                        // succeeded; a matching step can add two.
                        ++result.steps;
                        const std::string& type = player->AllParagraphesType_Array.at(size_t(d));
                        std::string lines;
                        if (type == player->MCH_ParagraphKeyWord) {
                            // Comes after the plain screenshot, since the clicks change the
                            // screen. An empty name in lines means there is no second picture.
                            matchEveryPair(*player, d, s);
                            engine->frame();
                            lines = folder + "/" + name + "-lines.png";
                            if (engine->backend().screenshot(scene, (fs::path(o.outDir) / lines).string()))
                                ++result.pictures;
                            else
                                lines.clear();
                        }

                        std::string answers;
                        const auto& answer = player->AnswersTextForParagraphes_2D_List.at(size_t(d)).at(size_t(s));
                        // Joins the parts of the answer for reading: "cat" and "dog" become "cat |
                        // dog".
                        for (const auto& piece : split(answer, player->Xml_Seperator))
                            answers += (answers.empty() ? "" : " | ") + piece;
                        const std::string header = player->AllParagraphsHedersTXT_Array.at(size_t(d));
                        page += "<figure><a href=\"" + shot + "\"><img src=\"" + shot + "\" alt=\"step " +
                                std::to_string(number) + "\"></a>";
                        if (!lines.empty())
                            page += "<a href=\"" + lines + "\"><img src=\"" + lines + "\" alt=\"step " +
                                    std::to_string(number) + " with its right lines\"></a>";
                        // The step number runs through the lesson in playing order, while
                        // paragraph and step after it are the document's own numbers, the same
                        // ones the findings use.
                        page += "<figcaption><span class=\"type\">Step " + std::to_string(number) + " &middot; " +
                                html(type) + "</span> &middot; paragraph " + std::to_string(d + 1) + ", step " +
                                std::to_string(s + 1) + "<br>" +
                                (withoutSpaces(header) == "NULLTEXT" ? ""
                                                                     : "<b>" + html(shownText(header)) + "</b><br>") +
                                html(shownText(player->AllSubTextTXT_2D_List.at(size_t(d)).at(size_t(s)))) +
                                "<br><span class=\"answer\">answer: " + html(answers) + "</span>" +
                                findingsList(stepFindings[{d + 1, s + 1}]) + "</figcaption></figure>\n";
                        ++done;
                        // With 60 steps in total this reports at 25, 50 and 60.
                        if (progress && (done % 25 == 0 || done == total))
                            progress("rendered " + std::to_string(done) + " of " + std::to_string(total) + " steps");
                    }
                }
                if (number == 0) page += "<p>This lesson has no step to show.</p>";
                page += "</div></section>\n";
            }
        }
    }
    // Closes the progress when the lint total was not met exactly, using the real count twice: 58
    // steps rendered of an expected 60 end with "rendered 58 of 58 steps".
    if (progress && (total == 0 || done != total))
        progress("rendered " + std::to_string(done) + " of " + std::to_string(done) + " steps");
    page += "</body></html>\n";
    std::ofstream out(fs::path(o.outDir) / "index.html", std::ios::binary);
    out << page;
    // A file that could not be opened is caught here too, as the stream stays in its failed state.
    if (!out) result.error = "cannot write " + (fs::path(o.outDir) / "index.html").string();
    return result;
}

}  // namespace cb
