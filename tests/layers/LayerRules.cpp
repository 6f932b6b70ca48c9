/*
 * Checks the includes under src/ against a table of which folder uses which. checkIncludes first
 * learns from the CMakeLists.txt files who owns each designer form, then walks the sources, works
 * out the target folder of each quoted include and looks it up in the set that reachable gives for
 * the including folder. Problems are collected as violations instead of stopping the walk, so one
 * run reports them together. foldersInCircles checks the table itself, since a circle would let a
 * lower folder include a higher one without a violation.
 */
#include "LayerRules.h"

#include <fstream>
#include <regex>

namespace fs = std::filesystem;

const LayerTable& programLayers()
{
    // Built on the first call and shared afterwards. Direct uses are enough here: "stage" names
    // only "state" and "ui", yet it may include "files", which it reaches through "state" and
    // "store".
    static const LayerTable table {
        // Libraries without widgets.
        { "files", {} },
        { "particles", {} },
        { "store", { "files" } },
        { "media", { "files" } },
        { "sound", { "particles" } },
        { "render", { "files", "particles", "store", "media", "sound" } },
        // Shared state and shared widgets.
        { "state", { "particles", "store", "media", "sound" } },
        { "ui", { "particles", "store", "media", "sound" } },
        // Features: one folder per window or command. A few are built on another feature.
        { "stage", { "state", "ui" } },
        { "emitter", { "stage", "state", "ui" } },
        { "prefs", { "state", "ui" } },
        { "picture", { "stage", "state", "ui" } },
        { "movie", { "emitter", "picture", "prefs", "render", "state", "ui" } },
        { "print", { "state", "ui" } },
        { "tour", { "prefs", "state", "ui" } },
        // The shell: builds and wires everything.
        { "app",
            { "emitter", "movie", "picture", "prefs", "print", "stage", "state", "tour", "ui" } },
    };
    return table;
}

std::set<std::string> reachable(const LayerTable& table, const std::string& folder)
{
    // The start folder is in the set from the outset, which is what lets a folder include its own
    // headers.
    std::set<std::string> seen { folder };
    std::vector<std::string> todo { folder };
    while (!todo.empty()) {
        const std::string next = todo.back();
        todo.pop_back();
        const auto found = table.find(next);
        // A name without an entry stays in the result but leads no further.
        if (found == table.end()) {
            continue;
        }
        for (const std::string& used : found->second) {
            // insert reports true only the first time a folder is met, so each is queued once and
            // the loop ends even when the table has a circle.
            if (seen.insert(used).second) {
                todo.push_back(used);
            }
        }
    }
    return seen;
}

std::vector<std::string> foldersInCircles(const LayerTable& table)
{
    std::vector<std::string> circles;
    for (const auto& [folder, uses] : table) {
        for (const std::string& used : uses) {
            // The search starts at the used folder because reachable always contains its own
            // start, so asking from the folder itself would be true for every one. If "ui" used
            // "app", reachable of "app" would contain "ui", and "ui" would be reported. A folder
            // naming itself is not counted as a circle.
            if (used != folder && reachable(table, used).count(folder) != 0) {
                circles.push_back(folder);
                break;
            }
        }
    }
    return circles;
}

namespace {

bool isSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h";
}

// Name.ui → the folder whose CMakeLists.txt lists it.
std::map<std::string, std::string> designerFiles(const fs::path& src)
{
    static const std::regex listed(R"(resources/ui/(\w+)\.ui)");
    std::map<std::string, std::string> owners;
    // Looks only at the direct subfolders of src/, as these are the folders the table names.
    for (const fs::directory_entry& entry : fs::directory_iterator(src)) {
        const fs::path lists = entry.path() / "CMakeLists.txt";
        if (!entry.is_directory() || !fs::exists(lists)) {
            continue;
        }
        std::ifstream in(lists);
        std::string line;
        while (std::getline(in, line)) {
            for (std::sregex_iterator m(line.begin(), line.end(), listed), end; m != end; ++m) {
                owners[(*m)[1].str()] = entry.path().filename().string();
            }
        }
    }
    return owners;
}

} // namespace

std::vector<LayerViolation> checkIncludes(const fs::path& root, const LayerTable& table)
{
    // Angle-bracket includes do not match and are therefore never checked. Blanks around the # are
    // accepted, as the preprocessor accepts them.
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex generated(R"(^ui_(\w+)\.h$)");
    const fs::path src = root / "src";
    const std::map<std::string, std::string> designer = designerFiles(src);
    std::vector<LayerViolation> violations;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), root);
        const fs::path inSrc = fs::relative(entry.path(), src);
        if (inSrc.begin() == inSrc.end() || std::next(inSrc.begin()) == inSrc.end()) {
            continue; // a file directly in src/
        }
        const std::string folder = inSrc.begin()->string();
        if (table.count(folder) == 0) {
            violations.push_back(
                { relative.string(), 0, {}, "folder " + folder + " has no layer" });
            continue;
        }
        const std::set<std::string> allowed = reachable(table, folder);
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, quoted)) {
                continue;
            }
            const std::string include = m[1].str();
            std::string target;
            std::smatch g;
            // Only the part before the first slash counts, so "store/StoredText.h" targets
            // "store". A quoted include of an outside library with a slash would also be taken for
            // a folder and reported as having no layer.
            if (const auto slash = include.find('/'); slash != std::string::npos) {
                target = include.substr(0, slash);
            } else if (std::regex_match(include, g, generated)) {
                const auto owner = designer.find(g[1].str());
                if (owner == designer.end()) {
                    violations.push_back({ relative.string(), number, include,
                        "no folder compiles " + g[1].str() + ".ui" });
                    continue;
                }
                target = owner->second;
            } else {
                continue; // a header of the same folder or a generated one (version)
            }
            // Asked before the allowed set, which an unknown folder would fail too, so that the
            // message names the real cause.
            if (table.count(target) == 0) {
                violations.push_back(
                    { relative.string(), number, include, "folder " + target + " has no layer" });
            } else if (allowed.count(target) == 0) {
                violations.push_back({ relative.string(), number, include,
                    folder + " may not use " + target + " (a higher or unrelated layer)" });
            }
        }
    }
    return violations;
}
