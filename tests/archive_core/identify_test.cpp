#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/bytes.h"
#include "identify.h"
#include "mixwrite.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Grows the buffer when the field would not fit, filling with zeros, and keeps just the low 16
// bits of v. shp() relies on that cut: a size of 70000 is stored as 4464.
void put16(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    formats::SetU16(b, at, uint16_t(v));
}

// Low half first, so the value is little-endian as long as SetU16 is.
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// The second argument is the size of the whole data, not of the sample. Passing n instead would
// break the size comparisons for data longer than the sample.
std::string identify(const Bytes& data) {
    const size_t n = std::min(data.size(), identifySampleSize);
    return identifyBuffer(std::span(data.data(), n), uint32_t(data.size()));
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes binary(size_t n) {  // no test but the size ones holds for it
    Bytes b(n, 0xF3);
    return b;
}

// The size goes in at 8 as 32 bits, with two fixed words at 20 and 22. These fields end at byte
// 24, so even the 31-byte case holds them whole and is refused for its length alone.
Bytes tmp(uint32_t size) {
    Bytes b = binary(size);
    put32(b, 8, size);
    put16(b, 20, 0xFFFF);
    put16(b, 22, 0x0D1A);
    return b;
}

// The first word is the file size less the two bytes it takes itself: 98 for a file of 100.
Bytes cps(uint32_t size) {
    Bytes b = binary(size);
    put16(b, 0, size - 2);
    put16(b, 2, 4);
    return b;
}

// Offsets start at 14 and take 8 bytes per frame. The slot after the last frame holds the file
// size and the next one zero: for 3 frames and 300 bytes, 300 is at 38 and 0 at 46. Just 16 bits
// are written, so the bytes above them stay 0xF3 and matter once the size reaches 64 KB.
Bytes shp(uint32_t frames, uint32_t size) {
    Bytes b = binary(size);
    put16(b, 0, frames);
    put16(b, 14 + 8 * frames, size);
    put16(b, 14 + 8 * (frames + 1), 0);
    return b;
}

// Offsets start at 14 and take 4 bytes each. The end offset, the file size less 768, sits in slot
// number `frames`, or one slot later when there is a loop frame. The other of the two slots gets a
// small value that cannot match, so each variant tests one slot: for 4 frames and 2000 bytes, 1232
// is at 30 or at 34.
Bytes wsa(uint32_t frames, uint32_t size, bool viaLoopFrame) {
    Bytes b = binary(size);
    put16(b, 0, frames);
    put32(b, 14 + 4 * frames, viaLoopFrame ? 1 : size - 768);
    put32(b, 14 + 4 * (frames + 1), viaLoopFrame ? size - 768 : 2);
    return b;
}

std::string lineOf(size_t n) { return std::string(n, 'a'); }

TEST(IdentifyBuffer, EachTypeAndItsBounds) {
    Bytes vqa = binary(40);
    for (size_t i = 0; i < 4; ++i) vqa[i] = uint8_t("FORM"[i]);
    for (size_t i = 0; i < 3; ++i) vqa[9 + i] = uint8_t("VQA"[i]);
    Bytes aud = binary(20);
    aud[0] = 0x22;
    aud[1] = 0x56;
    // Padded to the full length that 501 index records need, 6018 bytes, so that the size agrees
    // with the header and the count is what fails.
    Bytes mixCount501 = mixwrite::rawMix(501, 0, {}, {});
    mixCount501.resize(6 + 12 * 501, 0xF3);
    // Past 64 KB the end offset is read as 24 bits, the format byte above them.
    Bytes shpTooBig = shp(2, 70000);  // its low 16 bits match, the 24 do not
    Bytes shpWide = shp(2, 70000);
    // The low 24 bits are 70000 and the top byte is 0x5A, which must be ignored in the comparison.
    put32(shpWide, 14 + 8 * 2, 0x5A000000 | 70000);
    Bytes shpWideNoZero = shpWide;
    put16(shpWideNoZero, 14 + 8 * 3, 1);
    // The low 16 bits of 65536 are zero, so the third byte has to be set as well for a 24-bit
    // comparison to match.
    Bytes shp64k = shp(2, 65536);
    put32(shp64k, 14 + 8 * 2, 65536);
    Bytes shpHighByteBelow64k = shp(2, 60000);  // below 64 KB only 16 bits count
    // Read as 24 bits this would be 518752 and fail; the low 16 bits alone give 60000.
    put32(shpHighByteBelow64k, 14 + 8 * 2, 0x00070000 | 60000);
    Bytes shpNoZero = shp(2, 200);
    put16(shpNoZero, 14 + 8 * 3, 1);
    struct Case {
        const char* what;
        Bytes data;
        const char* type;
    } cases[] = {
        {"empty archive", mixwrite::rawMix(0, 0, {}, {}), "MIX"},
        {"archive", mixwrite::buildMix({{1, binary(30)}, {2, binary(3)}}), "MIX"},
        {"count above 500", mixCount501, "???"},
        {"one byte", {0x41}, "???"},
        {"nothing", {}, "???"},
        {"two letters", text("ab"), "TXT"},
        {"text of palette size", text(std::string(768, 'x')), "TXT"},
        {"palette", binary(768), "PAL"},
        {"map", binary(8192), "BIN"},
        {"template", tmp(600), "TMP"},
        {"template one short", tmp(31), "???"},
        {"cps", cps(100), "CPS"},
        {"cps of nine bytes", cps(9), "???"},
        {"shp", shp(3, 300), "SHP"},
        {"shp of 700 frames", shp(700, 6000), "SHP"},
        {"shp of 701 frames", shp(701, 6000), "???"},
        {"shp past 64 KB, 16 bits of the size", shpTooBig, "???"},
        {"shp past 64 KB, 24 bits of the size", shpWide, "SHP"},
        {"shp past 64 KB without the closing zero", shpWideNoZero, "???"},
        {"shp of exactly 64 KB", shp64k, "SHP"},
        {"shp below 64 KB, offset bits above 16", shpHighByteBelow64k, "SHP"},
        {"shp without the closing zero", shpNoZero, "???"},
        {"wsa", wsa(4, 2000, false), "WSA"},
        {"wsa with a loop frame", wsa(4, 2000, true), "WSA"},
        {"wsa of 1000 frames", wsa(1000, 9000, false), "WSA"},
        {"wsa of 1001 frames", wsa(1001, 9000, false), "???"},
        {"vqa", vqa, "VQA"},
        {"aud", aud, "AUD"},
        {"aud of 19 bytes", Bytes(aud.begin(), aud.begin() + 19), "???"},
    };
    for (const Case& c : cases) EXPECT_EQ(identify(c.data), c.type) << c.what;
}

TEST(IdentifyBuffer, TextAllowsFewBadBytesAndShortLines) {
    // Puts a newline at every tenth byte to keep the lines short, and bad bytes at 5, 15, 25 and
    // so on, so they never overwrite a newline. They alternate between 0x80 and 0x01 to cover both
    // a high byte and a control code.
    auto withBad = [](size_t bad) {
        Bytes b = text(std::string(1000, 'x'));
        for (size_t i = 0; i < 1000; i += 10) b[i] = '\n';
        for (size_t i = 0; i < bad; ++i) b[5 + i * 10] = i % 2 ? 0x01 : 0x80;
        return b;
    };
    // The limit applies to the first line, 128 characters without its CR LF. The 1000 characters
    // behind it have no line end and do not count against the text.
    auto crlfAfter = [](size_t length) {
        Bytes b = text(lineOf(length) + "\r\n" + std::string(1000, 'y'));
        return b;
    };
    // The two long-line cases differ in where the newline falls: at offset 999 it is seen and the
    // line is judged too long, at offset 1000 it is past the part searched and the data passes as
    // text.
    struct Case {
        const char* what;
        Bytes data;
        const char* type;
    } cases[] = {
        {"21 bad bytes in 1000", withBad(21), "TXT"},
        {"22 bad bytes in 1000", withBad(22), "???"},
        {"tab, backspace, 04h, CR, LF", text("a\tb\bc\x04\r\nd"), "TXT"},
        {"first line of 128", crlfAfter(128), "TXT"},
        {"first line of 129", crlfAfter(129), "???"},
        {"a long line ended at byte 1000", text(lineOf(999) + "\n"), "???"},
        {"a long line ended past 1000 bytes", text(lineOf(1000) + "\n"), "TXT"},
        {"a long line without an end", text(lineOf(500)), "TXT"},
    };
    for (const Case& c : cases) EXPECT_EQ(identify(c.data), c.type) << c.what;
}

TEST(IdentifyBuffer, IniNeedsSectionsAndKeysOnly) {
    struct Case {
        const char* what;
        std::string data;
        const char* type;
    } cases[] = {
        {"section and key", "[Basic]\r\nName=x\r\n", "INI"},
        {"comments and spaces", "  [Basic] ; header\n; note\n\n key = 1 ;c\n", "INI"},
        {"keys only", "a=1\nb=2\n", "TXT"},
        {"section only", "[A]\n[B]\n", "TXT"},
        {"a line of prose", "[A]\nk=v\nsome words\n", "TXT"},
        {"last line has no end", "[A]\nk=v", "TXT"},
        {"prose after the scanned part", "[A]\nk=v\n" + std::string(1990, ' ') + "\nprose\n",
         "INI"},
    };
    for (const Case& c : cases) EXPECT_EQ(identify(text(c.data)), c.type) << c.what;
}

TEST(IdentifyBuffer, NeverReadsBeyondAShortSample) {
    // Sizes that promise more than the sample holds fail the tests instead.
    const Bytes shpHead = shp(3, 300);
    const Bytes wsaHead = wsa(4, 2000, false);
    // The slots with the end offsets are at 38 and 30, outside the 20 and 16 bytes given, although
    // the stated sizes would match them.
    EXPECT_EQ(identifyBuffer(std::span(shpHead.data(), 20), 300), "???");
    EXPECT_EQ(identifyBuffer(std::span(wsaHead.data(), 16), 2000), "???");
    // A map is known by its size of 8192 alone, so even an empty sample is enough.
    EXPECT_EQ(identifyBuffer(std::span(shpHead.data(), 0), 8192), "BIN");
}

}  // namespace
