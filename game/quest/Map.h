#pragma once
// A quest map screen: the world map of the ten areas, or the map of one area, whose nodes the
// player's flag walks between. It reads the map's files into challenge records and node sprites,
// applies the profile record to them, follows the quest's rules when a challenge is won or lost
// (opening neighbours, shops, casinos and parlor modes, the scripted openings of areas 2, 4, 5 and
// 10, easter coins, the area-key trophy), takes the player's clicks on nodes, scrolls the large maps
// of areas 6 to 10 between the views the player has uncovered, and keeps each area's ambient life
// (bubbles, clouds, snow, fuses and tremors, crystal glints).
//
// Two instances live at a time: the area map, which the canvas makes and initialises for each area
// ("1" to "10"), and the world map, the data file's "worldmapdlg", initialised as "WorldMap". Its
// children are placed in map coordinates (pixels of the map picture); the map's own position is the
// picture's offset on the screen, negative while a large map is scrolled.
//
// It reaches the canvas only through Tumbelo4Canvas::g_CanvasInstance (sounds by number; action
// notices that arrive at the canvas's handleAction with the notifying sprite as sender) and through
// the dialog's action string of a press. Every operation runs under the canvas monitor: presses and
// pointer moves on the input thread, frames and notices on the render thread. The map has no lock
// of its own; the canvas takes the map's monitor around a reload.

#include <string>
#include <vector>

#include "corelib/util/Random.h"
#include "engine/DialogSprite.h"
#include "game/canvas/UserData.h"
#include "game/quest/Challenge.h"
#include "game/quest/MapScrollViews.h"
#include "game/quest/PathFinder.h"

namespace sprite {
class AnimateSprite;
class ButtonSprite;
class MeltSprite;
class NewFontSprite;
class NumberSprite;
class RectButtonSprite;
class RectSprite;
class User;
}  // namespace sprite
class Flag;
class MagnifySprite;
class MapNodeSprite;
class PopUpDialog;
class RainSprite;

class Map : public sprite::DialogSprite {
    QW_DECLARE_CLASS(Map)

public:
    static constexpr int kAreas = UserData::kAreas;
    static constexpr int kBubbles = 50;
    static constexpr int kClouds = 2;
    static constexpr int kFuses = 5;
    static constexpr int kBlings = 32;
    static constexpr int kEasterCoins = 3;
    static constexpr int kShakeFrames = 20;

    // Sounds by number.
    static constexpr int kRefusedSound = 1;
    static constexpr int kExplosionSound = 14;
    static constexpr int kFlagJumpSound = 24;
    static constexpr int kCoinSound = 30;
    static constexpr int kLastLevelSound = 35;
    static constexpr int kBubbleSound = 36;

    // No nodes, current node -1, area number -1.
    Map();
    ~Map() override;

    // The sixteen templates the canvas looks up in the data file, once before the first initialize:
    // "mapscrollleft", "mapscrollright", "mapscrollup", "mapscrolldown", "mapcoinui", "mapcoinx" and
    // "mapcoinnumbers" are kept as copies; "staranimbigflag", "worldmapflag", "popupdlg",
    // "mapbigpopupdlg", "nodeenter", "nodeplay", "nodereplay", "sunshopitem" and "lastlevelcover"
    // as given.
    static void SetStaticSprites(sprite::ButtonSprite* scrollLeft, sprite::ButtonSprite* scrollRight,
                                 sprite::ButtonSprite* scrollUp, sprite::ButtonSprite* scrollDown, Flag* flag,
                                 Flag* worldMapFlag, PopUpDialog* popUp, PopUpDialog* bigPopUp,
                                 sprite::AnimateSprite* coinIcon, sprite::Sprite* coinX,
                                 sprite::NumberSprite* coinNumbers, sprite::ButtonSprite* nodeEnter,
                                 sprite::ButtonSprite* nodePlay, sprite::ButtonSprite* nodeReplay,
                                 sprite::AnimateSprite* shopItems, sprite::AnimateSprite* lastLevelCover);
    // Releases the templates (program end, tests).
    static void releaseStaticSprites();

    // Builds the map for "WorldMap" (no background) or an area "1" to "10" over its background
    // picture, from the map files and the profile record. Any other name builds an empty map.
    void initialize(window::Image* background, const lang::String& mapName, UserData* profile,
                    sprite::User* user);
    // The dialog's children, then kerning -1 for the world map's "areadescriptionfont".
    void setData(sprite::DataLoader& loader) override;
    // Frees the node templates' pictures too, on an area map.
    void unloadAll() override;

