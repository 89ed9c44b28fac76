/*
 * Writes four small text files, two processor listings, a memory listing and a help index, into
 * the directory named by the first argument. Each text passes through the local Write, which hands
 * its bytes to the shared seed writer. Without an argument nothing is written and the status is 2.
 */
#include "fixtures/SeedFiles.h"

#include <cstdint>
#include <iostream>
#include <string>

namespace {

void Write(const std::string& directory, const std::string& name, const std::string& text) {
    // The length comes from the string, so no terminating zero ends up in the file.
    kv::seeds::Write(directory, name,
                     {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_MachineFactsAndHelpIndex DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    Write(directory, "cpuinfo-x86.txt",
          std::string("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                      "flags\t\t: fpu vme de pse tsc msr pae\n\nprocessor\t: 1\nflags\t\t: fpu\n"));
    Write(directory, "cpuinfo-arm.txt",
          std::string("processor : 0\nFeatures : half thumb vfpv3 neon\n"));
    Write(directory, "meminfo.txt",
          std::string("MemTotal:       16318480 kB\nMemFree:         1048576 kB\n"
                      "MemAvailable:    8159240 kB\n"));
    Write(directory, "index.txt",
          std::string("# topics\ncontext 1 contents.html\ncontext 1009 preferences.html\n"
                      "keyword rename.html Rename, folder\n"
                      "contents 0 contents.html Contents\ncontents 1 rename.html Renaming\n"));
    return 0;
}
