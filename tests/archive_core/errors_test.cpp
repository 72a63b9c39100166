/*
 * Checks errorText, which turns an error code and an operation number into a message: some codes
 * have a fixed text, the others a text chosen by the operation with the code in brackets.
 */
#include <gtest/gtest.h>

#include "errors.h"

namespace {

// Operations run from -1 to 4, one beyond 0 to 3 on either side, so a fixed text must win even
// with an invalid operation. Codes 13 and 14 are fixed as empty.
TEST(ErrorText, FixedTextsWhateverTheOperation) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {1, "Invalid function number"},
        {2, "File not found"},
        {5, "File access denied"},
        {6, "Invalid file handle"},
        {12, "Invalid file access code"},
        {13, ""},
        {14, ""},
        {17, "Cannot rename across drives"},
        {100, "Disk read error"},
        {101, "Disk write error"},
        {106, "Invalid numeric format"},
        {150, "Disk is write-protected"},
        {155, "Bad drive r. s. l."},
        {162, "Hardware failure"},
        {200, "Division by zero"},
        {214, "Collection overflow error"},
        {1000, "Not a MIX file or MIX file corrupt!"},
        {1001, "Too many files in MIX !"},
    };
    for (const Case& c : cases)
        for (int op = -1; op <= 4; ++op) EXPECT_EQ(errorText(c.code, op), c.text) << c.code;
}

// Operations 0 to 3 stand for open, read, write and seek; outside them the text is empty.
TEST(ErrorText, OtherCodesNameTheOperation) {
    struct Case {
        int code, operation;
        const char* text;
    } cases[] = {
        {7, 0, "Could not open file ! (7)"},
        {7, 1, "Could not read file ! (7)"},
        {18, 2, "Could not write file ! (18)"},
        {999, 3, "Unable to seek ! (999)"},
        {0, 1, "Could not read file ! (0)"},
        {107, 4, ""},
        {11, -1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(errorText(c.code, c.operation), c.text);
}

}  // namespace
