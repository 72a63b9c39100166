/*
 * Runs the platform startup, then passes the same arguments to the program.
 */
#include "pc/machine.h"
#include "startup.h"

int main(int argc, char** argv) {
    pc::startup(argc, argv);
    braxelMain(argc, argv);
}
