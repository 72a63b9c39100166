// The editor on full generated scenarios: every record drawn, and a save
// of a file in the editor's own written form gives the same bytes.
#include "mapper.h"
#include "session.h"

#include "scenario_gen.h"

#include <gtest/gtest.h>

#include <set>

using namespace editor;

namespace {

class GeneratedScenario : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedScenario, DrawsEveryRecordAndSavesTheSameBytes) {
    const int theatre = GetParam();
    Session s;
    fixtures::ScenarioOptions options;
    options.theatre = theatre;
    const std::string ini = fixtures::ScenarioIni(options);
    const std::vector<unsigned char> bin = fixtures::ScenarioBin();
    s.WriteFile("gen.ini", ini);
    s.WriteFile("gen.bin", std::string(bin.begin(), bin.end()));
    ASSERT_EQ(s.Run("gen", "snap first\nkey s\nkey q\n"), 0) << s.Stderr() << s.Stdout();
    EXPECT_EQ(s.ReadFile("gen.ini"), ini);
    EXPECT_EQ(s.ReadFile("original.ini"), ini);

    const IndexedImage img = s.Snapshot("first");
    auto centre = [&](int cell) { return img.at((cell % 64) * 7 + 3, (cell / 64) * 7 + 3); };
    for (int i = 0; i < options.units; ++i)
        EXPECT_TRUE(std::set<int>({142, 129}).count(centre(fixtures::UnitCell(i)))) << "unit " << i;
    // A base-plan cross (15) may lie over a structure.
    for (int i = 0; i < options.structures; ++i)
        EXPECT_TRUE(std::set<int>({140, 15, 142, 129}).count(centre(fixtures::StructureCell(i))))
            << "structure " << i;
    for (int i = 0; i < options.infantry; ++i)
        EXPECT_EQ(centre(fixtures::InfantryCell(i)), 129) << "infantry " << i;
    // Terrain where no mark reaches: the left column of each cell's inner
    // square, below the diagonal marks, on cells without an overlay.
    int checked = 0;
    for (int row = 1; row < 63; ++row)
        for (int column = 1; column < 63; ++column) {
            const int x = column * 7 + 1, y = row * 7 + 4;
            const int c = img.at(x, y);
            const int expected = TerrainColour(theatre, bin[size_t(2 * (row * 64 + column))]);
            if (c == expected) ++checked;
            else
                EXPECT_TRUE(
                    std::set<int>({153, 97, 156, 100, 214, 33, 240, 199, 2, 139, 3}).count(c))
                    << "cell " << column << "," << row << " shows " << c << " for " << expected;
        }
    EXPECT_GT(checked, 62 * 62 / 2);
}

INSTANTIATE_TEST_SUITE_P(Theatres, GeneratedScenario, ::testing::Values(1, 2, 3));

}  // namespace
