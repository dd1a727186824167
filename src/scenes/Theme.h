#pragma once
#include "platform/core/Math.h"

// The look of the app's screens in one place: colours, font sizes and the sizes of bars and
// controls, all in reference pixels (1440 x 900). Scene builders take every value from here.
namespace cb::theme {

// --- colours ---
inline constexpr Color background = Color::rgba8(244, 241, 232);  // warm paper
inline constexpr Color lessonBackground = Color::rgba8(252, 250, 245);
inline constexpr Color bar = Color::rgba8(38, 70, 83);  // dark teal bars
inline constexpr Color barText = Color::rgba8(255, 255, 255);
// Button tints under the pointer and while held: strong enough to see on the coloured fills.
inline constexpr Color buttonHover = Color::rgba8(222, 222, 222);
inline constexpr Color buttonPressed = Color::rgba8(185, 185, 185);
inline constexpr Color text = Color::rgba8(33, 37, 41);
inline constexpr Color mutedText = Color::rgba8(90, 98, 104);
inline constexpr Color headerText = Color::rgba8(38, 70, 83);
inline constexpr Color catalogueButton = Color::rgba8(42, 157, 143);  // unit and lesson buttons
inline constexpr Color navButton = Color::rgba8(233, 196, 106);
inline constexpr Color navButtonText = Color::rgba8(33, 37, 41);
inline constexpr Color barButton = Color::rgba8(64, 104, 120);
inline constexpr Color exitButton = Color::rgba8(231, 111, 81);
inline constexpr Color lessonSwitchButton = Color::rgba8(42, 157, 143);
inline constexpr Color panel = Color::rgba8(234, 228, 214);
inline constexpr Color pictureFrame = Color::rgba8(255, 255, 255);
inline constexpr Color fullScreenPicture = Color::rgba8(255, 255, 255);
inline constexpr Color choiceText = Color::rgba8(255, 255, 255);
inline constexpr Color trueButton = Color::rgba8(42, 157, 143);
inline constexpr Color falseButton = Color::rgba8(231, 111, 81);
inline constexpr Color inputField = Color::rgba8(255, 255, 255);
inline constexpr Color slotText = Color::rgba8(255, 255, 255);
inline constexpr Color outline = Color::rgba8(244, 162, 97);
inline constexpr Color line = Color::rgba8(38, 70, 83);
inline constexpr Color rightCase = Color::rgba8(0, 156, 0);
inline constexpr Color wrongCase = Color::rgba8(227, 0, 0);
inline constexpr Color videoPort = Color::rgba8(0, 0, 0);
inline constexpr Color toggleBox = Color::rgba8(255, 255, 255);
inline constexpr Color toggleCheck = Color::rgba8(42, 157, 143);
inline constexpr Color toggleFrame = Color::rgba8(38, 70, 83);
inline constexpr Color trace = Color::rgba8(0, 0, 0, 160);
// Main menu, video list and start-up video.
inline constexpr Color menuLessonsButton = Color::rgba8(42, 157, 143);
inline constexpr Color menuBookButton = Color::rgba8(233, 196, 106);
inline constexpr Color menuVideosButton = Color::rgba8(64, 104, 120);
inline constexpr Color loadingSign = Color::rgba8(38, 70, 83);
inline constexpr Color chapterHeading = Color::rgba8(234, 228, 214);
inline constexpr Color partButton = Color::rgba8(42, 157, 143);
inline constexpr Color scrollTrack = Color::rgba8(222, 216, 200);
inline constexpr Color scrollHandle = Color::rgba8(64, 104, 120);
inline constexpr Color introBackground = Color::rgba8(0, 0, 0);
inline constexpr Color introHint = Color::rgba8(255, 255, 255, 170);

// --- font sizes ---
inline constexpr int titleFont = 30;
inline constexpr int barFont = 24;
inline constexpr int headerFont = 32;
inline constexpr int subTextFont = 28;
inline constexpr int buttonFont = 22;
inline constexpr int choiceFont = 22;
inline constexpr int slotFont = 20;
// Choice, slot and header labels wrap between words, then shrink down to these sizes.
inline constexpr int choiceMinFont = 14;
inline constexpr int slotMinFont = 14;
inline constexpr int headerMinFont = 20;
inline constexpr int counterFont = 24;
inline constexpr int caseFont = 26;
inline constexpr int noStepsFont = 30;
inline constexpr int traceFont = 12;
inline constexpr int traceTitleFont = 26;
inline constexpr int menuTitleFont = 48;
inline constexpr int menuSubtitleFont = 24;
inline constexpr int menuButtonFont = 28;
inline constexpr int menuButtonMinFont = 16;
inline constexpr int loadingFont = 34;
inline constexpr int chapterFont = 26;
inline constexpr int partFont = 22;
inline constexpr int introHintFont = 20;

// --- sizes (reference pixels) ---
inline constexpr float topBarHeight = 80;  // catalogue bar: back, unit name, exit
inline constexpr float barButtonHeight = 56;
inline constexpr float unitNameWidth = 640;
inline constexpr float catalogueMessageWidth = 1200;
inline constexpr float margin = 24;
inline constexpr float catalogueButtonWidth = 560;
inline constexpr float catalogueButtonHeight = 60;
inline constexpr float catalogueButtonSpacing = 12;
inline constexpr float lessonTitleBarHeight = 64;
inline constexpr float headerHeight = 64;  // two lines at a smaller size
inline constexpr float pictureHeight = 330;  // the picture's height at scene start
inline constexpr float pictureStartWidth = 440;
inline constexpr float subTextWidth = 1240;
inline constexpr float subTextHeight = 120;
inline constexpr float questionStripHeight = 130;
inline constexpr float navBarHeight = 96;
// The lesson's step block fills the space between the title and navigation bars up to this
// height (that of a 4:3 window), and is centred in a taller space.
inline constexpr float stepBlockMaxHeight = 840;
inline constexpr float navButtonWidth = 190;
inline constexpr float navButtonHeight = 64;
// The trace board's titles, left of the board.
inline constexpr float traceTitleWidth = 440;
inline constexpr float choiceButtonWidth = 200;
inline constexpr float choiceButtonHeight = 64;
inline constexpr float pictureChoiceSize = 190;
// Matching slots are square: their pictures are shown whole, without being stretched.
inline constexpr float slotWidth = 136;
inline constexpr float slotHeight = 136;
inline constexpr float slotSpacing = 64;   // between the slots of a row
inline constexpr float slotRowGap = 56;    // between the two rows, where the lines run
inline constexpr float lineThickness = 6;
// Main menu: one column of buttons under the title.
inline constexpr float menuButtonWidth = 520;
inline constexpr float menuButtonHeight = 72;
inline constexpr float menuButtonMinHeight = 36;
inline constexpr float menuButtonSpacing = 16;
inline constexpr float menuColumnTop = 230;     // from the top of the screen
inline constexpr float menuColumnBottom = 40;   // room left below the column
inline constexpr float loadingSignWidth = 420;
inline constexpr float loadingSignHeight = 120;
// Video list: entries as wide as this, each as high as YouTubeGoTo's BouttomHight.
inline constexpr float videoListWidth = 1040;
inline constexpr float partButtonWidth = 400;
inline constexpr float scrollbarWidth = 24;

}  // namespace cb::theme

