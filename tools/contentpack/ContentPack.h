#pragma once
// The items of the game's container, gathered from the source tree's content/ folder and the
// generator's output folder:
//   - every asset of the generator's manifest.txt, its file's bytes under its item name;
//   - every .txt file of content/data/ as a text item named after the file without its extension
//     ("datafile.txt" is the item "datafile", which the game opens as "+datafile");
//   - every .txt file of content/maps/ likewise: the quest's map data, connection and flag-path files
//     ("mapdata_1.txt" is "+mapdata_1");
//   - every .txt file of content/puzzles/ likewise: the parlor puzzles and the quest puzzles
//     ("puzzle3_7.txt" is "+puzzle3_7");
//   - every entry of the string tables content/strings/*.txt (one file per part of the game, read in
//     name order) as a text item named by its key.
// Text items get CR LF line ends and a terminating NUL (TextItem).

#include <filesystem>
#include <vector>

#include "tools/container/ContainerWriter.h"

namespace contentpack {

// Data files, map files and puzzle files in name order, then the strings file by file in name order,
// then the assets in manifest order. Throws std::runtime_error for a file that cannot be read and for
// a malformed manifest or string table; names given twice are left to PackContainer.
std::vector<ContainerEntry> gatherContent(const std::filesystem::path& content,
                                          const std::filesystem::path& generated);

}  // namespace contentpack
