/*
 * Builds one map node out of eleven layered sub-sprites and switches them between locked, open and
 * completed looks. Shared hidden templates are set once, and initialize gives each node its own
 * copies, so it must run before the other methods have anything to show. An animated unlock is a
 * chain of notices: Unlock starts the key, action receives each notice and calls the next step,
 * and ShowChallengeOpen ends the chain. The flags locked, completed and flagHere decide which
 * parts may appear. Sub-sprites are positioned in the map's coordinates, not relative to the node.
 */
#include "game/quest/MapNodeSprite.h"

#include <algorithm>

#include "engine/DialogSprite.h"
#include "engine/RectButtonSprite.h"
#include "game/quest/QuestCanvas.h"

QW_DEFINE_CLASS(MapNodeSprite)

sprite::AnimateSprite* MapNodeSprite::g_sprNodeImage = nullptr;
// One frame per node type, with kFlashlightRow for flashlight nodes; unlike the star and the block
// explosion it is not indexed by row and column.
sprite::AnimateSprite* MapNodeSprite::g_sprNodeCompleted = nullptr;
// Laid out in rows picked by stateRow(): the first frame of a row is the star at rest, the others
// make up one twinkle pass.
sprite::AnimateSprite* MapNodeSprite::g_sprNodeCompletedStar = nullptr;
sprite::AnimateSprite* MapNodeSprite::g_sprNodeUnlockedArrow = nullptr;
sprite::AnimateSprite* MapNodeSprite::g_sprNodeTitle = nullptr;
sprite::Sprite* MapNodeSprite::g_sprNodeShadow = nullptr;
sprite::AnimateSprite* MapNodeSprite::g_sprNodeBlockExplosion = nullptr;
sprite::AnimateSprite* MapNodeSprite::g_sprConfettiExplosion = nullptr;
// The last two frames are kept for the moment the block bursts; the earlier ones show the key at
// work.
sprite::AnimateSprite* MapNodeSprite::g_sprKeyAnimation = nullptr;
sprite::Sprite* MapNodeSprite::g_sprNextArea = nullptr;
// Three frames for each of four directions, 12 in all.
sprite::AnimateSprite* MapNodeSprite::g_sprNextAreaArrows = nullptr;

namespace {

using sprite::AnimateSprite;
using sprite::Sprite;

// A new copy of a template, owned by the caller. Without a template the node gets an empty sprite
// of the same kind, so that every operation has its sub-sprite.
template <class T>
T* copyOf(T* templateSprite) {
    if (templateSprite) {
        if (T* s = dynamic_cast<T*>(templateSprite->copy())) return s;
    }
    return new T;
}

// A hidden copy kept as a template; the old one released.
template <class T>
void keepTemplate(T*& slot, T* given) {
    // Copied before the old template is released, so passing the current template back in still
    // works. A null argument leaves the slot empty.
    T* copy = given ? copyOf(given) : nullptr;
    if (copy) copy->show(false);
    lang::releaseAndClear(slot);
    slot = copy;
}

// Uses the sprite's current size, so it must be called after the copy has been made.
void centreOn(Sprite* s, int cx, int cy) {
    s->setPosition(cx - s->getWidth() / 2, cy - s->getHeight() / 2);
}

bool isString(lang::Object* o) {
    return o && o->typeof("String");
}

}  // namespace

// The drawing list also serves as the list of owned sub-sprites. The map pointer is borrowed, so
// it is not released here.
MapNodeSprite::~MapNodeSprite() {
    for (Sprite* s : drawOrder()) lang::release(s);
    lang::releaseAndClear(clickArea_);
    lang::releaseAndClear(challenge_);
}