    // The map files. Each refused file is reported on stderr and added to lastLoadError (which each
    // initialize empties); the map then goes without what the file would have given.
    bool ReadMapDataFile(const lang::String& mapName);
    bool ReadAdjacencyData(const lang::String& mapName);
    // The header of every area's map data file, for the world map's texts; false when one is
    // refused (that area then shows 0 and 0).
    bool ReadAreaChallengeCount();
    void CreateMapNodeSprites();
    void RemoveAllPreviousData();

    // Rules: which node may be activated, how the flag gets there, what a won or lost challenge
    // changes (MapRules.cpp).
    MapNodeSprite* GetStartNode();
    MapNodeSprite* GetEndNode();
    int GetShopIndex();
    bool ShopIsLocked();
    bool CasinoIsLocked();
    bool FirstVisit();
    // The first shortest way from one node to another, both ends included; false when there is none.
    bool FindPath(int from, int to, std::vector<int>& best);
    // Null when refused: while the flag moves, for a locked node, for an index outside the map.
    Challenge* ActivateChallenge(int node, bool animate);
    void ActivateNextChallenge();
    // True when the area's exit node was opened.
    bool RecordChallengeSuccess();
    void RecordChallengeFailure();
    bool CheckForFailureHint();
    // Whether the area's key trophy is due: every node but shops, casinos, start and exit completed,
    // and the trophy not yet counted. The second form also counts the current node as completed, for
    // a success that is still to be recorded.
    bool CheckForAreaKeyTrophy();
    bool CheckForAreaKeyTrophy(bool countCurrentNode);
    bool CheckForGameParlorUnlock();
    bool CheckForExplanation();
    bool CheckForShopCasinoOpening(int node);
    void CheckForSecrets();
    void updateChallengeStates();
    void UpdateNodeGraphicalStates();
    void ShowFirstAnimation();
    void GiveEasterCoin(bool fromRectangle, int x, int y);
    // Area 5: the boulder pressed with an avalanche superbomb (spent, and the pass freed in the
    // record, at once), and the notice at its end, which shows the pass open.
    void StartAvalanche();
    void UnlockAvalanchePuzzle();
    // The area's easter rectangle, in map coordinates.
    static util::RectangleNM easterRectangle(int area);

    // The screen (MapScreen.cpp).
    void show(bool on) override;
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // The end notices of the map's own sprites; always false.
    bool action(window::Event* e) override;
    void PlaceFlag();
    void ShowClickToStart(int node, bool show);
    void ShowBlackDrop(bool show);
    bool isPopupShowing();
    void DisplayAreaInfoPopup();
    void DisplayAreaUnlockPopup();
    void updateCoinUI(int coins);
    void AnimateCoinUI();

    // Input (MapInput.cpp).
    int mouseDown(window::Event* e) override;
    bool mouseMove(window::Event* e) override;

    // Scrolling of areas 6 to 10 (MapScroll.cpp).
    void ScrollMapCenterTo(int x, int y, int speed);
    void ScrollMapToLocation(int x, int y, int speed);
    void ScrollToQuadrant(int view);
    void ScrollLeft();
    void ScrollRight();
    void ScrollUp();
    void ScrollDown();
    void ConfigScrollArrows();
    void ShowScrollArrows(bool show);
    void DisableScrollArrows();
    // After an activation made node current: scrolls to uncover it and records what it uncovered.
    void ScrollForActivation(int node);
    // One frame of an automatic scroll.
    void ScrollStep();

    // Ambient life and the map shake (MapAmbient.cpp).
    void CreateAmbient();
    void StartCloudAnim(bool first);
    void CheckForAmbient();
    void CreateBubbleCluster();
    void ShowCrystalBling();
    void StartMapShake();
    void UpdateMapShake();

    // The world map (MapWorld.cpp).
    void DisplayWorldMapAreaInfo(int area);
    void ShowNextAreaButton();
    void MoveFlagToChallenge(int node);
    // The press on "buttonarea" + area.
    void ChooseArea(int area);

