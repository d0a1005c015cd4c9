#pragma once
// What the code expects of the content, kept beside the code in plain text files that the lint
// gathers from the source tree, so that each folder extends its own:
//
// bound-names.txt: one name the code binds per line, "KIND NAME"; ';' starts a comment.
//   datafile +NAME   a data file the code loads; the lint checks it and every sub-file it reaches
//   item +NAME       a container item of any kind
//   image +NAME      a container item that is an image (loaded by item name)
//   image NAME       an image of the main data file's image table (found with getImage)
//   sound +NAME      a container item that is a sound (loaded by item name)
//   sound N          sound number N of the main data file
//   string KEY       a string item (a text item with its terminating NUL)
//   sprite NAME      a sprite record of the main data file; PARENT/NAME is a record of the sub-file of
//                    the record PARENT, and so on down
//   sprite NAME CLASS  the same, of class CLASS or a class derived from it
// A line that begins with "pending" names what a screen still being built will bind: its absence is
// reported as pending, not as a problem.
//
// record-numbers.txt: how many numbers a sprite record of a class may carry, "CLASS COUNT...", where
// COUNT is N, N-M or N+ (N or more); ';' starts a comment. Every class a data file names needs a line.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace contentlint {

// The main data file: the one the canvas loads, whose tables unqualified image, sound and sprite names
// refer to.
inline constexpr const char* kMainDataFile = "+datafile";

struct BoundName {
    std::string kind;
    std::string name;
    std::string where;      // file:line
    std::string className;  // sprites only; empty for any class
    bool pending = false;
};

struct CountRange {
    int from = 0;
    int to = 0;  // -1: no upper bound
};

struct RecordNumbers {
    std::vector<CountRange> counts;
    std::string where;

    bool allows(int count) const;
    // "4, 5 or 8", "2-7", "3 or more".
    std::string describe() const;
};

class Contract {
public:
    // Every bound-names.txt and record-numbers.txt below root, skipping hidden folders and build
    // trees (folders that hold a CMakeCache.txt), in path order; where names the file relative to root.
    static Contract fromSourceTree(const std::filesystem::path& root);

    void addBoundNames(std::string_view text, const std::string& fileName);
    void addRecordNumbers(std::string_view text, const std::string& fileName);

    const std::vector<BoundName>& boundNames() const { return boundNames_; }
    const std::map<std::string, RecordNumbers>& recordNumbers() const { return recordNumbers_; }
    // Malformed lines and classes given twice.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<BoundName> boundNames_;
    std::map<std::string, RecordNumbers> recordNumbers_;
    std::vector<std::string> problems_;
};

}  // namespace contentlint
