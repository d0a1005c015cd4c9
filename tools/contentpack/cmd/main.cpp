// contentpack --content <content folder> --generated <generator output> --out <container>
// Packs the game's container from the text sources and the generated assets.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/contentpack/ContentPack.h"

// Returns 0 when the container is written, 1 when gathering or writing fails, and 2 for a wrong
// call.
int main(int argc, char** argv) {
    std::string content, generated, out;
    // Options come in pairs of name and value, in any order; a repeated one takes its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--content") {
            content = argv[i + 1];
        } else if (arg == "--generated") {
            generated = argv[i + 1];
        } else if (arg == "--out") {
            out = argv[i + 1];
        } else {
            // An unknown option empties content, so the check below prints the usage.
            content.clear();
            break;
        }
    }
    // The program name and whole pairs make argc odd, 7 for a full call; an even count means a
    // name without its value.
    if (content.empty() || generated.empty() || out.empty() || argc % 2 == 0) {
        std::cerr << "usage: contentpack --content <content folder> --generated <generator output> --out "
                     "<container>\n";
        return 2;
    }
    try {
        const std::vector<ContainerEntry> items = contentpack::gatherContent(content, generated);
        const std::filesystem::path folder = std::filesystem::path(out).parent_path();
        // Runs after gathering, so bad input creates no folder. A bare file name has an empty
        // parent and needs none.
        if (!folder.empty()) std::filesystem::create_directories(folder);
        std::string error;
        if (!WriteContainer(out, items, &error)) {
            std::cerr << "contentpack: " << error << "\n";
            return 1;
        }
        std::cout << "contentpack: " << items.size() << " items in " << out << "\n";
    } catch (const std::exception& e) {
        std::cerr << "contentpack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
