#pragma once
// The content lint: checks a built container against the rules the game's loading relies on and
// against what the code binds (Contract).
//   - every data file the code loads, and every sub-file they reach, reads cleanly: every class a
//     record names is a registered sprite class with a record-numbers entry that its number count
//     fits; no sub-file names itself or a file that includes it; no name is or begins like a number
//     (a digit, '-' or '.'); no <sounds> entry has 2 characters or fewer; every image, image pack,
//     sound and sub-file they name exists, images and sounds as such;
//   - every name of the contract exists, of its kind (and a sprite of its class, when one is named);
//   - no text item (any item that is neither an image nor a sound) has a line that ends in a bare LF;
//   - every class of the record-numbers lists is registered.
//   - every quest map the container holds keeps the map rules (MapLint.h).
// Loose files (names without "+") are looked up in the container's folder, as the game does.

#include <string>
#include <vector>

#include "tools/contentlint/Contract.h"

namespace contentlint {

// The problems, "WHERE: message" each, in a stable order; none means the container passes. A container
// that cannot be opened is one problem. Pending names the container lacks go to pending, when given, in
// the same form.
std::vector<std::string> lintContainer(const std::string& containerPath, const Contract& contract,
                                       std::vector<std::string>* pending = nullptr);

}  // namespace contentlint
