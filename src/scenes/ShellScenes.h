#pragma once
#include <string>

namespace cb {

class Scene;

// The start-up video: plays "videos/intro" and then opens "Main".
void buildIntroScene(Scene& scene);
// The main menu: a button per interactive-lesson folder and per e-book folder of the
// content pack, the chapter videos and exit.
void buildMainScene(Scene& scene);
// The chapter video links.
void buildYouTubeListScene(Scene& scene);
// The catalogue debug reader of "xml/UnitsData".
void buildCatalogueDebugScene(Scene& scene);

// The folders the menu finds: "xml", "xml1", ... up to the first without a units catalogue;
// "ebook0", "ebook1", ... up to the first without page 1.
int interActiveFolderCount();
int ebookFolderCount();
std::string ebookFolder(int number);
// A menu button's label: the first line of the folder's "title" text, else the fallback.
std::string menuLabel(const std::string& folder, const std::string& fallback);

}  // namespace cb
