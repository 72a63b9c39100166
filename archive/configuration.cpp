/*
 * Keeps the INI file in memory and turns its keys into settings. loadConfiguration must run first,
 * since the other functions read the stored copy and would find it empty. applyConfiguration looks
 * palette names up with paletteNumber, so the data file's palettes have to be loaded before it. A
 * value it cannot use gives a warning and the run goes on, while a file that cannot be loaded ends
 * the program. searchGameArchives settles which folders the game's archives are taken from.
 */
#include "configuration.h"

#include <optional>
#include <string>
#include <vector>

#include "datafile.h"
#include "errors.h"
#include "pc/dos.h"
#include "report.h"
#include "settings.h"
#include "text.h"
#include "textkit.h"

namespace {

IniFile loaded;

}  // namespace

const IniFile& configuration() { return loaded; }

void loadConfiguration() {
    if (int code = loadIni(settings.iniPath, loaded); code != 0) {
        // An overflow goes to runtimeError under its own code and is not reported as a file that
        // could not be opened.
        if (code == collectionOverflowError) runtimeError(code);
        errorExit("Error Loading INI file !", errorText(code, opOpen));
    }
}

namespace {

void badValue(const char* section, const char* key, const std::string& value) {
    printWarning(std::string("INI Warning : Section [") + section + "] :",
                 std::string("  Bad value for '") + key + "' : '" + value + "' !");
}

// TRUE / FALSE, ON / OFF and the like: which of the two, or nothing.
std::optional<bool> choice(const std::string& value, const char* yes, const char* no) {
    if (sameText(value, yes)) return true;
    if (sameText(value, no)) return false;
    return std::nullopt;
}

void onOff(const char* section, const char* key, bool& setting,
           const char* shownSection = nullptr) {
    const std::string value = iniValue(configuration(), section, key);
    if (auto v = choice(value, "ON", "OFF")) setting = *v;
    else badValue(shownSection ? shownSection : section, key, value);
}

// Unlike the other keys, an unknown or empty name does not keep the setting: it goes to palette 1.
// The test is n > 0 because paletteNumber counts from 1 and answers 0 for no match.
void paletteKey(const char* section, int& setting) {
    const std::string value = iniValue(configuration(), section, "Palette");
    const int n = paletteNumber(value);
    if (n > 0) {
        setting = n;
        return;
    }
    printWarning(std::string("INI Warning : Section [") + section + "] :",
                 "  Bad Palette name : '" + value + "' !");
    setting = 1;
}

}  // namespace

void applyConfiguration() {
    const IniFile& ini = configuration();
    std::string value = iniValue(ini, "Options", "Expert");
    if (!choice(value, "TRUE", "FALSE")) badValue("Options", "Expert", value);

    value = iniValue(ini, "Options", "LowRes");
    if (auto v = choice(value, "TRUE", "FALSE")) {
        // TRUE takes high resolution away unless lowResForced is set; FALSE changes nothing, so it
        // does not bring back a mode switched off earlier.
        if (*v && !settings.lowResForced) settings.hiResAvailable = false;
    } else {
        badValue("Options", "LowRes", value);
    }

    value = iniValue(ini, "Options", "SinglePageVesa");
    if (auto v = choice(value, "TRUE", "FALSE")) {
        // FALSE clears the setting in either case, TRUE sets it only while singlePageForced is
        // off.
        if (!*v) settings.singlePageVesa = false;
        else if (!settings.singlePageForced) settings.singlePageVesa = true;
    } else {
        badValue("Options", "SinglePageVesa", value);
    }

    value = iniValue(ini, "Mix", "Order");
    if (auto v = choice(value, "POS", "INDEX")) settings.listByPosition = *v;
    else badValue("Mix", "Order", value);

    value = iniValue(ini, "Mix", "LastCol");
    if (auto v = choice(value, "OFFSET", "ID")) settings.lastColumnOffset = *v;
    else badValue("Mix", "LastCol", value);

    onOff("Cps", "Zoom", settings.cpsZoom);
    paletteKey("Cps", settings.cpsPalette);

    value = iniValue(ini, "Map", "Zoom");
    // Comparing the exact text shuts out other values, so stoi gets one of four numbers and cannot
    // throw.
    if (value == "-2" || value == "1" || value == "2" || value == "4")
        settings.mapZoom = std::stoi(value);
    else badValue("Maps", "Zoom", value);

    onOff("Shp", "All", settings.shpAll);
    onOff("Shp", "Shadows", settings.shpShadows);
    onOff("Shp", "Zoom", settings.shpZoom);
    paletteKey("Shp", settings.shpPalette);
    onOff("Tmp", "Zoom", settings.tmpZoom);
    paletteKey("Tmp", settings.tmpPalette);
}

namespace {

// The order decides which copy wins: configured folder, current folder, program folder, disc. An
// empty configured folder is left out.
std::vector<std::string> searchList(const std::string& first) {
    std::vector<std::string> list;
    if (!first.empty()) list.push_back(first);
    std::string current;
    pc::dos::currentDirectory(current);
    list.push_back(withBackslash(current));
    list.push_back(withBackslash(pc::dos::programDirectory()));
    // The game's own disc comes last.
    if (const std::string cd = pc::dos::firstCdromRoot(); !cd.empty())
        list.push_back(withBackslash(cd));
    return list;
}

// Answers the folder, not the file, and an empty string when none has it. The name is joined on as
// it is, so the folders in the list must end in a backslash.
std::string findIn(const std::vector<std::string>& list, const char* name) {
    for (const std::string& dir : list)
        if (fileExists(dir + name)) return dir;
    return {};
}

}  // namespace

void searchGameArchives() {
    std::string theater = cut(iniValue(configuration(), "Directories", "Theater"), 70);
    std::string conquer = cut(iniValue(configuration(), "Directories", "Conquer"), 70);
    settings.theaterDir = withBackslash(theater);
    settings.conquerDir = withBackslash(conquer);

    const std::string t = findIn(searchList(settings.theaterDir), "desert.mix");
    // desert.mix picks the folder, and theaterFound also wants winter.mix and temperat.mix in that
    // same folder. With no match the configured folder stays in the settings.
    if (!t.empty()) {
        settings.theaterDir = t;
        settings.theaterFound = fileExists(t + "winter.mix") && fileExists(t + "temperat.mix");
    }
    const std::string c = findIn(searchList(settings.conquerDir), "conquer.mix");
    if (!c.empty()) {
        settings.conquerDir = c;
        settings.conquerFound = true;
    }
}