    // What the canvas and the tests read.
    int getCurrentNode() const { return currentNode_; }
    int getPreviousNode() const { return previousNode_; }
    int getLastOpenedNode() const { return lastOpenedNode_; }
    int getAreaNumber() const { return areaNumber_; }
    bool isWorldMap() const { return worldMap_; }
    bool isMovePending() const { return movePending_; }
    bool isSeveralOpened() const { return severalOpened_; }
    bool isAutoScrolling() const { return autoScroll_; }
    bool isShaking() const { return shaking_; }
    int getScrollQuadrant() const { return scrollQuadrant_; }
    int getRestX() const { return restX_; }
    int getRestY() const { return restY_; }
    int getAmbientCountdown() const { return ambientCountdown_; }
    int getChallengeCount() const { return static_cast<int>(challenges_.size()); }
    // Null outside the list.
    Challenge* getChallenge(int i) const;
    // The record of the current node, or null.
    Challenge* getCurrentChallenge() const { return getChallenge(currentNode_); }
    int getNodeCount() const { return static_cast<int>(nodes_.size()); }
    MapNodeSprite* getNode(int i) const;
    int getChallengeTotal(int area) const {
        return area >= 1 && area <= kAreas ? challengeTotals_[area - 1] : 0;
    }
    int getNodeSlotCount(int area) const {
        return area >= 1 && area <= kAreas ? nodeSlotCounts_[area - 1] : 0;
    }
    const std::string& lastLoadError() const { return lastLoadError_; }
    Flag* getFlag() const { return flag_.get(); }
    sprite::ButtonSprite* getScrollArrow(MapScrollViews::Arrow arrow) const { return arrows_[arrow].get(); }
    sprite::ButtonSprite* getEnterButton() const { return nodeEnter_.get(); }
    sprite::ButtonSprite* getPlayButton() const { return nodePlay_.get(); }
    sprite::ButtonSprite* getReplayButton() const { return nodeReplay_.get(); }
    sprite::ButtonSprite* getStartButton() const { return startButton_; }
    sprite::AnimateSprite* getCoinIcon() const { return coinIcon_.get(); }
    sprite::Sprite* getCoinX() const { return coinX_.get(); }
    sprite::NumberSprite* getCoinNumber() const { return coinNumber_.get(); }
    sprite::AnimateSprite* getEasterCoin(int i) const { return easterCoins_[i].get(); }
    sprite::RectSprite* getBackdrop() const { return backdrop_.get(); }
    sprite::AnimateSprite* getLastLevelCover() const { return lastLevelCover_.get(); }
    sprite::ButtonSprite* getIceBoulder() const { return iceBoulder_.get(); }
    sprite::AnimateSprite* getCoalMineOverlay() const { return coalMineOverlay_.get(); }
    sprite::AnimateSprite* getShopItemStrip() const { return shopItems_.get(); }
    sprite::MeltSprite* getMeltSprite() const { return melt_.get(); }
    sprite::Sprite* getBackground() const { return background_.get(); }
    MagnifySprite* getBubble(int i) const { return bubbles_[i].get(); }
    sprite::AnimateSprite* getCloud(int i) const { return clouds_[i].get(); }
    sprite::AnimateSprite* getFuse(int i) const { return fuses_[i].get(); }
    sprite::AnimateSprite* getBling(int i) const { return blings_[i].get(); }
    RainSprite* getSnow() const { return snow_.get(); }
    sprite::RectButtonSprite* getHoveredClickArea() const { return hovered_; }

    bool typeof(const char* name) const override { return nameIs(name, "Map") || DialogSprite::typeof(name); }
    const char* classname() const override { return "Map"; }

    // The map's own generator; tests seed it.
    util::Random random;

    static sprite::ButtonSprite* g_sprScrollLeft;
    static sprite::ButtonSprite* g_sprScrollRight;
    static sprite::ButtonSprite* g_sprScrollUp;
    static sprite::ButtonSprite* g_sprScrollDown;
    static Flag* g_sprFlag;
    static Flag* g_sprWorldMapFlag;
    static PopUpDialog* g_sprPopUp;
    static PopUpDialog* g_sprBigPopUp;
    static sprite::AnimateSprite* g_sprMapCoinUI;
    static sprite::Sprite* g_sprMapCoinX;
    static sprite::NumberSprite* g_sprMapCoinNumbers;
    static sprite::ButtonSprite* g_sprNodeEnter;
    static sprite::ButtonSprite* g_sprNodePlay;
    static sprite::ButtonSprite* g_sprNodeReplay;
    static sprite::AnimateSprite* g_sprShopItems;
    static sprite::AnimateSprite* g_sprLastLevelCover;

private:
    // Initialisation steps (Map.cpp).
    void initializeWorldMap(const lang::String& mapName);
    void initializeAreaMap(window::Image* background, const lang::String& mapName);
    void initializeCommon();
    // Adds a child on top (moving it there when it already is one), under a name when given.
    void addChild(sprite::Sprite* s, const char* name = nullptr);
    void removeChild(sprite::Sprite* s);
    void reportLoadError(const lang::String& item, const std::string& message);

