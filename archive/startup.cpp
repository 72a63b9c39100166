/*
 * Takes the program from its raw arguments to its exit. The main routine sets the paths and finds
 * out what the screen can do, lets the command line change that, then loads the configuration and
 * browses either one named archive or a loop of directories. An extract or replace is carried out
 * while the arguments are still being read, so it ends the program before the configuration is
 * loaded. Both browsing paths share the global settings and end in goodbye or an error exit.
 */
#include "startup.h"

#include <exception>
#include <new>
#include <optional>

#include "batch.h"
#include "browser.h"
#include "configuration.h"
#include "datafile.h"
#include "dirbrowser.h"
#include "errors.h"
#include "graphics.h"
#include "identify.h"
#include "inifile.h"
#include "mix.h"
#include "paths.h"
#include "pc/ascii.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "program_state.h"
#include "report.h"
#include "rewrite.h"
#include "settings.h"
#include "switches.h"
#include "text.h"
#include "textkit.h"
#include "vesainfo.h"
#include "viewers.h"

namespace {

void line(std::string_view text) { pc::console::printf("%.*s\n", int(text.size()), text.data()); }

void clearTextScreen() {
    textMode();
    setTextAttribute(colour::normal);
    fullWindow();
    clearScreen();
}

void printBanner() {
    // The start takes 35 columns with version V3.0, so the notice is padded on its left to 45 and
    // the line ends in column 80.
    const std::string start = "BRAXEL.EXE       The Braxelor  " + programVersion;
    line(start + padLeft(programNotice, 80 - start.size()));
    line("");
}

bool endsWithSeparator(const std::string& s) {
    return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

// ---------------------------------------------------------------- command line

struct CommandLine {
    std::string name;
    std::string startDirectory;
};

struct EntrySpec {
    bool byPosition = false;
    int64_t number = 0;
};

// Splits a spec such as P12 into its kind and its number. The letter must already be upper case,
// which readCommandLine sees to. The number may still be zero or negative here; its range is
// checked once the archive's count is known.
EntrySpec parseSpec(const std::string& spec) {
    EntrySpec s;
    int64_t n = 0;
    if (spec.size() < 2 || (spec[0] != 'I' && spec[0] != 'P') ||
        !parseDecimal(std::string_view(spec).substr(1), n))
        usageExit("Invalid file spec : " + spec + " !");
    s.byPosition = spec[0] == 'P';
    s.number = n;
    return s;
}

[[noreturn]] void commandLineOperation(bool extract, const std::string& name, const EntrySpec& spec,
                                       const std::string& fileName) {
    interactive = false;
    const std::string path = archivePath(name);
    line("Loading Mix. Please Wait...");
    MixArchive archive;
    if (!openArchive(archive, path))
        errorExit("Error Opening file: " + path, errorText(lastArchiveError, opOpen));
    // A replace waits for any other rewrite of the archive and then works on
    // its result.
    bool reloaded = false;
    // lockArchive has reported its own failure, so no text is added. The lock comes before the
    // range check and the position lookup because a reload can change both the count and the
    // order.
    if (!extract && !lockArchive(archive, reloaded)) errorExit("");
    if (spec.number < 1 || spec.number > archive.count) errorExit("Index out of range !");
    line(extract ? "Extracting file..." : "Replacing file...");
    // Both numberings start at 1: P3 takes the entry index stored for position 3, while I3 is
    // index 3 itself.
    const int index =
        spec.byPosition ? archive.positionTable[size_t(spec.number)] : int(spec.number);
    bool ok;
    if (extract) {
        ok = extractEntry(archive, index, fileName);
        if (ok) line("File extracted : " + fileName);
    } else {
        ok = replaceEntry(archive, index, fileName);
        if (ok) line("File replaced with : " + fileName);
    }
    closeArchive(archive);
    pc::exitProgram(ok ? 0 : 1);
}

CommandLine readCommandLine(int argc, char** argv) {
    CommandLine cl;
    bool haveName = false;
    // Help is looked for in all arguments first, so that an earlier -r does not change an archive
    // before a later help word is seen.
    for (int i = 1; i < argc; ++i)
        if (isHelpWord(argv[i])) helpExit();
    for (int i = 1; i < argc; ++i) {
        const std::string p = argv[i];
        // "/x" is a switch, but "/" and "/dir/name" are paths of this file system.
        const bool isSwitch = (!p.empty() && p[0] == '-') || (p.size() == 2 && p[0] == '/');
        if (isSwitch) {
            // Just the character after the sign counts, so -extract acts as -e. A lone - gives the
            // null character and ends as an invalid switch.
            const char sw = p.size() >= 2 ? upperCase(p.substr(1, 1))[0] : '\0';
            switch (sw) {
            case '?':
            case 'H': usageExit("", true);
            case 'E':
            case 'R': {
                const bool extract = sw == 'E';
                if (!haveName)
                    usageExit(extract ? "Specify mix file name before -e switch !"
                                      : "Specify mix file name before -r switch !");
                if (i + 2 >= argc) usageExit("Missing parameter(s) !");
                const EntrySpec spec = parseSpec(upperCase(argv[i + 1]));
                // This call does not return, so later arguments are not read: -f affects the
                // operation only when it is written before -e or -r.
                commandLineOperation(extract, cl.name, spec, argv[i + 2]);
            }
            case 'F':
            case 'L':
            case 'P': applyCommonSwitch(sw); break;
            case 'V': VesaReport();
            default: usageExit("Invalid switch !");
            }
            continue;
        }
        if (haveName) usageExit("Too many parameters !");
        cl.name = p;
        haveName = true;
    }
    return cl;
}

// ---------------------------------------------------------------- the two loops

[[noreturn]] void goodbye(const std::string& rememberedDirectory) {
    pc::dos::changeDirectory(rememberedDirectory);
    clearTextScreen();
    line("Thank you for using BRAXEL.");
    line("");
    pc::exitProgram(0);
}

[[noreturn]] void browseNamedArchive(const std::string& name, const std::string& remembered) {
    const std::string path = archivePath(name);
    line("");
    line("Loading Mix. Please Wait...");
    MixArchive archive;
    if (!openArchive(archive, path)) {
        line("");
        errorExit("Error Opening file: " + path, errorText(lastArchiveError, opOpen));
    }
    identifyEntries(archive);
    line("");
    // Set only after the archive has opened, so that a failed open does not clear the start-up
    // lines.
    settings.clearOnError = true;
    browseArchive(archive);
    closeArchive(archive);
    goodbye(remembered);
}

void viewLooseFile(const std::string& path, const DirListEntry& file) {
    pc::dos::Handle h = pc::dos::noHandle;
    if (int code = pc::dos::open(path, pc::dos::Access::read, h); code != 0) {
        messageBox("Error opening file : " + pc::cp437::fromHostName(path),
                   errorText(code, opOpen));
        return;
    }
    int64_t size = 0;
    pc::dos::size(h, size);
    if (size <= 0) {
        messageBox("Empty File !", "Nothing to view.");
    } else {
        // The viewer is given at most 2147483647 bytes; the cap also keeps the conversion to 32
        // bits from dropping high bits of a huge size.
        const uint32_t shown = uint32_t(std::min<int64_t>(size, 0x7FFFFFFF));
        pc::setTitleFile(file.name);
        viewEntry(h, shown, pc::cp437::fromHostName(file.name), file.type, {0, file.name});
        pc::setTitleFile("");
    }
    pc::dos::close(h);
}

[[noreturn]] void directoryLoop(std::string startDirectory, const std::string& remembered) {
    DirListing listing;
    bool firstTime = true;
    rereadDirectory = true;
    for (;;) {
        // Empty only on a first turn without a start directory, which then uses the current one.
        // Later turns return to the directory saved at the last selection, undoing any move made
        // by a viewer or the archive browser.
        if (!startDirectory.empty()) pc::dos::changeDirectory(startDirectory);
        if (rereadDirectory) {
            // The first read happens on the plain start-up screen and sorts by type. Later reads
            // run over a browser's screen, so they show a box and keep the listing's sort mode.
            if (firstTime) {
                line("Reading directory. Please Wait...");
                readDirectory(listing, "*.*", sortByType);
            } else {
                SavedBox box = progressBox("Reading directory. Please Wait...");
                readDirectory(listing, "*.*", listing.sortMode);
                closeBox(box);
            }
            rereadDirectory = false;
            firstTime = false;
        }
        settings.clearOnError = true;
        if (!browseDirectory(listing)) goodbye(remembered);
        const DirListEntry file = listing.selectedEntry();
        const std::string path = absolutePath(listing.directory + file.name);
        pc::dos::currentDirectory(startDirectory);
        if (file.type != "MIX") {
            viewLooseFile(path, file);
            continue;
        }
        SavedBox box = progressBox("Loading Mix. Please Wait...");
        MixArchive archive;
        if (!openArchive(archive, path)) {
            closeBox(box);
            errorExit("Error Opening file: " + path, errorText(lastArchiveError, opOpen));
        }
        identifyEntries(archive);
        // The box must be gone before the browser draws, since closing it puts the old cells back.
        closeBox(box);
        browseArchive(archive);
        closeArchive(archive);
    }
}

}  // namespace

void braxelMain(int argc, char** argv) {
    // Anything thrown that nobody handles ends the program with the report.
    std::set_terminate([] {
        try {
            // With no exception in flight, or one of another type, control leaves the try block
            // and reaches the general code 217.
            if (auto e = std::current_exception()) std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            runtimeError(203);
        } catch (...) {
        }
        runtimeError(217);
    });
    if (isBatchCommandLine(argc, argv)) runBatch(argc, argv);
    const std::string programDir = pc::dos::programDirectory();
    settings.iniPath = pc::dos::joinPath(programDir, "BRAXEL.INI");
    dataPath = pc::dos::joinPath(programDir, "BRAXEL.DAT");
    if (!RegisterBuiltInFont()) pc::exitProgram(1);
    // Must come before readCommandLine: -l clears this flag, and a later assignment could set it
    // again. CheckMode101 runs only when DetectVesa succeeds.
    settings.hiResAvailable = DetectVesa() && CheckMode101();

    printBanner();
    CommandLine cl = readCommandLine(argc, argv);

    line("Loading INI file...");
    loadConfiguration();
    line("Loading Data file....");
    loadDataFile(configuration());
    line("Processing INI file...");
    applyConfiguration();
    if (warningsShown) {
        line("");
        line("Press any key to continue...");
        pc::console::waitKey();
        line("");
    }
    searchGameArchives();

    std::string startDirectory;
    if (!cl.name.empty()) {
        std::string dir = cl.name;
        // A trailing separator demands a directory; a plain name is tried as a directory and
        // otherwise stays an archive name. Stripping stops at one character so that the root /
        // survives.
        if (endsWithSeparator(dir)) {
            while (dir.size() > 1 && endsWithSeparator(dir)) dir.pop_back();
            if (!pc::dos::isDirectory(dir)) errorExit("Directory not found !");
            startDirectory = dir;
            cl.name.clear();
        } else if (pc::dos::isDirectory(dir)) {
            startDirectory = dir;
            cl.name.clear();
        }
    }
    std::string remembered;
    pc::dos::currentDirectory(remembered);
    if (!cl.name.empty()) browseNamedArchive(cl.name, remembered);
    directoryLoop(startDirectory, remembered);
}
