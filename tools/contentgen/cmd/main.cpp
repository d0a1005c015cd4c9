// contentgen --content <content folder> --out <folder> [--jobs N] [--review]
// Generates every image and sound of the game's own content.

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "tools/contentgen/Generator.h"

// Reads the flags, runs the generator once and turns the outcome into an exit code: 0 for success,
// 1 for an exception, 2 for a bad command line.
int main(int argc, char** argv) {
    contentgen::GeneratorOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag that takes a value matches only if another argument follows, so a trailing
        // "--out" falls through to the usage message and exits with 2.
        if (arg == "--content" && i + 1 < argc) {
            options.content = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            options.out = argv[++i];
        } else if (arg == "--jobs" && i + 1 < argc) {
            options.threads = std::atoi(argv[++i]);
        } else if (arg == "--review") {
            options.reviewSheets = true;
        } else {
            std::cerr
                << "usage: contentgen --content <content folder> --out <folder> [--jobs N] [--review]\n";
            return 2;
        }
    }
    // Catches an absent flag and one given as an empty string alike, before any work starts.
    if (options.content.empty() || options.out.empty()) {
        std::cerr << "contentgen: --content and --out are required\n";
        return 2;
    }
    try {
        // The steady clock can't jump when the system time is changed.
        const auto start = std::chrono::steady_clock::now();
        const auto manifest = contentgen::generateContent(options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << "contentgen: " << manifest.size() << " assets in " << seconds << " s\n";
    } catch (const std::exception& e) {
        std::cerr << "contentgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