    // Rules helpers (MapRules.cpp).
    ProgressRecord* record(int node) const;
    bool validNode(int node) const { return node >= 0 && node < getNodeCount(); }
    int nodeNumber(int node) const;
    void showBigPopUp(int mode, const lang::String& titleKey, const lang::String& textKey);
    // The node with that 1-based number, or null.
    MapNodeSprite* nodeNumbered(int number) const;
    void explodeCoalMine();
    // Walks the flag along a way, raising its alpha to opaque first when it is lower.
    void walkFlag(const std::vector<int>& way);
    // The nodes as the way search and the lending rule see them.
    std::vector<PathFinder::Node> pathGraph() const;

    // Screen helpers (MapScreen.cpp).
    void endOfWalk();
    // The play and replay buttons' pictures, loaded once.
    enum ButtonPicture { PLAY_TOP, PLAY_BOTTOM, REPLAY_TOP, REPLAY_BOTTOM, BUTTON_PICTURES };
    window::Image* buttonPicture(ButtonPicture which);

    // Scroll helpers (MapScroll.cpp).
    // Moves the map by (dx, dy) and the head-up sprites back by the same amount.
    void scrollBy(int dx, int dy);
    void moveHeadUp(int dx, int dy);
    int scrollWord(int v) const;
    void setScrollWord(int v, int value);
    void arrowPress(MapScrollViews::Arrow arrow);

    // Ambient helpers (MapAmbient.cpp).
    void removeAmbient();
    lang::Ref<sprite::AnimateSprite> makeCloud(const lang::String& picture);
    void cloudPicture(sprite::AnimateSprite* cloud);

    std::vector<lang::Ref<Challenge>> challenges_;
    std::vector<lang::Ref<MapNodeSprite>> nodes_;
    std::vector<lang::Ref<sprite::RectButtonSprite>> clickAreas_;
    ProgressRecord* records_ = nullptr;
    int recordCount_ = 0;
    UserData* profile_ = nullptr;
    sprite::User* user_ = nullptr;
    int challengeTotals_[kAreas] = {};
    int nodeSlotCounts_[kAreas] = {};
    int currentNode_ = -1;
    int previousNode_ = -1;
    int lastOpenedNode_ = -1;
    sprite::RectButtonSprite* hovered_ = nullptr;  // one of clickAreas_

    // Children the map makes; the map holds a reference of its own to each.
    lang::Ref<sprite::ButtonSprite> arrows_[MapScrollViews::kArrows];
    lang::Ref<Flag> flag_;
    lang::Ref<sprite::AnimateSprite> coalMineOverlay_;
    PopUpDialog* popUp_ = nullptr;     // the shared template, never a child
    PopUpDialog* bigPopUp_ = nullptr;  // the shared template, never a child
    lang::Ref<sprite::AnimateSprite> coinIcon_;
    lang::Ref<sprite::Sprite> coinX_;
    lang::Ref<sprite::NumberSprite> coinNumber_;
    lang::Ref<sprite::RectSprite> backdrop_;
    sprite::ButtonSprite* startButton_ = nullptr;  // a data-file child of the world map
    lang::Ref<sprite::ButtonSprite> nodeEnter_;
    lang::Ref<sprite::ButtonSprite> nodePlay_;
    lang::Ref<sprite::ButtonSprite> nodeReplay_;
    lang::Ref<sprite::ButtonSprite> iceBoulder_;
    lang::Ref<sprite::MeltSprite> melt_;
    lang::Ref<sprite::AnimateSprite> shopItems_;
    lang::Ref<sprite::AnimateSprite> lastLevelCover_;
    lang::Ref<sprite::AnimateSprite> clouds_[kClouds];
    lang::Ref<MagnifySprite> bubbles_[kBubbles];
    lang::Ref<sprite::AnimateSprite> fuses_[kFuses];
    lang::Ref<sprite::AnimateSprite> blings_[kBlings];
    lang::Ref<RainSprite> snow_;
    lang::Ref<sprite::AnimateSprite> easterCoins_[kEasterCoins];
    lang::Ref<sprite::Sprite> background_;
    lang::Ref<window::Image> buttonPictures_[BUTTON_PICTURES];

    bool movePending_ = false;
    bool autoScroll_ = false;
    int scrollTargetX_ = 0;
    int scrollTargetY_ = 0;
    int areaNumber_ = -1;
    int scrollSpeed_ = 1;
    int shimmerCountdown_ = 150;
    int shimmerCount_ = 0;
    bool worldMap_ = false;
    bool severalOpened_ = false;
    int ambientCountdown_ = 0;
    bool shaking_ = false;
    int shakeCountdown_ = 0;
    int restX_ = 0;
    int restY_ = 0;
    int scrollQuadrant_ = 0;
    std::string lastLoadError_;
};
