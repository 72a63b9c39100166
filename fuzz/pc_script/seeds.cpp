// Writes seed scripts for the script fuzzer into the folder named first.
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    // Together they cover keys by name and by code, mouse buttons, waits, a comment, a blank line
    // and a very large number.
    const char* seeds[] = {
        "key Esc\nkey Alt-1\nkey 0x1E61\nkey Shift-F1\n",
        "type Hello, world!\nkey Enter\n",
        "mouse 10 20\nclick 30 40\nclick 50 60 right\npress 1 2 left\nmouse 3 4\nrelease\n",
        "wait 100\nkey a\nwait 0\n# comment\n\nsnap first\nkey b\n",
        "press 5 5 right\nrelease right\nkey Ctrl-W\nwait 99999999999\n",
    };
    int n = 0;
    // The temporary stream closes at the end of the statement, so each file is written out before
    // the next one opens.
    for (const char* s : seeds) std::ofstream(dir / ("seed" + std::to_string(n++) + ".txt")) << s;
    return 0;
}
