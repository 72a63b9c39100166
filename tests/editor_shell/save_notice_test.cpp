// Saving inside a running editor: a save that cannot be completed keeps the
// file and says so on the screen; the next good save clears the notice.
#include "modes.h"
#include "running_editor.h"
#include "shell.h"

#include <pc/dos.h>
#include <pc/dos_testing.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace editor;

namespace fs = std::filesystem;

namespace {

// Counts the pixels that are not black in the strip below the overview, x 0 to 477 and y 530 to
// 543, where a failed save puts its text. Zero means that no notice is showing.
int NoticePixels() {
    int lit = 0;
    for (int y = 530; y < 544; ++y)
        for (int x = 0; x < 478; ++x) lit += ScreenAt(x, y) != 0;
    return lit;
}

EventMsg Key(unsigned int code) {
    EventMsg e;
    e.type = keyEventType;
    e.key = code;
    return e;
}

TEST(EditorSave, FailedSaveKeepsTheFileAndShowsANotice) {
    // The unit is numbered 003 on purpose: a completed save renumbers it to 000, so comparing the
    // file with this text tells a kept file from a rewritten one.
    const std::string ini =
        "[Basic]\r\nName=x\r\n\r\n[Units]\r\n003=GoodGuy,MTNK,256,100,0,Guard,None\r\n\r\n"
        "[Map]\r\nTheater=TEMPERATE\r\nX=1\r\nY=1\r\nWidth=62\r\nHeight=62\r\n";
    RunningEditor editor(ini, std::string(8192, '\xff'));
    EXPECT_EQ(NoticePixels(), 0);

    // Each entry makes a different step of saving fail. The lambdas capture nothing, which is what
    // lets them convert to plain function pointers.
    const struct {
        const char* what;
        void (*arm)();
    } faults[] = {
        {"create", [] { pc::dos::testing::failCreate(1, pc::dos::writeProtected); }},
        {"write", [] { pc::dos::testing::failWrite(1, pc::dos::diskWriteError); }},
        {"rename", [] { pc::dos::testing::failRename(1, pc::dos::accessDenied); }},
    };
    for (const auto& fault : faults) {
        // Clears whatever the previous pass armed, so one failure is in force at a time.
        pc::dos::testing::clearFaults();
        fault.arm();
        DispatchEvent(Key(keys::s));
        EXPECT_EQ(editor.Read("s.ini"), ini) << fault.what;
        EXPECT_GT(NoticePixels(), 0) << fault.what;
        // ccc stays 1 while the editor is to go on running; q sets it to 0 at the end of the test.
        EXPECT_EQ(ccc, 1);
    }
    pc::dos::testing::clearFaults();
    DispatchEvent(Key(keys::s));
    EXPECT_NE(editor.Read("s.ini"), ini);
    EXPECT_NE(editor.Read("s.ini").find("000=GoodGuy,MTNK,256,100,0,Guard,None\r\n\r\n[MAP]\r\n"),
              std::string::npos);
    EXPECT_EQ(NoticePixels(), 0) << "a good save clears the notice";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(editor.dir()))
        left.push_back(entry.path().filename().string());
    // The failed attempts count too: a temporary file left by one of the three would raise the
    // number above 3.
    EXPECT_EQ(left.size(), 3u) << "s.ini, s.bin and original.ini only: no temporary files left";

    DispatchEvent(Key(keys::q));
    EXPECT_EQ(ccc, 0);
}

TEST(EditorSave, TheNoticeSaysWhyInWordsAndFitsBesideTheMap) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {pc::dos::diskWriteError, "SAVE FAILED: disk full (DOS error 101); file kept"},
        {pc::dos::accessDenied, "SAVE FAILED: access denied (DOS error 5); file kept"},
        {pc::dos::pathNotFound, "SAVE FAILED: not found (DOS error 3); file kept"},
        {pc::dos::fileNotFound, "SAVE FAILED: not found (DOS error 2); file kept"},
        {pc::dos::writeProtected, "SAVE FAILED: write-protected (DOS error 150); file kept"},
        {pc::dos::generalFailure, "SAVE FAILED: disk error (DOS error 162); file kept"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveFailureText(c.code), c.text);
        // In whole numbers 473 / 8 is 59, the characters of 8 pixels that fit the strip. The
        // longest text in the table, the write-protected one, has 55.
        EXPECT_LE(SaveFailureText(c.code).size(), (478u - 5u) / 8u) << c.text;
    }
    // Checks the length alone for a code whose wording is not fixed here.
    EXPECT_LE(SaveFailureText(pc::dos::tooManyOpenFiles).size(), (478u - 5u) / 8u);
}

}  // namespace
