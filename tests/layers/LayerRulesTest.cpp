/*
 * Tests the layer rules twice over: on the real sources and table, and on tiny source trees
 * written for a single test. The LayerRulesTree fixture gives each test an empty root, write fills
 * it, and checkIncludes then runs on it with the real programLayers table. Expected results
 * therefore depend on the uses listed in that table and have to follow when it changes.
 */
#include "LayerRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string describe(const std::vector<LayerViolation>& violations)
{
    // One line per violation in the file:line form, printed when an expectation fails.
    std::ostringstream out;
    for (const LayerViolation& v : violations) {
        out << v.file << ':' << v.line << ": \"" << v.include << "\": " << v.why << '\n';
    }
    return out.str();
}

// A small source tree of its own in a temporary folder.
class LayerRulesTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so the trees of different tests do not mix.
        m_root = fs::temp_directory_path()
            / ("layer-rules-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An interrupted run may have left the same folder behind, and its files would add
        // violations of their own.
        fs::remove_all(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    void write(const std::string& path, const std::string& text)
    {
        const fs::path file = m_root / path;
        fs::create_directories(file.parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before checkIncludes reads it.
        std::ofstream(file) << text;
    }

    fs::path m_root;
};

} // namespace

TEST(LayerRules, TheProgramsSourcesIncludeNothingAboveThem)
{
    const std::vector<LayerViolation> found = checkIncludes(STARBLOOM_SOURCE_DIR, programLayers());
    EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(LayerRules, TheTableHasNoCircle)
{
    EXPECT_TRUE(foldersInCircles(programLayers()).empty());
    // Works on a copy, as the shared table is const. "app" already uses "ui", so the added use
    // closes a circle.
    LayerTable circle = programLayers();
    circle["ui"].insert("app");
    EXPECT_FALSE(foldersInCircles(circle).empty());
}

TEST(LayerRules, UsesAreTransitiveButNotUpward)
{
    const std::set<std::string> movie = reachable(programLayers(), "movie");
    EXPECT_EQ(movie.count("stage"), 1U) << "through emitter and picture";
    EXPECT_EQ(movie.count("files"), 1U);
    EXPECT_EQ(movie.count("app"), 0U);
    EXPECT_EQ(movie.count("tour"), 0U);
    EXPECT_EQ(reachable(programLayers(), "particles"), std::set<std::string> { "particles" });
}

TEST_F(LayerRulesTree, AnUpwardIncludeIsFoundWithItsLine)
{
    write("src/ui/Strings.cpp", "#include \"ui/Strings.h\"\n\n#include \"app/MainWindow.h\"\n");
    write("src/app/MainWindow.cpp", "#include \"app/MainWindow.h\"\n#include \"ui/Strings.h\"\n");
    const std::vector<LayerViolation> found = checkIncludes(m_root, programLayers());
    ASSERT_EQ(found.size(), 1U) << describe(found);
    EXPECT_EQ(found[0].file, "src/ui/Strings.cpp");
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[0].include, "app/MainWindow.h");
}

TEST_F(LayerRulesTree, SidewaysIncludesBetweenFeaturesNeedAUse)
{
    // "movie" does not name "stage" itself but reaches it through "emitter", so both includes
    // pass. "print" reaches "tour" by no route, and the odd spacing there also tests the include
    // pattern.
    write("src/movie/A.cpp", "#include \"emitter/B.h\"\n#include \"stage/C.h\"\n");
    write("src/print/D.cpp", "  #  include \"tour/E.h\"\n");
    const std::vector<LayerViolation> found = checkIncludes(m_root, programLayers());
    ASSERT_EQ(found.size(), 1U) << describe(found);
    EXPECT_EQ(found[0].file, "src/print/D.cpp");
}

TEST_F(LayerRulesTree, AGeneratedFormHeaderBelongsToTheFolderThatCompilesIt)
{
    write("src/app/CMakeLists.txt", "  ${PROJECT_SOURCE_DIR}/resources/ui/MainWindow.ui\n");
    write("src/picture/CMakeLists.txt", "  ${PROJECT_SOURCE_DIR}/resources/ui/ExportDialog.ui\n");
    // "picture" compiles ExportDialog.ui itself, so that include passes. MainWindow.ui belongs to
    // "app", which "picture" may not use, and Nowhere.ui has no owner at all.
    write("src/picture/P.cpp", "#include \"ui_ExportDialog.h\"\n#include \"ui_MainWindow.h\"\n");
    write("src/movie/M.cpp", "#include \"ui_Nowhere.h\"\n");
    const std::vector<LayerViolation> found = checkIncludes(m_root, programLayers());
    ASSERT_EQ(found.size(), 2U) << describe(found);
    for (const LayerViolation& v : found) {
        EXPECT_TRUE(v.include == "ui_MainWindow.h" || v.include == "ui_Nowhere.h") << v.include;
    }
}

TEST_F(LayerRulesTree, AFolderWithoutALayerIsReported)
{
    // Two different complaints: "views" is an unknown folder holding a source, reported once
    // without reading its include, while "widgets" is an unknown target named by a known folder.
    write("src/views/V.cpp", "#include \"views/V.h\"\n");
    write("src/stage/S.cpp", "#include \"widgets/W.h\"\n");
    EXPECT_EQ(checkIncludes(m_root, programLayers()).size(), 2U);
}
