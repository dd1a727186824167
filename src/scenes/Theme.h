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

// --- font sizes ---
inline constexpr int titleFont = 30;
inline constexpr int barFont = 24;
inline constexpr int headerFont = 32;
inline constexpr int subTextFont = 28;
inline constexpr int buttonFont = 22;
inline constexpr int choiceFont = 22;
inline constexpr int slotFont = 20;
// Choice and slot labels stay on one line, shrinking to these sizes for long words: about 21
// characters fit a choice and 14 a slot at the smallest.
inline constexpr int choiceMinFont = 14;
inline constexpr int slotMinFont = 14;
inline constexpr int counterFont = 24;
inline constexpr int caseFont = 26;
inline constexpr int noStepsFont = 30;
inline constexpr int traceFont = 12;
inline constexpr int traceTitleFont = 26;

// --- sizes (reference pixels) ---
inline constexpr float topBarHeight = 80;  // catalogue bar: back, unit name, exit
inline constexpr float barButtonHeight = 56;
inline constexpr float unitNameWidth = 640;
inline constexpr float margin = 24;
inline constexpr float catalogueButtonWidth = 560;
inline constexpr float catalogueButtonHeight = 60;
inline constexpr float catalogueButtonSpacing = 12;
inline constexpr float lessonTitleBarHeight = 64;
inline constexpr float headerHeight = 56;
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

}  // namespace cb::theme
