#pragma once
// The pictures of content/art/instructions.txt: the instructions dialog's first screen (its frame,
// title and the basics of play) and its picture pages, whose words come from the string tables and
// whose block icons from the block strip. A text that does not fit its place stops the run, so that
// no page ships with words cut off.

#include <map>
#include <string>

namespace artkit {
class Recipe;
}

namespace contentgen {

class AssetSink;
class JobRunner;

// strings: every text of content/strings by key (UTF-8); blocks: content/art/blocks.txt.
void addInstructionJobs(const artkit::Recipe& instructions, const artkit::Recipe& blocks,
                        const std::map<std::string, std::string>& strings, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
