#pragma once
// The picture of one node of a quest map: a challenge, a shop, a casino, the start or the exit. It
// shows the node's state (closed, open, completed), plays the unlock sequence (a key turns, the block
// that closes the node bursts, confetti flies, an arrow starts to bob), shows the node's title plate
// while the pointer rests on it, fades its marks while the flag stands on it, and supplies the
// invisible rectangular button that takes the node's clicks. The map drives it; a node never decides
// progression itself.
//
// Its pictures are eleven sub-sprites, copies of templates the canvas hands over once; the node
// itself draws nothing of its own. Positions are map coordinates around the node centre (Challenge
// fields 1 and 2). Runs under the canvas monitor: clicks and hover on the input thread, frames and
// the sub-sprites' end notices on the render thread.

#include <vector>

#include "engine/AnimateSprite.h"
#include "game/quest/Challenge.h"

namespace sprite {
class DialogSprite;
class RectButtonSprite;
}  // namespace sprite

class MapNodeSprite : public sprite::AnimateSprite {
    QW_DECLARE_CLASS(MapNodeSprite)

public:
    static constexpr int kKeyShowsSound = 20;
    static constexpr int kKeyTurnsSound = 21;
    static constexpr int kOpenedSound = 22;
    // Frames of the strips (cols = frames per row).
    static constexpr int kFlashlightFrame = 11;  // node image of a flashlight challenge
    static constexpr int kFlashlightRow = 8;     // opened marker frame, star and explosion row
    static constexpr int kShopOpenFrame = 12;
    static constexpr int kCasinoOpenFrame = 9;
    static constexpr int kSpecialTitleFrame = 12;
    static constexpr int kShopLockedTitleFrame = 8;
    static constexpr int kShopOpenTitleFrame = 13;
    // The title's plate fills the top of its frame to this height; the rest of the frame is clear.
    static constexpr int kTitlePlateHeight = 32;

    // The top of a title frame of titleHeight for a node whose picture's top is nodeTop, with the map
    // at mapY on the screen: below the node, or above it where the plate would pass the window's foot.
    static int titleTop(int nodeTop, int titleHeight, int mapY);

    MapNodeSprite() = default;
    ~MapNodeSprite() override;

    // Keeps a hidden copy of each template; nodeImage, completed, ... as the data file names them
    // ("nodetype", "nodecompletemarker", "nodecompletestar", "nodeunlockedarrowanim", "nodetitle",
    // "nodeshadow", "nodeblockexplosion", "nodeconfettiexplosion", "nodekeyanimation",
    // "nextareanode", "nextareanodearrows"). A null template stays unset.
    static void SetStaticImages(sprite::AnimateSprite* nodeImage, sprite::AnimateSprite* completed,
                                sprite::AnimateSprite* completedStar, sprite::AnimateSprite* unlockedArrow,
                                sprite::AnimateSprite* title, sprite::Sprite* shadow,
                                sprite::AnimateSprite* blockExplosion,
                                sprite::AnimateSprite* confettiExplosion, sprite::AnimateSprite* keyAnimation,
                                sprite::Sprite* nextArea, sprite::AnimateSprite* nextAreaArrows);
    // Unless skip, frees the templates' pictures (they decode again when drawn).
    static void unloadSprites(bool skip);
    // Releases the templates (program end, tests).
    static void releaseStaticImages();

    // Takes a reference to the record; places the node and makes its sub-sprites from the templates.
    void initialize(Challenge* challenge, sprite::DialogSprite* map, int index);
    // The click area, made on the first call: a rectangle over the node's picture, enabled unless the
    // node is a start node or a scripted node still locked.
    sprite::RectButtonSprite* getRectButtonSprite();
    void Unlock(bool animate);
    void SetCompleted();
    void ShowChallengeOpen(bool animate);
    void ShowTitle(bool show);
    void SetPopulatedByIcon(bool populated);
    // 0 to 3: the direction of an exit node's arrows.
    void setNextAreaDirection(int direction);
    void ExplodeNodeBlock();
    void BlockExplodeDone();

