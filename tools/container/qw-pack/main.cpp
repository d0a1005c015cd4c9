// qw-pack: packs files into the game's container. Run with --help for the usage.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/container/ContainerWriter.h"

namespace {

constexpr const char* kUsage =
    "usage: qw-pack OUT.bin ITEM... \n"
    "       qw-pack --help\n"
    "\n"
    "Packs files into a container that the game reads as its data file.\n"
    "\n"
    "ITEM is one of:\n"
    "  NAME=PATH        the bytes of PATH, stored under NAME\n"
    "  text:NAME=PATH   a text item: every LF not after a CR becomes CR LF and one NUL byte ends it\n"
    "  @LIST            the items of the file LIST, one per line; empty lines and lines that start\n"
    "                   with '#' are skipped, and a relative PATH is taken from LIST's folder\n"
    "\n"
    "NAME is stored as given, without the '+' the game's data puts in front of item names; it ends at\n"
    "the first '='. Items keep the order given. OUT.bin is replaced only once it is complete.\n";

// Replaces whatever the vector held. An empty file succeeds and yields no bytes.
bool readFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The slash is kept so that a relative path can be appended directly: "a/b.list" gives "a/". A
// path without a slash gives an empty base, which leaves relative paths to the current folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Turns one description into an item and appends it only once its file has been read. With the
// base "src/", "text:datafile=a.txt" reads src/a.txt and stores it as a text item named datafile.
bool addItem(const std::string& spec, const std::string& base, std::vector<ContainerEntry>* items,
             std::string* error) {
    std::string rest = spec;
    // Searching backwards from position 0 can match only at the very start.
    const bool text = rest.rfind("text:", 0) == 0;
    if (text) rest.erase(0, 5);
    const size_t eq = rest.find('=');
    // Both sides of the '=' must be non-empty, which also makes the look at the first character of
    // the path below valid.
    if (eq == std::string::npos || eq == 0 || eq + 1 == rest.size()) {
        *error = "not NAME=PATH: " + spec;
        return false;
    }
    ContainerEntry entry;
    entry.name = rest.substr(0, eq);
    std::string path = rest.substr(eq + 1);
    // The base applies to relative paths only; arguments from the command line come with an empty
    // base.
    if (path[0] != '/') path = base + path;
    std::vector<uint8_t> bytes;
    if (!readFile(path, &bytes)) {
        *error = "cannot read " + path;
        return false;
    }
    // Text conversion builds a new vector from a view of the bytes, while raw bytes are moved
    // without a copy.
    entry.bytes = text ? TextItem(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                       : std::move(bytes);
    items->push_back(std::move(entry));
    return true;
}

// Stops at the first bad line, with the items before it already appended. Lines go straight to
// addItem, so an '@' has no special meaning inside a list and lists do not nest.
bool addList(const std::string& listPath, std::vector<ContainerEntry>* items, std::string* error) {
    std::ifstream in(listPath);
    if (!in) {
        *error = "cannot read " + listPath;
        return false;
    }
    const std::string base = folderOf(listPath);
    std::string line;
    while (std::getline(in, line)) {
        // In a list with CR LF line ends, getline leaves the CR. It would become part of the path
        // and keep blank lines from counting as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!addItem(line, base, items, error)) return false;
    }
    return true;
}

}  // namespace

// Exits with 0 on success or for the help text, 1 when an item or the output fails, and 2 when no
// arguments are given. The usage goes to the standard output only when asked for.
int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<ContainerEntry> items;
    std::string error;
    // The first argument is the output, so items start at the second. With no items at all, a
    // container with an empty directory is written.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An empty argument has a NUL as its first character, so it goes to addItem and is refused
        // there.
        const bool ok =
            arg[0] == '@' ? addList(arg.substr(1), &items, &error) : addItem(arg, "", &items, &error);
        if (!ok) {
            std::fprintf(stderr, "qw-pack: %s\n", error.c_str());
            return 1;
        }
    }
    // The output is touched only after every input has been read, so a missing input leaves an
    // existing container as it was.
    if (!WriteContainer(argv[1], items, &error)) {
        std::fprintf(stderr, "qw-pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
