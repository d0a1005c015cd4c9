// contentlint --container <tumbeloIV.bin> --source <source tree>
// Checks a built container against the content rules and the names the code binds (the
// bound-names.txt and record-numbers.txt files of the source tree). Exit 0 when it passes, 1 with
// one problem a line on stderr.

#include <iostream>
#include <string>

#include "tools/contentlint/Contract.h"
#include "tools/contentlint/Lint.h"

int main(int argc, char** argv) {
    std::string container, source;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--container") container = argv[i + 1];
        if (arg == "--source") source = argv[i + 1];
    }
    if (container.empty() || source.empty() || argc != 5) {
        std::cerr << "usage: contentlint --container <tumbeloIV.bin> --source <source tree>\n";
        return 2;
    }
    const contentlint::Contract contract = contentlint::Contract::fromSourceTree(source);
    std::vector<std::string> pending;
    const std::vector<std::string> problems = contentlint::lintContainer(container, contract, &pending);
    // Names of screens still being built: not yet in the content, and not a fault of it.
    for (const std::string& name : pending) std::cout << "pending: " << name << "\n";
    for (const std::string& problem : problems) std::cerr << problem << "\n";
    if (!problems.empty()) {
        std::cerr << "contentlint: " << problems.size() << " problems in " << container << "\n";
        return 1;
    }
    std::cout << "contentlint: " << container << " passes (" << contract.boundNames().size()
              << " bound names, " << contract.recordNumbers().size() << " classes)\n";
    return 0;
}
