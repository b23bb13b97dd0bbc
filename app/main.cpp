/*
 * Hands the command line to the host and returns its exit code.
 */
#include "host.h"

int main(int argc, char** argv) {
    return host::Main(argc, argv);
}
