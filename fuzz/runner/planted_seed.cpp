// Writes the seed that hits the planted fault into the folder named first.
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::ofstream(std::filesystem::path(argv[1]) / "seed", std::ios::binary) << "FAULT!";
    return 0;
}
