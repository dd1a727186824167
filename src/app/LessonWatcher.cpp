/*
 * Polls file times and sizes on the frame clock and reloads what changed while keeping the
 * learner's place. Each look compares a fresh snapshot with the stored one, the catalogue first
 * and then the open lesson's folder. A changed lesson is reloaded on the spot, whereas a changed
 * catalogue reloads the whole scene, so the position waits in reopen_ until a later frame finds
 * the new scene started. The first look at a scene or lesson only records a baseline.
 */
#include "app/LessonWatcher.h"

#include <algorithm>
#include <system_error>

#include "app/PackLint.h"
#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "lesson/LessonText.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"
#include "scenes/Theme.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

struct LessonScene {
    StartApp* app = nullptr;
    LessonHanderl* player = nullptr;
};

// Either pointer stays null when the current scene lacks that canvas or component; pointer() then
// does nothing.
LessonScene lessonScene(Scene& scene) {
    LessonScene s;
    if (Element* catalogue = scene.find("MainAppCanvas", true)) s.app = catalogue->get<StartApp>();
    if (Element* canvas = scene.find("LessonCanavas", true)) s.player = canvas->get<LessonHanderl>();
    return s;
}

bool lessonOpen(const StartApp& app) { return app.LessonLoaded && app.CurrentApplicationCase == 2; }

// Shows the lesson at display position q, sub-text s, as far as the new model has them.
void presentAt(LessonHanderl& player, int q, int s) {
    if (player.CountOfParagraphes <= 0) return;
    // q is a display position, and the list maps it to the paragraph index d that the step counts
    // are stored under. Both values are clamped because an edit may have shortened the lesson: q =
    // 7 with 5 paragraphs becomes 4, and a paragraph with 0 steps gives s = 0.
    q = std::clamp(q, 0, player.CountOfParagraphes - 1);
    const int d = player.randomParagraphsIIDsList.at(size_t(q));
    const int steps = player.NumberOfTextPartesForEachParagraph_Array.at(size_t(d));
    s = std::clamp(s, 0, std::max(steps - 1, 0));
    // The player already stands there, so the screen is not set up a second time.
    if (q == player.CurrentParagraphID && s == player.CurrentSubTextOfParagraphID) return;
    player.CurrentParagraphID = q;
    player.CurrentSubTextOfParagraphID = s;
    player.CurrentStep = player.getGurrentStep() + s;
    if (Element* board = player._TraceBoardControlerContaner.get()) board->SetActive(false);
    player.setUpScreenForCurrentParagraph();
}

}  // namespace

LessonWatcher::LessonWatcher(std::string contentDir, double interval)
    : root_(std::move(contentDir)), interval_(interval) {}

std::string LessonWatcher::message() const {
    Text* t = messageText_.get();
    Element* e = message_.get();
    return t && e && e->activeInHierarchy() ? t->text : std::string();
}

// Lists the regular files directly in the folder, not in subfolders, keyed by path relative to the
// root. Errors go to ec instead of throwing, so a folder that is missing gives an empty snapshot.
LessonWatcher::Snapshot LessonWatcher::folderFiles(const std::string& folder) const {
    Snapshot out;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(root_) / folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // The size backs up the time: a second save within the clock's resolution is still noticed
        // if the length differs.
        Stamp st{it->last_write_time(ec), it->file_size(ec)};
        out[folder + "/" + it->path().filename().string()] = st;
    }
    return out;
}

// An empty name or a missing file gives an empty snapshot, so a file that appears or vanishes
// compares as a change.
LessonWatcher::Snapshot LessonWatcher::oneFile(const std::string& file) const {
    Snapshot out;
    if (file.empty()) return out;
    std::error_code ec;
    const fs::path p = fs::path(root_) / file;
    if (!fs::is_regular_file(p, ec)) return out;
    out[file] = Stamp{fs::last_write_time(p, ec), fs::file_size(p, ec)};
    return out;
}

// Names new and altered files first, then removed ones. Three are spelled out and the rest
// counted: five changes read "a, b, c and 2 more".
std::string LessonWatcher::changed(const Snapshot& before, const Snapshot& now) {
    std::string names;
    int count = 0;
    auto note = [&](const std::string& name) {
        if (count++ < 3) names += (names.empty() ? "" : ", ") + name;
    };
    for (const auto& [name, stamp] : now) {
        auto it = before.find(name);
        if (it == before.end() || !(it->second == stamp)) note(name);
    }
    for (const auto& [name, stamp] : before)
        if (!now.count(name)) note(name);
    if (count > 3) names += " and " + std::to_string(count - 3) + " more";
    return names;
}

// The bar is built on first use and again whenever its handle has become empty. An empty text
// hides it.
void LessonWatcher::showMessage(Scene& scene, const std::string& text) {
    if (!message_.get()) {
        // Over everything, a thin band along the top: the author sees it whatever screen is up,
        // and clicks go through it to the bar underneath.
        Element* bar = scene.create("LiveReloadMessage");
        bar->anchorMin = {0, 1};
        bar->anchorMax = {1, 1};
        bar->pivot = {0.5f, 1};
        bar->sizeDelta = {0, 30};
        kit::fill(bar, theme::wrongCase)->raycastTarget = false;
        messageText_ = kit::label(bar, "LiveReloadMessageText", "", 15, Color::white(), TextAnchor::MiddleLeft);
        message_ = bar;
    }
    messageText_->text = text;
    message_->SetActive(!text.empty());
}

