#pragma once
// The shop of content/art/shop.txt: the store's backdrop with its shelves of cubbies, the card and
// the counter; the item pictures at two sizes (board blocks for the power-ups, drawings for the rest);
// the item button, coins, tags, stamps and the pouch's level; the card's lines; the shade behind the
// pop-up; the canvas's purchase dialogs; and the shop's fonts and buttons.

#include <map>
#include <string>

#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

// blocks is content/art/blocks.txt, whose blocks picture the power-ups; interface holds the button
// styles the shop's buttons may wear; strings holds the words the pictures carry.
void addShopJobs(const artkit::Recipe& shop, const artkit::Recipe& blocks, const artkit::Recipe& interface,
                 const std::map<std::string, std::string>& strings, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
