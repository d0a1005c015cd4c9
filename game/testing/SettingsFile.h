#pragma once
// The game's settings as they lie in its store's SQLite file, read from outside while the game may be
// running: the file opened read-only for each read, which sees only what the game has committed.
// What a whole-game test saw the game confirm on the screen can be checked against it, and again
// after the game was killed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SettingsFile {
public:
    // The game's options name: its store's domain is "quenwick." + this.
    static constexpr const char* kOptionsName = "TumbeloIII";

    // The store of the game whose XDG_CONFIG_HOME is settingsFolder.
    explicit SettingsFile(const std::string& settingsFolder);

    const std::string& path() const { return path_; }
    bool exists() const;
    // A key's value; none when the key, the file or the kind of value is not there.
    std::optional<std::string> text(const std::string& key) const;
    std::optional<long long> number(const std::string& key) const;
    std::optional<std::vector<uint8_t>> bytes(const std::string& key) const;
    // Every key, in no particular order; empty when the file cannot be read.
    std::vector<std::string> keys() const;
    // Files the store moved aside as damaged, beside the store.
    std::vector<std::string> damagedFiles() const;

private:
    std::string folder_;
    std::string path_;
};
