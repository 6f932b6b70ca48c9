#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// Which folder of src/ may include which: each folder names the folders it uses directly; it
// may include those and whatever they may include in turn.
using LayerTable = std::map<std::string, std::set<std::string>>;

// The layers of the program, lowest first. The same uses stand in the folders' CMakeLists.txt.
const LayerTable& programLayers();

// Every folder a folder may include: its uses, theirs, and so on (itself included).
std::set<std::string> reachable(const LayerTable& table, const std::string& folder);

// Folders that can reach themselves through another: the table would allow a circle.
std::vector<std::string> foldersInCircles(const LayerTable& table);

// One include of a file under src/ that its folder may not make, or that names a folder the
// table does not know.
struct LayerViolation {
    std::string file; // relative to the source tree, "src/ui/Strings.cpp"
    int line = 0;
    std::string include; // as written, "app/MainWindow.h"
    std::string why;
};

// Walks root/src: every quoted include "folder/…" is held against the table, and a generated
// "ui_Name.h" counts as an include of the folder whose CMakeLists.txt compiles Name.ui.
// A folder of src/ with sources that the table does not list is a violation too.
std::vector<LayerViolation> checkIncludes(
    const std::filesystem::path& root, const LayerTable& table);
