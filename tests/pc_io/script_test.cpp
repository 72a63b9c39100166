/*
 * Checks how lines of an input script become events. Single lines go through parsed(), which turns
 * each event into a short text with describe(), so that the tables can list expected results as
 * plain strings. The last test parses a whole script instead and looks at the line numbers kept in
 * events and problems.
 */
#include <gtest/gtest.h>

#include "script.h"

using pc::script::Event;

namespace {

std::string describe(const Event& e) {
    switch (e.kind) {
    case Event::key: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "key %04X", e.code);
        return buf;
    }
    case Event::move: return "move " + std::to_string(e.x) + " " + std::to_string(e.y);
    case Event::click:
        return "click " + std::to_string(e.x) + " " + std::to_string(e.y) + " " +
               std::to_string(e.buttons);
    case Event::press:
        return "press " + std::to_string(e.x) + " " + std::to_string(e.y) + " " +
               std::to_string(e.buttons);
    case Event::release: return "release " + std::to_string(e.buttons);
    case Event::wait: return "wait " + std::to_string(e.ms);
    case Event::snap: return "snap " + e.name;
    }
    return "?";
}

// A rejected line gives exactly one string starting with "error: ", while an accepted line without
// events, such as a comment, gives an empty list. The two can therefore not be confused.
std::vector<std::string> parsed(const std::string& line) {
    std::vector<Event> events;
    std::string error;
    if (!pc::script::parseLine(line, 1, events, error)) return {"error: " + error};
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(describe(e));
    return out;
}

}  // namespace

TEST(ScriptLines, EveryForm) {
    // Key codes hold the scan code in the high byte and the character in the low one: Esc is 01
    // and 1B. Characters outside ASCII arrive as UTF-8 and become code page 437 with scan code 0,
    // so é gives 0082, and a lone byte 82 is taken as it stands. After "type" one space separates
    // and further ones are typed. A wait too long to hold is cut to 86400000 ms, one day.
    const struct {
        const char* line;
        std::vector<std::string> events;
    } cases[] = {
        {"key Esc", {"key 011B"}},
        {"key Alt-1", {"key 7800"}},
        {"key 0x1E61", {"key 1E61"}},
        {"key =", {"key 0D3D"}},
        {"key #", {"key 0423"}},
        {"  key   F1  ", {"key 3B00"}},
        {"key Enter\r", {"key 1C0D"}},
        {"type ab", {"key 1E61", "key 3062"}},
        {"type A b", {"key 1E41", "key 3920", "key 3062"}},
        {"type  x ", {"key 3920", "key 2D78", "key 3920"}},
        {"type", {}},
        {"type \xC3\xA9t\xC3\xA9", {"key 0082", "key 1474", "key 0082"}},
        {"type \x82", {"key 0082"}},
        {"type \xE2\x96\x91", {"key 00B0"}},
        {"key \xC3\xBC", {"key 0081"}},
        {"type \t", {"key 0F09"}},
        {"mouse 10 20", {"move 10 20"}},
        {"mouse -5 0", {"move -5 0"}},
        {"click 1 2", {"click 1 2 1"}},
        {"click 1 2 left", {"click 1 2 1"}},
        {"click 1 2 right", {"click 1 2 2"}},
        {"press 3 4 left", {"press 3 4 1"}},
        {"press 3 4 right", {"press 3 4 2"}},
        {"release", {"release 0"}},
        {"release right", {"release 2"}},
        {"wait 250", {"wait 250"}},
        {"wait 0", {"wait 0"}},
        {"wait 99999999999999999999999", {"wait 86400000"}},
        {"snap first", {"snap first"}},
        {"", {}},
        {"   ", {}},
        {"# key Esc", {}},
        {"  # comment", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parsed(c.line), c.events) << "'" << c.line << "'";
}

TEST(ScriptLines, RejectsWhatItCannotRead) {
    // Unlike an overlong wait, a mouse position out of range is refused, not cut. The euro sign is
    // refused because code page 437 lacks it.
    for (const char* line : {"key",
                             "key Nope",
                             "key Ctrl-1",
                             "press",
                             "mouse 1",
                             "mouse x y",
                             "mouse 1 2 3",
                             "click 1 2 middle",
                             "release both",
                             "wait",
                             "wait -1",
                             "wait 1.5",
                             "wait 10ms",
                             "snap",
                             "snap ../up",
                             "snap a/b",
                             "snap .hidden",
                             "snap a b",
                             "jump 1 2",
                             "Key Esc",
                             "mouse 99999999999 1",
                             "type \xE2\x82\xAC",
                             "key \xC3\xA9x"}) {
        auto out = parsed(line);
        ASSERT_EQ(out.size(), 1u) << line;
        EXPECT_EQ(out[0].rfind("error: ", 0), 0u) << line << " gave " << out[0];
    }
}

TEST(ScriptLines, WholeScriptSkipsBadLinesAndNumbersThem) {
    std::vector<pc::script::Problem> problems;
    auto events =
        pc::script::parse("\xEF\xBB\xBFkey a\n\nbogus\r\n# c\ntype hi\nwait x\nsnap s", &problems);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].line, 1);
    EXPECT_EQ(events[1].line, 5);
    EXPECT_EQ(events[2].line, 5);
    EXPECT_EQ(events[3].kind, Event::snap);
    EXPECT_EQ(events[3].line, 7);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 3);
    EXPECT_EQ(problems[1].line, 6);
}
