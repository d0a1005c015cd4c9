#pragma once
// A private folder for one test's databases and resources, removed with everything in it at the end.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "corelib/lang/Object.h"
#include "engine/User.h"

class StoreFolder {
public:
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quenwick-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~StoreFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    void write(std::string_view name, std::string_view content) const {
        std::ofstream(file(name), std::ios::binary) << content;
    }

    // A store on this folder, opened for the options name; overrides come from resources (empty: none).
    lang::Ref<sprite::User> open(const char* optionsName = "TumbeloIV",
                                 const std::string& resources = "") const {
        auto user = lang::Ref<sprite::User>::adopt(new sprite::User(path_, resources));
        user->loadOptions(optionsName);
        return user;
    }

private:
    std::string path_;
};