// Drops the baselines so that the next scene is not compared with files seen in this one. reopen_
// is left alone on purpose: it has to outlive the unload that a catalogue change causes.
void LessonWatcher::sceneUnloading(Scene&) {
    catalogueKnown_ = false;
    catalogue_.clear();
    lesson_.clear();
    open_ = {};
}

void LessonWatcher::pointer(Scene& scene) {
    LessonScene s = lessonScene(scene);
    if (!s.app || !s.player) return;

    // After a catalogue change the scene was built again: open the lesson where it was.
    if (reopen_) {
        // reopen_ stays set, so the attempt is repeated each frame until the app has started.
        if (!s.app->started()) return;
        const Position at = *reopen_;
        // Cleared before the checks, so a unit or lesson that the new catalogue no longer has is
        // given up instead of tried again. Ids count from 1, hence the - 1 for the list.
        reopen_.reset();
        if (at.unit < 1 || at.unit > s.app->CountOfUnit) return;
        const auto& lessons = s.app->LessonsName2D_List.at(size_t(at.unit - 1));
        if (at.lesson < 1 || at.lesson > int(lessons.size())) return;
        s.app->UnitButtonClicked(at.unit);
        // The second click is made only when the unit has more than one lesson to choose from.
        if (lessons.size() > 1) s.app->LessonButtonClicked(at.lesson);
        presentAt(*s.player, at.paragraph, at.subText);
        return;
    }

    if (elapsed_ < interval_) return;
    // Set to zero, not reduced by the interval, so a 2 second stall at 0.25 leads to one look and
    // not eight.
    elapsed_ = 0;

    const std::string xmlFolder = s.app->XmlFolder;
    catalogueFile_ = Resources::resolve(Resources::Kind::Text, xmlFolder + "/UnitsData");
    Snapshot catalogue = oneFile(catalogueFile_);
    // The first look in a scene has nothing to compare with and just stores the baseline.
    if (!catalogueKnown_) {
        catalogue_ = catalogue;
        catalogueKnown_ = true;
    } else if (!(catalogue == catalogue_)) {
        catalogue_ = catalogue;
        Log::debug("Live reload: " + (catalogueFile_.empty() ? xmlFolder + "/UnitsData" : catalogueFile_) +
                   " changed; the unit and lesson lists are built again");
        if (lessonOpen(*s.app))
            reopen_ = Position{s.app->CurrentSelectedUnitID, s.app->CurrentSelectedLessonID,
                               s.player->CurrentParagraphID, s.player->CurrentSubTextOfParagraphID};
        // The cache has to go before the load, or the rebuilt lists could come from the old text.
        Resources::clearCache();
        // Carried out at the end of this frame, as a scene control's load would be.
        SceneManager::LoadScene(scene.name());
        return;
    }

    if (!lessonOpen(*s.app)) {
        // Forgetting the lesson makes the next opening, even of the same one, start from a new
        // baseline.
        open_ = {};
        lesson_.clear();
        return;
    }
    const int u = s.app->CurrentSelectedUnitID, l = s.app->CurrentSelectedLessonID;
    const std::string folder = LessonPaths{"units", u, l}.lessonFolder(xmlFolder);
    Snapshot files = folderFiles(folder);
    // Another lesson was opened: its files become the baseline, and a message about the previous
    // one is taken down.
    if (open_.unit != u || open_.lesson != l) {
        open_ = {u, l, 0, 0};
        lesson_ = files;
        showMessage(scene, "");
        return;
    }
    if (files == lesson_) return;
    const std::string what = changed(lesson_, files);
    // Stored before the check, so a broken file is reported once and not at every look; the next
    // save triggers a new attempt.
    lesson_ = files;

    // The changed files are read afresh, and checked before the lesson is let go.
    Resources::clearCache();
    LintReport check = PackLint::runLesson(xmlFolder, u, l);
    // Only readability decides: a lesson that can be read is reloaded even if the check has
    // findings.
    const bool readable = !check.lessons.empty() && check.lessons.front().readable;
    if (!readable) {
        // Fallback text, replaced by the first finding of level Error if there is one.
        std::string finding = "the lesson cannot be read";
        for (const auto& f : check.findings)
            if (f.level == LintFinding::Level::Error) {
                finding = f.text();
                break;
            }
        Log::debug("Live reload: " + what + " changed, but " + finding + "; the lesson stays as it was");
        showMessage(scene, finding);
        return;
    }
    // Taken before UnloadLesson and handed to presentAt after the load, which clamps them to the
    // new lesson.
    const int q = s.player->CurrentParagraphID, sub = s.player->CurrentSubTextOfParagraphID;
    s.player->UnloadLesson();
    s.app->loadLesson();
    presentAt(*s.player, q, sub);
    showMessage(scene, "");
    Log::debug("Live reload: " + what + " changed; lesson " + std::to_string(l) + " of unit " + std::to_string(u) +
               " reloaded at paragraph " + std::to_string(s.player->CurrentParagraphID + 1) + ", step " +
               std::to_string(s.player->CurrentSubTextOfParagraphID + 1));
}

}  // namespace cb
