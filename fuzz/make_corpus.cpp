// Writes the seed corpus of every fuzz target: make_corpus OUTDIR SOURCEDIR
// gives OUTDIR/<target>/seed-NNN for each seed of FuzzSeeds.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR SOURCEDIR\n", argv[0]);
        return 2;
    }
    FuzzStartUp();
    std::string out = argv[1];
    mkdir(out.c_str(), 0755);
    for (const char* target : {"config", "text_file", "compiler", "address", "browser_loaders", "nodediff"}) {
        std::string dir = out + "/" + target;
        mkdir(dir.c_str(), 0755);
        int n = 0;
        for (const std::string& seed : FuzzSeeds(target, argv[2])) {
            char name[32];
            std::snprintf(name, sizeof name, "/seed-%03d", n++);
            FuzzWriteFile(dir + name, seed);
        }
        std::printf("%s: %d seeds\n", target, n);
    }
    return 0;
}
