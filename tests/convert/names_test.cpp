// File names as the converters derive them from their arguments.
#include <gtest/gtest.h>

#include "convert/common.h"

namespace {

// The expected parts of one name. The directory keeps its trailing separator and the extension its
// dot and letter case, so directory, stem and extension joined give the name back.
struct NameCase {
    const char* name;
    bool hasExtension;
    const char* extension;
    const char* directory;
    const char* stem;
    const char* withoutExtension;
};

TEST(ConverterNames, Parts) {
    // A dot in a folder name starts no extension, a backslash separates folders like a slash, and
    // only the last dot of a.b.c counts.
    const NameCase cases[] = {
        {"tank.shp", true, ".shp", "", "tank", "tank"},
        {"tank", false, "", "", "tank", "tank"},
        {"units/tank.SHP", true, ".SHP", "units/", "tank", "units/tank"},
        {"units.v2/tank", false, "", "units.v2/", "tank", "units.v2/tank"},
        {"C:\\GAME\\TANK.PCX", true, ".PCX", "C:\\GAME\\", "TANK", "C:\\GAME\\TANK"},
        {"/abs/a.b.c", true, ".c", "/abs/", "a.b", "/abs/a.b"},
        {"dir/", false, "", "dir/", "", "dir/"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(convert::HasExtension(c.name), c.hasExtension) << c.name;
        EXPECT_EQ(convert::ExtensionOf(c.name), c.extension) << c.name;
        EXPECT_EQ(convert::DirectoryPart(c.name), c.directory) << c.name;
        EXPECT_EQ(convert::StemOf(c.name), c.stem) << c.name;
        EXPECT_EQ(convert::WithoutExtension(c.name), c.withoutExtension) << c.name;
    }
    EXPECT_EQ(convert::WithExtension("units.v2/tank", ".SHP"), "units.v2/tank.SHP");
    // An extension that is already there stays, even in another letter case.
    EXPECT_EQ(convert::WithExtension("tank.shp", ".SHP"), "tank.shp");
    EXPECT_EQ(convert::FrameName("out/tank", 7, ".pcx"), "out/tank007.pcx");
    EXPECT_EQ(convert::FrameName("t", 698, ".PCX"), "t698.PCX");
    EXPECT_EQ(convert::Hex(0xAB, 4), "00AB");
    EXPECT_EQ(convert::Hex(0xDEADBEEF, 8), "DEADBEEF");
    EXPECT_EQ(convert::OptionValue("-p:x"), "x");
    EXPECT_EQ(convert::OptionValue("-px"), "x");
    EXPECT_EQ(convert::OptionValue("-p:"), "");
    // The 3 is the length of the option -u1; the colon after it is skipped as well.
    EXPECT_EQ(convert::OptionValue("-u1:ff", 3), "ff");
}

// Nine digits are accepted and ten refused, even 1234567890, which would fit in 32 bits. Any nine
// digits fit, so the value cannot overflow.
TEST(ConverterNames, DecimalValuesAreDigitsOnly) {
    const struct {
        const char* text;
        std::optional<uint32_t> value;
    } cases[] = {
        {"0", 0u},
        {"007", 7u},
        {"999999999", 999999999u},
        {"1234567890", std::nullopt},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {"-1", std::nullopt},
        {"12a", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert::Decimal(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
