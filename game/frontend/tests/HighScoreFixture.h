#pragma once
// A high-score dialog on a small hand-made layout, with a canvas (whose monitor the dialog takes), an
// in-memory user store and string items whose texts name their keys, so that a test can press its
// buttons by position and read which message it shows.

#include <gtest/gtest.h>

#include <string>

#include "engine/ButtonSprite.h"
#include "engine/User.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/frontend/HighScoreSprite.h"

class HighScoreFixture : public ::testing::Test {
public:
    // The dialog's place on the canvas and its layout numbers.
    static constexpr int kX = 100, kY = 50;
    static constexpr int kTopY = 120, kNameX = 100, kLevelX = 300, kScoreX = 450;

protected:
    // Opens the string items for the suite: "getglob" reads "[getglob]", and so on; closed again after
    // it, so that the suites that follow find no container of its own.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A press and a release at the middle of the named button (a child of the dialog or of its prompt).
    int press(const char* button);
    void release();
    // The answer of a press at a point of the canvas.
    int pressAt(int x, int y);
    // Renders n frames of the dialog, as the render thread does under the canvas monitor.
    void step(int n = 1);

    sprite::ButtonSprite* button(const char* name);
    sprite::SpriteBase* child(const char* name);
    // The text of the message's first line, "" when it is hidden.
    std::string message();
    // The texts of visible row r: rank, name, level, score; "" for a hidden one.
    std::string rowText(int r);

    // The colour of text i as drawn (0xRRGGBB), after a step has made it drawable.
    uint32_t textColour(int i);
    // Stores rows (name, level, score) in key's local table.
    void storeLocal(const char* key, std::initializer_list<std::tuple<const char*, int, int>> rows);

    lang::Ref<Tumbelo4Canvas> canvas_;
    lang::Ref<sprite::User> user_;
    lang::Ref<HighScoreSprite> dialog_;
    int frame_ = 0;
};