// --- media players and the e-book ---
namespace cb::theme {
inline constexpr Color mediaBar = Color::rgba8(38, 70, 83, 235);
inline constexpr Color mediaButton = Color::rgba8(64, 104, 120);
inline constexpr Color mediaButtonText = Color::rgba8(255, 255, 255);
inline constexpr Color sliderTrack = Color::rgba8(255, 255, 255, 90);
inline constexpr Color sliderFill = Color::rgba8(233, 196, 106);
inline constexpr Color sliderHandle = Color::rgba8(255, 255, 255);
inline constexpr Color ebookBackground = Color::rgba8(62, 58, 54);
inline constexpr Color ebookPage = Color::rgba8(255, 255, 255);
inline constexpr Color ebookFrame = Color::rgba8(233, 196, 106, 200);
inline constexpr Color ebookTurnButton = Color::rgba8(38, 70, 83, 200);
inline constexpr Color ebookMissingText = Color::rgba8(120, 110, 100);
inline constexpr Color clearBar = Color::rgba8(0, 0, 0, 0);
inline constexpr int mediaFont = 18;
inline constexpr int mediaSmallFont = 16;  // the lesson video's row of controls
inline constexpr int ebookCounterFont = 26;
inline constexpr int ebookTurnFont = 40;
inline constexpr int ebookMissingFont = 48;
inline constexpr float mediaBarHeight = 76;
// The lesson's video area: a 4:3 display over a row of controls, as high as the picture.
inline constexpr float videoWidth = 640;
}  // namespace cb::theme

// --- the drawing board ---
namespace cb::theme {
inline constexpr Color drawToolBar = Color::rgba8(38, 70, 83);
inline constexpr Color drawModeButton = Color::rgba8(64, 104, 120);
inline constexpr Color drawModeSelected = Color::rgba8(233, 196, 106);
inline constexpr Color drawModeIcon = Color::rgba8(255, 255, 255);
inline constexpr Color drawModeIconSelected = Color::rgba8(33, 37, 41);
inline constexpr Color drawDeleteButton = Color::rgba8(231, 111, 81);
inline constexpr Color drawPenButton = Color::rgba8(42, 157, 143);
inline constexpr Color drawScrollTrack = Color::rgba8(255, 255, 255, 90);
inline constexpr Color drawScrollHandle = Color::rgba8(233, 196, 106);
inline constexpr int drawCaptionFont = 16;
inline constexpr int drawIconFont = 24;
inline constexpr float drawToolBarHeight = 112;  // at most 120
inline constexpr float drawModeSize = 52;
inline constexpr float drawPenWidth = 120;
inline constexpr float drawPenHeight = 52;
}  // namespace cb::theme