    // While locked, the node image and shadow follow visibility; the opened marker and star follow
    // the node's state. Showing enables a disabled click area first; the click area then follows.
    void show(bool on) override;
    void drawSprite(window::Graphics& g) override;
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // The node's rectangle with every visible sub-sprite but the next-area arrows.
    util::RectangleNM& getBounding() override;
    // The sub-sprites' end notices.
    bool action(window::Event* e) override;

    Challenge* getChallenge() const { return challenge_; }
    int getIndex() const { return index_; }
    int type() const { return challenge_ ? challenge_->fields[Challenge::TYPE] : -1; }
    bool isSpecial() const { return challenge_ && challenge_->fields[Challenge::SPECIAL] != 0; }
    bool isScripted() const { return challenge_ && challenge_->fields[Challenge::SCRIPTED] != 0; }
    bool isFlashlight() const { return challenge_ && challenge_->fields[Challenge::STYLE] == 2; }
    bool isShopOrCasino() const { return type() == NODE_SHOP || type() == NODE_CASINO; }
    int centreX() const { return challenge_ ? challenge_->fields[Challenge::CENTRE_X] : 0; }
    int centreY() const { return challenge_ ? challenge_->fields[Challenge::CENTRE_Y] : 0; }
    // The sub-sprites, for the map's own placement and for tests.
    sprite::AnimateSprite* nodeImage() const { return nodeImage_; }
    sprite::AnimateSprite* openedMarker() const { return completedMarker_; }
    sprite::AnimateSprite* star() const { return star_; }
    sprite::AnimateSprite* arrow() const { return arrow_; }
    sprite::AnimateSprite* title() const { return title_; }
    sprite::Sprite* shadow() const { return shadow_; }
    sprite::AnimateSprite* blockExplosion() const { return blockExplosion_; }
    sprite::AnimateSprite* confetti() const { return confetti_; }
    sprite::AnimateSprite* key() const { return key_; }
    sprite::Sprite* nextAreaSign() const { return nextArea_; }
    sprite::AnimateSprite* nextAreaArrows() const { return nextAreaArrows_; }
    int getCycleCounter() const { return cycle_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "MapNodeSprite") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "MapNodeSprite"; }

    // Read and written by the map.
    bool locked = true;
    bool completed = false;
    bool flagHere = false;
    // Node indexes of the adjacent nodes, filled from the connection file.
    std::vector<int> neighbours;

    static sprite::AnimateSprite* g_sprNodeImage;
    static sprite::AnimateSprite* g_sprNodeCompleted;
    static sprite::AnimateSprite* g_sprNodeCompletedStar;
    static sprite::AnimateSprite* g_sprNodeUnlockedArrow;
    static sprite::AnimateSprite* g_sprNodeTitle;
    static sprite::Sprite* g_sprNodeShadow;
    static sprite::AnimateSprite* g_sprNodeBlockExplosion;
    static sprite::AnimateSprite* g_sprConfettiExplosion;
    static sprite::AnimateSprite* g_sprKeyAnimation;
    static sprite::Sprite* g_sprNextArea;
    static sprite::AnimateSprite* g_sprNextAreaArrows;

private:
    // The sub-sprites in drawing order.
    std::vector<sprite::Sprite*> drawOrder() const;
    // The row of the star and the explosion strips.
    int stateRow() const { return isFlashlight() ? kFlashlightRow : type(); }
    // A sub-sprite's frames per row.
    static int columnsOf(sprite::AnimateSprite* s);
    void startStarPass();

    sprite::RectButtonSprite* clickArea_ = nullptr;
    Challenge* challenge_ = nullptr;
    int index_ = -1;
    int cycle_ = 0;
    sprite::DialogSprite* map_ = nullptr;
    sprite::AnimateSprite* nodeImage_ = nullptr;
    sprite::AnimateSprite* completedMarker_ = nullptr;
    sprite::AnimateSprite* star_ = nullptr;
    sprite::AnimateSprite* arrow_ = nullptr;
    sprite::AnimateSprite* title_ = nullptr;
    sprite::Sprite* shadow_ = nullptr;
    sprite::AnimateSprite* blockExplosion_ = nullptr;
    sprite::AnimateSprite* confetti_ = nullptr;
    sprite::AnimateSprite* key_ = nullptr;
    sprite::Sprite* nextArea_ = nullptr;
    sprite::AnimateSprite* nextAreaArrows_ = nullptr;
};
