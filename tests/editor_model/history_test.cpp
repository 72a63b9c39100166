// The recorder every edit goes through: steps, undo and redo in order,
// steps that change nothing, and whether the scenario differs from the file.
#include "history.h"
#include "model_test.h"

using namespace editor;

namespace {

class History : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ForgetEdits();
    }
};

TEST_F(History, StepsUndoAndRedoInOrder) {
    Edit(waypoints[0], 10);
    Edit(overlays[5], static_cast<unsigned char>(3));
    EndEdit();  // one step of two changes
    Edit(waypoints[0], 20);
    EndEdit();
    VehStruct unit;
    unit.cell = 77;
    Edit(vehdata[4], unit);
    EndEdit();

    EXPECT_TRUE(UndoEdit());
    EXPECT_EQ(vehdata[4].cell, -1);
    EXPECT_TRUE(UndoEdit());
    EXPECT_EQ(waypoints[0], 10);
    EXPECT_TRUE(UndoEdit());
    EXPECT_EQ(waypoints[0], -1);
    EXPECT_EQ(overlays[5], NOCODE);
    EXPECT_FALSE(UndoEdit());

    EXPECT_TRUE(RedoEdit());
    EXPECT_EQ(waypoints[0], 10);
    EXPECT_EQ(overlays[5], 3);
    EXPECT_TRUE(RedoEdit());
    EXPECT_TRUE(RedoEdit());
    EXPECT_EQ(vehdata[4].cell, 77);
    EXPECT_FALSE(RedoEdit());
}

TEST_F(History, StepsThatChangeNothingAreNoSteps) {
    Edit(waypoints[3], 5);
    EndEdit();
    Edit(waypoints[3], 5);  // the value it holds
    EndEdit();
    Edit(waypoints[4], 9);  // there and back within one step
    Edit(waypoints[4], -1);
    EndEdit();
    EXPECT_TRUE(UndoEdit());
    EXPECT_EQ(waypoints[3], -1) << "the first step was the last one kept";
    EXPECT_FALSE(UndoEdit());
}

TEST_F(History, APlaceChangedTwiceInAStepComesBackToItsFirstValue) {
    for (int cell : {10, 20, 30}) Edit(waypoints[1], cell);
    EndEdit();
    EXPECT_TRUE(UndoEdit());
    EXPECT_EQ(waypoints[1], -1);
    EXPECT_TRUE(RedoEdit());
    EXPECT_EQ(waypoints[1], 30);
}

TEST_F(History, ARecordAndItsFirstFieldAreTwoPlaces) {
    // The owner shares the record's address; both come back on undo.
    Edit(vehdata[2].owner, static_cast<unsigned char>(3));
    VehStruct unit;
    unit.cell = 40;
    Edit(vehdata[2], unit);
    Edit(vehdata[2].owner, static_cast<unsigned char>(5));
    EndEdit();
    EXPECT_EQ(vehdata[2].owner, 5);
    EXPECT_EQ(vehdata[2].cell, 40);
    EXPECT_TRUE(UndoEdit());
    EXPECT_EQ(vehdata[2], VehStruct{});
    EXPECT_TRUE(RedoEdit());
    EXPECT_EQ(vehdata[2].owner, 5);
    EXPECT_EQ(vehdata[2].cell, 40);
}

TEST_F(History, ANewEditDropsWhatCouldBeRedone) {
    Edit(waypoints[0], 1);
    EndEdit();
    Edit(waypoints[0], 2);
    EndEdit();
    EXPECT_TRUE(UndoEdit());
    Edit(waypoints[1], 3);
    EndEdit();
    EXPECT_FALSE(RedoEdit());
    EXPECT_EQ(waypoints[0], 1);
}

TEST_F(History, UnsavedChangesFollowTheSavedStep) {
    EXPECT_FALSE(UnsavedChanges());
    Edit(waypoints[0], 1);
    EndEdit();
    EXPECT_TRUE(UnsavedChanges());
    UndoEdit();
    EXPECT_FALSE(UnsavedChanges()) << "back to what the file holds";
    RedoEdit();
    MarkSaved();
    EXPECT_FALSE(UnsavedChanges());
    UndoEdit();
    EXPECT_TRUE(UnsavedChanges()) << "an undo after a save changes the scenario";
    Edit(waypoints[0], 5);  // the saved step can no longer come back
    EndEdit();
    UndoEdit();
    EXPECT_TRUE(UnsavedChanges());
}

}  // namespace
