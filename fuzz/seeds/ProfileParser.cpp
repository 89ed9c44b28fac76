/*
 * Writes five settings texts into the given directory, from a regular one to files with a byte
 * order mark, mixed encodings, repeated names and broken lines.
 */
#include "fixtures/SeedFiles.h"

#include <iostream>
#include <string_view>

namespace {

void WriteText(const std::string& directory, const std::string& name, std::string_view text) {
    kv::seeds::Write(directory, name,
                     {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_ProfileParser DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    WriteText(directory, "settings.ini",
              "[MAIN]\nlp=/home/user/pictures\nInit=111011000000000401010101000000000000010000\n"
              "dV=500500500150\n\n[PROGRAM]\nUser1=Editor\xC2\xA5/usr/bin/ed\n\n[BATCH]\n"
              "Prefix=BATCH\nStart=0\n");
    WriteText(directory, "bom-crlf.ini", "\xEF\xBB\xBF[MAIN]\r\nlp=C:\\WINDOWS\r\n; note\r\n");
    // The literal is split after \xA5 because the C that follows is a hex digit and would be read
    // into the escape.
    WriteText(directory, "windows-1252.ini",
              "[PROGRAM]\r\nUser1=Paint\xA5"
              "C:\\PAINT.EXE\r\nUser2=Caf\xC3\xA9\xC2\xA5/x\r\n");
    // Sections and keys recur in different case, and the last line has neither an equals sign nor
    // a line end.
    WriteText(directory, "duplicates.ini", "[main]\nLP=a\nlp=b\n[MAIN]\nInit=1\n[BATCH]\nx");
    WriteText(directory, "odd-lines.ini", "  [ MAIN ] trailing\n=\nkey\n'q'='v'\r[\n]\n\r");
    return 0;
}