// Affects only nodes initialized afterwards, since each node works on its own copies.
void MapNodeSprite::SetStaticImages(AnimateSprite* nodeImage, AnimateSprite* completed,
                                    AnimateSprite* completedStar, AnimateSprite* unlockedArrow,
                                    AnimateSprite* title, Sprite* shadow, AnimateSprite* blockExplosion,
                                    AnimateSprite* confettiExplosion, AnimateSprite* keyAnimation,
                                    Sprite* nextArea, AnimateSprite* nextAreaArrows) {
    keepTemplate(g_sprNodeImage, nodeImage);
    keepTemplate(g_sprNodeCompleted, completed);
    keepTemplate(g_sprNodeCompletedStar, completedStar);
    keepTemplate(g_sprNodeUnlockedArrow, unlockedArrow);
    keepTemplate(g_sprNodeTitle, title);
    keepTemplate(g_sprNodeShadow, shadow);
    keepTemplate(g_sprNodeBlockExplosion, blockExplosion);
    keepTemplate(g_sprConfettiExplosion, confettiExplosion);
    keepTemplate(g_sprKeyAnimation, keyAnimation);
    keepTemplate(g_sprNextArea, nextArea);
    keepTemplate(g_sprNextAreaArrows, nextAreaArrows);
}

// Null arguments empty every slot. A node initialized after this gets blank sprites instead of
// failing.
void MapNodeSprite::releaseStaticImages() {
    SetStaticImages(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
}

// Drops the images but keeps the template sprites, unlike releaseStaticImages.
void MapNodeSprite::unloadSprites(bool skip) {
    if (skip) return;
    for (Sprite* s : std::initializer_list<Sprite*>{
             g_sprNodeImage, g_sprNodeCompleted, g_sprNodeCompletedStar, g_sprNodeUnlockedArrow,
             g_sprNodeTitle, g_sprNodeShadow, g_sprNodeBlockExplosion, g_sprConfettiExplosion,
             g_sprKeyAnimation, g_sprNextArea, g_sprNextAreaArrows}) {
        if (s) s->unloadImage();
    }
}

// Back to front: the shadow is drawn first and the title last, over everything else. Release,
// drawing and frame stepping all go through this list, so a new sub-sprite must be added here to
// take part in them.
std::vector<Sprite*> MapNodeSprite::drawOrder() const {
    return {shadow_,         completedMarker_, nodeImage_,      nextArea_,
            nextAreaArrows_, confetti_,        blockExplosion_, key_,
            star_,           arrow_,           title_};
}

// Frames in one row of a sheet: an image 640 wide with frames 80 wide has 8. Without an image or a
// frame width the answer is 1, which avoids a division by zero and keeps row arithmetic usable.
int MapNodeSprite::columnsOf(AnimateSprite* s) {
    if (!s || !s->getImage() || s->getWidth() <= 0) return 1;
    return std::max(1, s->getImage()->getWidth() / s->getWidth());
}

// Can be run again on the same node: the old sub-sprites are released before new copies replace
// them, and the challenge reference is swapped.
void MapNodeSprite::initialize(Challenge* challenge, sprite::DialogSprite* map, int index) {
    for (Sprite* s : drawOrder()) lang::release(s);
    lang::assignRef(challenge_, challenge);
    map_ = map;
    index_ = index;
    cycle_ = 0;
    const int cx = centreX();
    const int cy = centreY();
    const int t = type();

    nodeImage_ = copyOf(g_sprNodeImage);
    // The node takes its size from its picture and is centred on the challenge's point. A 120 by
    // 100 picture at centre (300, 200) puts the corner at (240, 150).
    width_ = nodeImage_->getWidth();
    height_ = nodeImage_->getHeight();
    setPosition(cx - width_ / 2, cy - height_ / 2);
    nodeImage_->setPosition(getX(), getY());
    nodeImage_->show(!isScripted());

    title_ = copyOf(g_sprNodeTitle);
    // Special nodes keep this fixed title place and frame, while the others are placed by titleTop
    // and moved again whenever the title is shown.
    if (isSpecial()) {
        title_->setPosition(cx - title_->getWidth() / 2, getY() - title_->getHeight() / 2 + 40);
        title_->setFrame(kSpecialTitleFrame);
    } else {
        title_->setPosition(cx - title_->getWidth() / 2,
                            titleTop(getY(), title_->getHeight(), map ? map->getY() : 0));
        // Exit nodes never show a title, so they need no frame here.
        if (t < NODE_EXIT) title_->setFrame(t);
    }
    title_->show(false);

    shadow_ = copyOf(g_sprNodeShadow);
    centreOn(shadow_, cx, cy);
    shadow_->show(!isShopOrCasino() && !isSpecial());

    completedMarker_ = copyOf(g_sprNodeCompleted);
    blockExplosion_ = copyOf(g_sprNodeBlockExplosion);
    confetti_ = copyOf(g_sprConfettiExplosion);
    key_ = copyOf(g_sprKeyAnimation);
    star_ = copyOf(g_sprNodeCompletedStar);
    centreOn(completedMarker_, cx, cy);
    centreOn(blockExplosion_, cx, cy);
    centreOn(confetti_, cx, cy - 22);
    key_->setPosition(cx - key_->getWidth() / 2 - 1, cy - key_->getHeight() / 2 - 81);
    centreOn(star_, cx, cy - 14);
    for (Sprite* s :
         std::initializer_list<Sprite*>{completedMarker_, blockExplosion_, confetti_, key_, star_})
        s->show(false);

    arrow_ = copyOf(g_sprNodeUnlockedArrow);
    centreOn(arrow_, cx, cy - 64);
    if (t == NODE_SHOP) arrow_->movePosition(5, -60);
    if (t == NODE_CASINO) arrow_->movePosition(0, -40);
    arrow_->show(false);

    nextArea_ = copyOf(g_sprNextArea);
    centreOn(nextArea_, cx, cy);
    nextArea_->show(false);
    nextAreaArrows_ = copyOf(g_sprNextAreaArrows);
    // Placed from the next-area picture's corner, so that picture must be positioned first.
    nextAreaArrows_->setPosition(nextArea_->getX() + 73, nextArea_->getY() + 18);
    nextAreaArrows_->show(false);

    // Overrides the shadow choice made above for nodes that begin hidden or have no block to cast
    // one.
    if (isScripted() || t == NODE_START || t == NODE_EXIT) shadow_->show(false);
    if (t == NODE_EXIT) {
        nodeImage_->show(false);
        nextArea_->show(false);
        nextAreaArrows_->show(false);
    }
    // The start node is open and done from the outset, so it needs no unlocking.
    if (t == NODE_START) {
        locked = false;
        completed = true;
    }
    if (!isSpecial()) {
        nodeImage_->setFrame(isFlashlight() ? kFlashlightFrame : t);
    } else {
        nodeImage_->show(false);
        completedMarker_->show(false);
    }
    // Comes last because this class's show() also acts on the sub-sprites made above. Scripted
    // nodes reappear in Unlock, exit nodes in ShowChallengeOpen.
    if (isScripted() || t == NODE_EXIT) show(false);
}

// Made on first use and then kept, with the node holding the reference. Call it after initialize:
// without a node image the area would be 0 by 0.
sprite::RectButtonSprite* MapNodeSprite::getRectButtonSprite() {
    if (clickArea_) return clickArea_;
    clickArea_ = new sprite::RectButtonSprite;
    const int imageWidth = nodeImage_ ? nodeImage_->getWidth() : 0;
    const int imageHeight = nodeImage_ ? nodeImage_->getHeight() : 0;
    // The clickable part is smaller than the picture and sits above its middle. A 130 by 120
    // picture of an ordinary node gives 64 by 60, placed 33 right of and 14 below the picture's
    // corner.
    const int width = std::max(0, imageWidth - 66);
    const int height = std::max(0, imageHeight - (isShopOrCasino() ? 50 : 60));
    const int lift = isShopOrCasino() ? 26 : 16;
    const int imageX = nodeImage_ ? nodeImage_->getX() : getX();
    const int imageY = nodeImage_ ? nodeImage_->getY() : getY();
    clickArea_->setSize(width, height);
    clickArea_->setPosition(imageX + (imageWidth - width) / 2, imageY + imageHeight / 2 - lift - height / 2);
    // The start node cannot be clicked, nor a scripted node until it is unlocked; show(true)
    // enables the latter.
    clickArea_->enable(!((isScripted() && locked) || type() == NODE_START));
    return clickArea_;
}

// Opens the node, either at once or, for the types from NODE_CLASSIC to NODE_MIXED, through the
// key and explosion sequence.
void MapNodeSprite::Unlock(bool animate) {
    if (!nodeImage_) return;
    // Cleared before anything is shown, because show() would bring the block picture back on a
    // node still marked locked.
    locked = false;
    const int t = type();
    if (t == NODE_START) {
        // Always open.
    } else if (isSpecial()) {
        if (animate) {
            nodeImage_->show(false);
            completedMarker_->show(false);
            star_->show(false);
        } else {
            ShowChallengeOpen(false);
        }
    } else if (animate && t >= NODE_CLASSIC && t <= NODE_MIXED) {
        // ExplodeNodeBlock counts columns from these images, and a sheet without one counts as a
        // single column, so they are loaded before the sequence starts.
        blockExplosion_->reloadImage();
        confetti_->reloadImage();
        const int frames = key_->getNumFrames();
        key_->setFrame(0);
        // Stops short of the two burst frames: with 20 frames the key plays 0 to 17, and
        // ExplodeNodeBlock later plays 18 and 19.
        key_->setLoopRange(0, frames - 3);
        key_->setFrameRate(2, 0);
        key_->setFrameStep(1, false);
        key_->setAnimationDelay(23);
        key_->show(true);
        // The same count of 23 delays the key's animation, so the sound starts together with its
        // movement. The notice sits on the node image because the key carries its own end notice.
        quest::notifyAfter(nodeImage_, 23, this, "playkeyshowsound");
        quest::notifyAtEnd(key_, this, "explodeblock");
    } else {
        ShowChallengeOpen(animate);
    }
    // Shops and casinos stay on their node picture when open, so it is changed to the open frame
    // instead of being replaced by a marker.
    if (t == NODE_SHOP) nodeImage_->setFrame(kShopOpenFrame);
    if (t == NODE_CASINO) nodeImage_->setFrame(kCasinoOpenFrame);
    if (isScripted()) show(true);
}

// Second stage of the animated unlock: the key fades out while block and confetti play. Each of
// the two reports its own end, the block to bring in the marker and the confetti to open the node.
void MapNodeSprite::ExplodeNodeBlock() {
    if (!nodeImage_) return;
    const int frames = key_->getNumFrames();
    key_->setColorBalance(128, 128, 128, 128);
    key_->setAlphaDestination(0, 8);
    key_->setLoopRange(frames - 2, frames - 1);
    key_->setFrame(frames - 2);
    key_->setFrameStep(1, false);
    nodeImage_->show(false);
    shadow_->show(false);

    const int cols = columnsOf(blockExplosion_);
    // Selects the sheet row for this node's state. Row 3 of a sheet with 8 columns plays frames 24
    // to 31.
    const int first = stateRow() * cols;
    blockExplosion_->setLoopRange(first, first + cols - 1);
    blockExplosion_->setFrame(first);
    blockExplosion_->setFrameStep(1, false);
    blockExplosion_->show(true);
    quest::notifyAtEnd(blockExplosion_, this, "nodeblockexplodedone");

    confetti_->setLoopRange(0, columnsOf(confetti_) - 1);
    confetti_->setFrame(0);
    confetti_->setFrameRate(1, 0);
    confetti_->setFrameStep(1, false);
    confetti_->show(true);
    quest::notifyAtEnd(confetti_, this, "confettidone");
}

// Fades the opened marker in from alpha 0 where the block stood, while the confetti may still be
// running.
void MapNodeSprite::BlockExplodeDone() {
    if (!nodeImage_) return;
    blockExplosion_->show(false);
    if (type() == NODE_EXIT) return;
    completedMarker_->setFrame(isFlashlight() ? kFlashlightRow : type());
    completedMarker_->setColorBalance(0, 128, 128, 128);
    completedMarker_->setAlphaDestination(128, 4);
    completedMarker_->show(true);
}

// Sets the final open look. It hides whatever the unlock sequence left on screen, so it works both
// as the end of that sequence and as a direct jump without animation.
void MapNodeSprite::ShowChallengeOpen(bool animate) {
    if (!nodeImage_) return;
    if (isShopOrCasino()) {
        completedMarker_->show(false);
    } else {
        nodeImage_->show(false);
    }
    shadow_->show(false);
    blockExplosion_->show(false);
    confetti_->show(false);
    if (type() == NODE_EXIT) {
        // Since the node is no longer locked, show() does not bring back the node picture hidden
        // above; only the next-area parts appear.
        show(true);
        nextArea_->show(true);
        nextAreaArrows_->show(true);
        if (animate) quest::notifyAfter(nextAreaArrows_, 1, quest::canvasReceiver(), "showareaunlockpopup");
        return;
    }
    if (!isSpecial() && !isShopOrCasino()) {
        completedMarker_->setFrame(isFlashlight() ? kFlashlightRow : type());
        completedMarker_->show(true);
    }
    // No arrow is shown where the flag already stands.
    if (!flagHere) {
        // Starts the arrow where it would be had it run since cycle_ was 0: cycle 50 gives frame
        // 25. As cycle_ stays below 80, frames 0 to 39 can be asked for.
        arrow_->setFrame(cycle_ / 2);
        arrow_->setColorBalance(50, 128, 128, 128);
        arrow_->setAlphaDestination(128, 3);
        // A pending "showfalse" from an earlier fade-out would hide the arrow again.
        quest::clearNotice(arrow_);
        arrow_->show(true);
        if (animate) quest::playSound(kOpenedSound);
    }
    // Set even when the arrow stays hidden, so that it is already looping when SetPopulatedByIcon
    // reveals it after the flag leaves.
    arrow_->setLoopRange(0, arrow_->getNumFrames() - 1);
    arrow_->setFrameRate(2, 0);
    arrow_->setFrameStep(1, true);
}

// Special nodes and the types from NODE_SHOP to NODE_EXIT have no marker or star, so for them only
// the arrow goes and the flag is set.
void MapNodeSprite::SetCompleted() {
    if (!nodeImage_) return;
    const int t = type();
    if (!isSpecial() && (t < NODE_SHOP || t > NODE_EXIT)) {
        nodeImage_->show(false);
        shadow_->show(false);
        completedMarker_->setFrame(isFlashlight() ? kFlashlightRow : t);
        completedMarker_->show(true);
        star_->setFrame(stateRow() * columnsOf(star_));
        star_->show(true);
    }
    arrow_->show(false);
    completed = true;
}

// Plays one twinkle, leaving out the resting frame: row 2 of a sheet with 10 columns runs frames
// 21 to 29. The end notice calls this again, so the star keeps twinkling until ShowTitle(false)
// asks for a stop.
void MapNodeSprite::startStarPass() {
    const int cols = columnsOf(star_);
    const int first = stateRow() * cols;
    star_->setLoopRange(first + 1, first + cols - 1);
    star_->setFrame(first + 1);
    star_->setFrameRate(1, 0);
    star_->setFrameStep(1, false);
    quest::notifyAtEnd(star_, this, "continuestaranim");
}

// Puts the title below the node unless its plate would pass the window's bottom. With a title
// height of 50, a plate of 60 and the map at 0, a node top of 200 gives 253; a top of 520 would
// reach 633, so the title goes above, at 468. mapY counts only in the test; the result stays in
// map coordinates.
int MapNodeSprite::titleTop(int nodeTop, int titleHeight, int mapY) {
    constexpr int kWindowHeight = 600;
    const int below = nodeTop + titleHeight + 3;
    return below + kTitlePlateHeight + mapY > kWindowHeight ? nodeTop + 8 - kTitlePlateHeight : below;
}

void MapNodeSprite::ShowTitle(bool show) {
    if (!nodeImage_) return;
    // Called before and after the change, so that both the area the title leaves and the one it
    // takes are covered.
    addToBounding();
    if (!show) {
        // The star finishes its current pass and only then returns to the resting frame, rather
        // than jumping back mid-twinkle.
        quest::notifyAtEnd(star_, this, "stopstaranim");
        title_->show(false);
    } else {
        // A pass starts only from rest; a star still twinkling from the last hover is not
        // restarted.
        if (star_->getFrame() == stateRow() * columnsOf(star_)) startStarPass();
        if (type() != NODE_EXIT) {
            // The map may have moved since the title was last placed, so the choice between below
            // and above is made again.
            if (!isSpecial())
                title_->setPosition(title_->getX(),
                                    titleTop(getY(), title_->getHeight(), map_ ? map_->getY() : 0));
            if (type() == NODE_SHOP) title_->setFrame(locked ? kShopLockedTitleFrame : kShopOpenTitleFrame);
            title_->setColorBalance(20, 128, 128, 128);
            title_->setAlphaDestination(128, 6);
            title_->show(true);
        }
        // The title is held back at a shop or casino where the flag stands.
        if (isShopOrCasino() && flagHere) title_->show(false);
    }
    addToBounding();
}

// Hides the star or arrow while the flag stands on the node and brings it back afterwards. A
// locked node ignores the call and does not even record flagHere, so the node must be unlocked
// first.
void MapNodeSprite::SetPopulatedByIcon(bool populated) {
    if (locked || !nodeImage_) return;
    flagHere = populated;
    const int t = type();
    if (completed) {
        if (isSpecial() || (t >= NODE_SHOP && t <= NODE_EXIT)) return;
        star_->show(true);
        if (populated) {
            star_->setColorBalance(128, 128, 128, 128);
            star_->setAlphaDestination(0, 10);
            quest::notifyAtEnd(star_, this, "showfalse");
        } else {
            // Cancels the hide that waits at the end of the fade-out; otherwise a flag leaving
            // quickly would have the star vanish after it came back.
            quest::clearNotice(star_);
            star_->setAlphaDestination(128, 10);
        }
        return;
    }
    if (populated) {
        if (t != NODE_START && arrow_->visible()) {
            arrow_->setColorBalance(128, 128, 128, 128);
            arrow_->setAlphaDestination(0, 10);
            quest::notifyAtEnd(arrow_, this, "showfalse");
        }
    } else if (t != NODE_START && t != NODE_EXIT) {
        // The arrow needs the same cancelling before it is shown again.
        quest::clearNotice(arrow_);
        arrow_->show(true);
        arrow_->setAlphaDestination(128, 10);
    }
}

void MapNodeSprite::setNextAreaDirection(int direction) {
    if (!nextAreaArrows_) return;
    // Directions outside 0 to 3 are pulled to the nearest end. Direction 2 plays frames 6 to 8
    // back and forth, and 5 is treated as 3, giving 9 to 11.
    const int first = 3 * std::clamp(direction, 0, 3);
    nextAreaArrows_->setFrame(first);
    nextAreaArrows_->setLoopRange(first, first + 2);
    nextAreaArrows_->setPingPong(true);
    nextAreaArrows_->setFrameRate(5, 0);
    nextAreaArrows_->setFrameStep(1, true);
}

// Receives the notices this class sets on its sub-sprites and runs the next step of each
// animation. It returns false even for those it has acted on.
bool MapNodeSprite::action(window::Event* e) {
    if (!e || !isString(e->arg)) return false;
    const lang::String& what = *static_cast<lang::String*>(e->arg);
    auto* sender = dynamic_cast<AnimateSprite*>(e->target);
    if (!sender) return false;
    const bool known = what.equals("showfalse") || what.equals("playkeyshowsound") ||
                       what.equals("playkeyunlocksound") || what.equals("explodeblock") ||
                       what.equals("nodeblockexplodedone") || what.equals("confettidone") ||
                       what.equals("stopstaranim");
    // Cleared before the step runs, because a step may set a new notice on the same sprite, as the
    // key sound does. "continuestaranim" is left out since startStarPass sets it anew.
    if (known) quest::clearNotice(sender);
    if (what.equals("showfalse")) {
        sender->show(false);
    } else if (what.equals("playkeyshowsound")) {
        quest::playSound(kKeyShowsSound);
        quest::notifyAfter(sender, 41, this, "playkeyunlocksound");
    } else if (what.equals("playkeyunlocksound")) {
        quest::playSound(kKeyTurnsSound);
    } else if (what.equals("explodeblock")) {
        ExplodeNodeBlock();
    } else if (what.equals("nodeblockexplodedone")) {
        BlockExplodeDone();
    } else if (what.equals("confettidone")) {
        ShowChallengeOpen(true);
    } else if (what.equals("continuestaranim")) {
        startStarPass();
    } else if (what.equals("stopstaranim")) {
        sender->setFrame(stateRow() * columnsOf(star_));
    }
    return false;
}

// Shows only the parts that fit the node's state, so a caller can hide and show a node without
// reviving its block or an unearned star. The title is only ever hidden here; ShowTitle brings it
// up.
void MapNodeSprite::show(bool on) {
    if (nodeImage_) {
        if (locked) {
            nodeImage_->show(on);
            if (type() != NODE_SHOP) shadow_->show(on);
        }
        // Special and exit nodes have no opened or completed art.
        const bool markable = !locked && completed && !isSpecial() && type() != NODE_EXIT;
        if (markable) completedMarker_->show(on);
        if (markable) star_->show(on);
        if (!on) title_->show(false);
    }
    if (clickArea_) {
        // This is how a scripted node, whose click area was made disabled, becomes clickable once
        // Unlock shows it.
        if (on && clickArea_->getState() == sprite::ButtonSprite::BUTTON_DISABLED) clickArea_->enable(true);
        clickArea_->show(on);
    }
    AnimateSprite::show(on);
}

// The node draws no picture of its own, only its sub-sprites.
void MapNodeSprite::drawSprite(window::Graphics& g) {
    if (!drawnVisible()) return;
    for (Sprite* s : drawOrder())
        if (s) s->drawSprite(g);
}

bool MapNodeSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    // Counts 0 to 79 and wraps, giving ShowChallengeOpen the arrow's phase.
    cycle_ = (cycle_ + 1) % 80;
    bool any = false;
    // Every sub-sprite is stepped even after one has reported a change; stopping early would
    // freeze the rest.
    for (Sprite* s : drawOrder())
        if (s && s->nextFrame(frame, changed, region)) any = true;
    if (AnimateSprite::nextFrame(frame, changed, region)) any = true;
    return any;
}

// Grows the node's rectangle by the visible parts listed, since titles and arrows reach well
// outside it. The reference points to a member that the next call overwrites.
util::RectangleNM& MapNodeSprite::getBounding() {
    util::RectangleNM box(getX(), getY(), getWidth(), getHeight());
    for (Sprite* s :
         std::initializer_list<Sprite*>{nodeImage_, shadow_, title_, completedMarker_, blockExplosion_, key_,
                                        star_, arrow_, confetti_, nextArea_}) {
        if (s && s->visible()) addToRect(box, s->getBounding());
    }
    bounding_ = box;
    return bounding_;
}
