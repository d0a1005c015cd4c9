#pragma once
// A suite over the game's own container: its data file is loaded once, over a profile store of its
// own, and each test works on the dialogs the loader made.

#include <gtest/gtest.h>

#include "corelib/lang/ResourceFile.h"
#include "engine/DataLoader.h"
#include "engine/User.h"
#include "engine/tests/StoreFolder.h"
#include "game/frontend/FrontEndClasses.h"

class GameDataSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        closeResourceFiles();
        linkFrontEndClasses();
        lang::Ref<lang::ResourceFile> container = lang::Ref<lang::ResourceFile>::adopt(
            lang::ResourceFile::atPath(QUENWICK_BUILD_DIR "/game/app/data/tumbeloIV.bin"));
        chainResourceFile(container.get());
        folder = new StoreFolder;
        const lang::Ref<sprite::User> opened = folder->open();
        lang::assignRef(user, opened.get());
        loader = new sprite::DataLoader("", nullptr, user);
        ASSERT_TRUE(loader->doLoad("+datafile"));
    }
    static void TearDownTestSuite() {
        lang::releaseAndClear(loader);
        lang::releaseAndClear(user);
        delete folder;
        folder = nullptr;
        closeResourceFiles();
    }

    inline static StoreFolder* folder = nullptr;
    inline static sprite::User* user = nullptr;
    inline static sprite::DataLoader* loader = nullptr;
};
