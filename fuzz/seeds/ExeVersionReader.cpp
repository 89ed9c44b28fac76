/*
 * Writes six files into the given directory as starting inputs: PE and NE programs with the same
 * kinds of resources, an icon file and a bare version tree.
 */
#include "fixtures/ExeFixtures.h"
#include "fixtures/SeedFiles.h"

#include <fstream>
#include <iostream>
#include <string>

using namespace kv::fixtures::exe;

using kv::seeds::Write;

namespace {

// `wide` picks the text width of the version data, true for PE and false for NE here. Two
// translations are declared but only 0407/04E4 gets a string table, so the 0409 pair has none to
// match.
std::vector<ResourceSpec> Resources(bool wide) {
    VersionSpec shape;
    shape.translations = {{0x0407, 0x04E4}, {0x0409, 0x04E4}};
    shape.tables.push_back({"040704E4", {{"CompanyName", "Turmfalke"}}});
    auto resources = IconResources({{16, 16, 4, 1}, {32, 32, 4, 2}});
    resources.push_back({16, 1, MakeVersionResource(shape, wide)});
    return resources;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_ExeVersionReader DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    Write(directory, "pe32.exe", MakePe(Resources(true)));
    Write(directory, "pe64.dll", MakePe(Resources(true), {.pe64 = true}));
    Write(directory, "ne.drv", MakeNe(Resources(false)));
    Write(directory, "loop.exe", MakePe(Resources(true), {.loopingDirectory = true}));
    Write(directory, "icons.ico", MakeIconFile({{32, 32, 8, 3}, {48, 48, 4, 4}}));
    // No program around it, for the target's pass that takes the input as a version tree.
    Write(directory, "tree.bin", MakeVersionResource({}, true));
    return 0;
}
