// The sample scenario beside the sample archive: it reads without a warning,
// holds every kind of data the editor changes, and saves unchanged as it is.
#include "model_test.h"
#include "tests/support/folder.h"

using namespace editor;

namespace {

std::string ReadSample(const char* name) {
    return test_support::ReadText(std::string(TOOLSET_BIN_DIR) + "/samples/" + name);
}

int CountSet(const unsigned char* layer, int size) {
    int n = 0;
    for (int i = 0; i < size; ++i) n += LayerSet(layer[i]);
    return n;
}

TEST_F(ModelTest, SampleScenarioHoldsEveryKindOfDataAndSavesUnchanged) {
    const std::string ini = ReadSample("valley.ini");
    ASSERT_FALSE(ini.empty());
    EXPECT_EQ(ReadSample("valley.bin").size(), 8192u);
    Load(ini);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_GT(num_vehicles, 0);
    EXPECT_GT(num_infantry, 0);
    EXPECT_GT(num_buildings, 0);
    EXPECT_GT(num_triggers, 1);
    EXPECT_GT(num_teamtypes, 1);
    EXPECT_GT(num_waypoints, 26) << "with the starting view";
    EXPECT_GT(CountSet(Base, NUMCELLS), 0);
    EXPECT_GT(CountSet(overlays, NUMCELLS), 0);
    EXPECT_GT(CountSet(&smudge[0][0], NUMCELLS), 0);
    EXPECT_GT(CountSet(&celltriggers[0][0], NUMCELLS), 0);
    EXPECT_EQ(theatre, 1);
    EXPECT_EQ(BuildIni(), ini);
}

}  // namespace
