/*
 * Builds a quest map, the world map or one of ten areas, in a dialog that is reused from map to
 * map. SetStaticSprites first supplies the shared templates; initialize then resets the state,
 * runs the world or area setup and ends with the part common to both. Either setup drops the old
 * nodes, reads the map's records, makes a node for each, reads their connections and updates their
 * states, in that order. Arrows, coins, flag and buttons are made once and kept, while records,
 * nodes and click areas are rebuilt. Refused files are collected in lastLoadError_ and leave a map
 * with less on it.
 */
#include "game/quest/Map.h"

#include <cstdio>

#include "corelib/lang/Integer.h"
#include "engine/ButtonSprite.h"
#include "engine/MagnifySprite.h"
#include "engine/MeltSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "engine/RandomSource.h"
#include "engine/RectButtonSprite.h"
#include "engine/RectSprite.h"
#include "engine/User.h"
#include "game/canvas/PopUpDialog.h"
#include "game/quest/Flag.h"
#include "game/quest/MapFiles.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/QuestCanvas.h"
#include "game/quest/RainSprite.h"

QW_DEFINE_CLASS(Map)

sprite::ButtonSprite* Map::g_sprScrollLeft = nullptr;
sprite::ButtonSprite* Map::g_sprScrollRight = nullptr;
sprite::ButtonSprite* Map::g_sprScrollUp = nullptr;
sprite::ButtonSprite* Map::g_sprScrollDown = nullptr;
Flag* Map::g_sprFlag = nullptr;
Flag* Map::g_sprWorldMapFlag = nullptr;
PopUpDialog* Map::g_sprPopUp = nullptr;
PopUpDialog* Map::g_sprBigPopUp = nullptr;
sprite::AnimateSprite* Map::g_sprMapCoinUI = nullptr;
sprite::Sprite* Map::g_sprMapCoinX = nullptr;
sprite::NumberSprite* Map::g_sprMapCoinNumbers = nullptr;
sprite::ButtonSprite* Map::g_sprNodeEnter = nullptr;
sprite::ButtonSprite* Map::g_sprNodePlay = nullptr;
sprite::ButtonSprite* Map::g_sprNodeReplay = nullptr;
sprite::AnimateSprite* Map::g_sprShopItems = nullptr;
sprite::AnimateSprite* Map::g_sprLastLevelCover = nullptr;

namespace {

using sprite::AnimateSprite;
using sprite::ButtonSprite;
using sprite::Sprite;

// A copy owned by the caller, of the template's own class; null without a template.
template <class T>
lang::Ref<T> copyOf(T* templateSprite) {
    // The dynamic type of the copy decides: if a class's copy yields something other than a T,
    // that copy is released and the caller gets null, just as without a template.
    if (!templateSprite) return {};
    Sprite* copy = templateSprite->copy();
    if (T* typed = dynamic_cast<T*>(copy)) return lang::Ref<T>::adopt(typed);
    lang::release(copy);
    return {};
}

// A template held as a copy (copy true) or as given, with a reference of its own.
template <class T>
void keepTemplate(T*& slot, T* given, bool copy) {
    // The new reference is secured before the old one is released. Passing the sprite already in
    // the slot is therefore harmless; releasing first could destroy it.
    T* kept = nullptr;
    if (given && copy) {
        kept = copyOf(given).detach();
    } else if (given) {
        given->addRef();
        kept = given;
    }
    lang::releaseAndClear(slot);
    slot = kept;
}

// Frames per state: disabled, up, over, selected, selected-over.
void setStateFrames(ButtonSprite& b, int disabled, int up, int over) {
    const int frames[ButtonSprite::kStateCount] = {disabled, up, over, -1, -1};
    for (int i = 0; i < ButtonSprite::kStateCount; ++i) b.stateFrames[i] = frames[i];
}

int framesPerRow(AnimateSprite& s) {
    // At least 1, even without a picture or a width, so the ranges computed from it are never
    // empty. A picture 600 wide with frames 100 wide gives 6.
    if (!s.getImage() || s.getWidth() <= 0) return 1;
    const int cols = s.getImage()->getWidth() / s.getWidth();
    return cols < 1 ? 1 : cols;
}

// Indexed like arrows_, the templates and the screen positions in initializeCommon: left, right,
// up, down.
const char* const kArrowNames[MapScrollViews::kArrows] = {"mapscrollleft", "mapscrollright", "mapscrollup",
                                                          "mapscrolldown"};

}  // namespace

Map::Map() = default;

Map::~Map() {
    // Goes first because it hides node decorations and takes nodes out of the child list, which
    // needs both still in place.
    RemoveAllPreviousData();
    removeAll();
}

void Map::SetStaticSprites(ButtonSprite* scrollLeft, ButtonSprite* scrollRight, ButtonSprite* scrollUp,
                           ButtonSprite* scrollDown, Flag* flag, Flag* worldMapFlag, PopUpDialog* popUp,
                           PopUpDialog* bigPopUp, AnimateSprite* coinIcon, Sprite* coinX,
                           sprite::NumberSprite* coinNumbers, ButtonSprite* nodeEnter, ButtonSprite* nodePlay,
                           ButtonSprite* nodeReplay, AnimateSprite* shopItems,
                           AnimateSprite* lastLevelCover) {
    // Sprites passed with true are held as private copies, so the caller's own sprite isn't kept.
    // Those passed with false are shared with the caller; for the pop-ups this matters, since
    // every map then uses the same one.
    keepTemplate(g_sprScrollLeft, scrollLeft, true);
    keepTemplate(g_sprScrollRight, scrollRight, true);
    keepTemplate(g_sprScrollUp, scrollUp, true);
    keepTemplate(g_sprScrollDown, scrollDown, true);
    keepTemplate(g_sprFlag, flag, false);
    keepTemplate(g_sprWorldMapFlag, worldMapFlag, false);
    keepTemplate(g_sprPopUp, popUp, false);
    keepTemplate(g_sprBigPopUp, bigPopUp, false);
    keepTemplate(g_sprMapCoinUI, coinIcon, true);
    keepTemplate(g_sprMapCoinX, coinX, true);
    keepTemplate(g_sprMapCoinNumbers, coinNumbers, true);
    keepTemplate(g_sprNodeEnter, nodeEnter, false);
    keepTemplate(g_sprNodePlay, nodePlay, false);
    keepTemplate(g_sprNodeReplay, nodeReplay, false);
    keepTemplate(g_sprShopItems, shopItems, false);
    keepTemplate(g_sprLastLevelCover, lastLevelCover, false);
}

void Map::releaseStaticSprites() {
    // Null in every place makes keepTemplate release each slot and leave it null. Sprites that
    // maps have already copied are not touched.
    SetStaticSprites(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void Map::addChild(Sprite* s, const char* name) {
    // Null is accepted so that callers can pass the result of copyOf without checking that a
    // template existed. A caller using a name must hold a reference of its own, since the removal
    // below may drop the child list's.
    if (!s) return;
    if (name) {
        // The named add takes over a newcomer's reference; the map keeps its own. A child leaves
        // first, so that it comes back as a newcomer, on top.
        removeChild(s);
        s->addRef();
        // A refused named add hasn't taken over the reference made just above, so it is given back
        // here.
        if (!add(name, s)) s->release();
    } else {
        add(s);
    }
}

void Map::removeChild(Sprite* s) {
    if (s) remove(s);
}

void Map::reportLoadError(const lang::String& item, const std::string& message) {
    const std::string line = std::string(item.c_str()) + " " + message;
    std::fprintf(stderr, "%s\n", line.c_str());
    // Messages pile up one per line, so a single initialize can report several files; initialize
    // empties the text at its start.
    lastLoadError_ += lastLoadError_.empty() ? line : "\n" + line;
}

Challenge* Map::getChallenge(int i) const {
    // Any index may be asked for; one outside the list gives null instead of reading past it.
    return i >= 0 && i < getChallengeCount() ? challenges_[static_cast<size_t>(i)].get() : nullptr;
}

MapNodeSprite* Map::getNode(int i) const {
    return validNode(i) ? nodes_[static_cast<size_t>(i)].get() : nullptr;
}

void Map::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    if (auto* text = dynamic_cast<sprite::NewFontSprite*>(getSpriteBase("areadescriptionfont")))
        text->setKerning(-1);
}

void Map::unloadAll() {
    MapNodeSprite::unloadSprites(worldMap_);
    FancyContainer::unloadAll();
}

bool Map::ReadMapDataFile(const lang::String& mapName) {
    std::vector<lang::Ref<Challenge>> records;
    MapHeader header;
    std::string error;
    const lang::String item = MapFiles::dataItem(mapName);
    // Reads into a local list that replaces challenges_ only on success. A refused file empties
    // challenges_, so records of an earlier map can't pass for this one's.
    if (!MapFiles::readMapData(item, MapFiles::mostNodes(mapName), records, header, error)) {
        challenges_.clear();
        reportLoadError(item, error);
        return false;
    }
    challenges_ = std::move(records);
    return true;
}

bool Map::ReadAdjacencyData(const lang::String& mapName) {
    std::vector<std::vector<int>> lists;
    std::string error;
    const lang::String item = MapFiles::connectionItem(mapName);
    // The node count goes to the reader, so this has to follow CreateMapNodeSprites. On a map left
    // without nodes the copying loop below does nothing.
    const bool read = MapFiles::readConnections(item, getNodeCount(), lists, error);
    if (!read) reportLoadError(item, error);
    for (int i = 0; i < getNodeCount(); ++i)
        nodes_[static_cast<size_t>(i)]->neighbours = lists[static_cast<size_t>(i)];
    return read;
}

bool Map::ReadAreaChallengeCount() {
    bool all = true;
    for (int area = 1; area <= kAreas; ++area) {
        // A fresh header for each area, so a refused file can't inherit the counts read for the
        // area before it. The loop carries on after a refusal; one bad file costs only its own
        // area.
        MapHeader header;
        std::string error;
        const lang::String item = MapFiles::dataItem(lang::String(area));
        if (!MapFiles::readHeader(item, header, error)) {
            reportLoadError(item, error);
            all = false;
        }
        challengeTotals_[area - 1] = header.challengeTotal;
        nodeSlotCounts_[area - 1] = header.nodeSlotCount;
    }
    return all;
}

void Map::CreateMapNodeSprites() {
    nodes_.clear();
    clickAreas_.clear();
    for (int i = 0; i < getChallengeCount(); ++i) {
        // nodes_ and clickAreas_ grow together, so index i means the same node in both and the
        // same record in challenges_. RemoveAllPreviousData has to have run before, because
        // clearing the lists here doesn't take the old sprites out of the child list.
        lang::Ref<MapNodeSprite> node = lang::Ref<MapNodeSprite>::adopt(new MapNodeSprite);
        node->initialize(getChallenge(i), this, i);
        nodes_.push_back(node);
        if (!worldMap_) addChild(node.get());
        sprite::RectButtonSprite* click = node->getRectButtonSprite();
        if (node->type() == NODE_EXIT) click->show(false);
        // retain adds a reference for this list, whereas adopt above takes over the one that new
        // already gave.
        clickAreas_.push_back(lang::Ref<sprite::RectButtonSprite>::retain(click));
        const lang::String name = lang::String("MapNodeButton") + i;
        // On the world map neither the node nor its click area becomes a child; the area only gets
        // its name. On an area map both do, the click area after its node.
        if (worldMap_) {
            click->setName(name);
        } else {
            addChild(click, name.c_str());
        }
    }
}

void Map::RemoveAllPreviousData() {
    for (int i = 0; i < getNodeCount(); ++i) {
        // Done while the node is still in its list, since the call finds it by index.
        ShowClickToStart(i, false);
        removeChild(nodes_[static_cast<size_t>(i)].get());
    }
    for (const lang::Ref<sprite::RectButtonSprite>& click : clickAreas_) removeChild(click.get());
    // Cleared before the lists let go of their sprites, so that it can't point to one that is
    // gone.
    hovered_ = nullptr;
    challenges_.clear();
    nodes_.clear();
    clickAreas_.clear();
}

void Map::initialize(window::Image* background, const lang::String& mapName, UserData* profile,
                     sprite::User* user) {
    shaking_ = false;
    shakeCountdown_ = 0;
    autoScroll_ = false;
    worldMap_ = mapName.equals("WorldMap");
    profile_ = profile;
    user_ = user;
    currentNode_ = -1;
    previousNode_ = -1;
    lastLoadError_.clear();
    // The sprites the map keeps across maps end what they were doing for the old one unheard.
    for (AnimateSprite* kept : {static_cast<AnimateSprite*>(flag_.get()), coinIcon_.get(), shopItems_.get()})
        if (kept) quest::clearNotice(kept);
    if (worldMap_) {
        // The world map also carries number 1, so worldMap_, not areaNumber_, tells it from the
        // first area.
        areaNumber_ = 1;
        initializeWorldMap(mapName);
    } else {
        const int area = lang::Integer::parseInt(mapName.c_str());
        // Turning the number back into text rejects spellings that merely parse: "07" may give 7,
        // but "7" is not "07". Past this test areaNumber_ is 1 to 10, which the area setup relies
        // on when it indexes its tables.
        if (area < 1 || area > kAreas || !lang::String(area).equals(mapName)) {
            // Not a map of the quest: nothing to show, nothing of the profile to touch.
            areaNumber_ = -1;
            records_ = nullptr;
            recordCount_ = 0;
            RemoveAllPreviousData();
            if (flag_) flag_->show(false);
            reportLoadError(mapName, "is not a quest map (WorldMap or 1 to 10)");
            return;
        }
        areaNumber_ = area;
        initializeAreaMap(background, mapName);
    }
    // Comes after the map has its position, because arrows and backdrop are placed relative to it.
    initializeCommon();
}

void Map::initializeWorldMap(const lang::String& mapName) {
    records_ = profile_ ? profile_->areaRecords : nullptr;
    recordCount_ = records_ ? kAreas : 0;
    // The flag reads its paths only when it is first made: this setup always serves the same map,
    // so they stay good on later visits. The area setup has to read them again each time.
    if (!flag_ && g_sprWorldMapFlag) {
        flag_ = copyOf(g_sprWorldMapFlag);
        if (flag_) {
            flag_->show(true);
            addChild(flag_.get());
            flag_->initialize(mapName);
        }
    }
    // Must come before the read, since it also empties challenges_ and would otherwise throw away
    // the records just loaded.
    RemoveAllPreviousData();
    if (ReadMapDataFile(mapName)) CreateMapNodeSprites();
    ReadAdjacencyData(mapName);
    hovered_ = nullptr;
    updateChallengeStates();
    ReadAreaChallengeCount();

    // The last unlocked area wins: with areas 1 to 4 unlocked, currentNode_ ends as 3. With none
    // it stays -1.
    for (int area = 0; area < kAreas && area < recordCount_; ++area)
        if (records_[area].unlocked) currentNode_ = area;
    // Keeps the index inside the nodes really made. After a refused map file there are none, and
    // the result is -1.
    if (currentNode_ >= getNodeCount()) currentNode_ = getNodeCount() - 1;

    for (int k = 1; k <= kAreas; ++k) {
        auto* button = dynamic_cast<ButtonSprite*>(getSpriteBase((lang::String("buttonarea") + k).c_str()));
        if (!button) continue;
        button->hitByBounding = false;
        // Buttons count from 1 and records from 0, so "buttonarea3" follows records_[2]. Without a
        // profile every area button is hidden.
        if (records_ && records_[k - 1].unlocked) {
            button->show(true);
            button->enable(true);
        } else {
            button->show(false);
        }
    }
    startButton_ = dynamic_cast<ButtonSprite*>(getSpriteBase("bworldmapstart"));
    if (startButton_) {
        setStateFrames(*startButton_, -1, 0, 0);
        startButton_->hitByBounding = false;
        startButton_->show(false);
    }
    for (int k = 1; k <= 4; ++k) {
        auto* castleFlag =
            dynamic_cast<AnimateSprite*>(getSpriteBase((lang::String("castleflag") + k).c_str()));
        if (!castleFlag) continue;
        const int cols = framesPerRow(*castleFlag);
        castleFlag->show(true);
        // Each castle flag loops over its own row of the picture. With 8 frames to a row, flag 2
        // runs through 8 to 15 and flag 3 through 16 to 23.
        castleFlag->setLoopRange((k - 1) * cols, k * cols - 1);
        castleFlag->setFrameRate(2, 0);
        castleFlag->setFrameStep(-1, true);
        // Starts each later flag one frame further into its row, so they don't wave in step: with
        // rows of 8, flag 2 begins at 9 and flag 3 at 18.
        if (k > 1) castleFlag->setFrame((k - 1) * cols + (k - 1));
    }
    PlaceFlag();
}

void Map::initializeAreaMap(window::Image* background, const lang::String& mapName) {
    // At least 50, plus a random share of 75: a fraction of 0.5 gives 37 + 50 = 87.
    ambientCountdown_ = static_cast<int>(sprite::effectFraction() * 75.0) + 50;
    scrollQuadrant_ = areaNumber_ == 10 ? 1 : 0;
    records_ = profile_ ? profile_->challengeRecords[areaNumber_ - 1] : nullptr;
    recordCount_ = records_ ? UserData::kNodesPerArea : 0;

    removeChild(background_.get());
    background_.reset();
    if (background) {
        background_ = lang::Ref<Sprite>::adopt(new Sprite);
        background_->setImage(background);
        // Goes in front of the first child, so the background lies beneath everything else. The
        // size set next is used further down to position the map; without a picture the map keeps
        // the size it had.
        addBefore(background_.get(), elementAt(0));
        setSize(background->getWidth(), background->getHeight());
    }
    RemoveAllPreviousData();

    // The boulder exists only while the third record of area 5 is blocked. On every other map, or
    // once the record is clear, the branch below removes and drops it.
    if (areaNumber_ == 5 && records_ && records_[2].blocked) {
        if (!iceBoulder_) {
            lang::Ref<window::Image> picture =
                lang::Ref<window::Image>::adopt(new window::Image(lang::String("+isnowworldiceboulder")));
            iceBoulder_ =
                lang::Ref<ButtonSprite>::adopt(new ButtonSprite(picture.get(), 1, 1, 0, 0, -1, -1, -1));
        }
        addChild(iceBoulder_.get());
        iceBoulder_->show(true);
        iceBoulder_->enable(true);
        iceBoulder_->setPosition(87, 114);
        iceBoulder_->setColorBalance(128, 128, 128, 128);
    } else if (iceBoulder_) {
        removeChild(iceBoulder_.get());
        iceBoulder_.reset();
    }

    if (!shopItems_) {
        shopItems_ = copyOf(g_sprShopItems);
        if (shopItems_) shopItems_->show(false);
    }
    addChild(shopItems_.get());

    if (melt_) {
        removeChild(melt_.get());
        melt_.reset();
    }

    if (ReadMapDataFile(mapName)) CreateMapNodeSprites();
    ReadAdjacencyData(mapName);
    hovered_ = nullptr;
    updateChallengeStates();

    // Asked for only after the nodes are built and their states updated, as the test reads locked.
    // A map with fewer than 15 nodes gives null here and gets no overlay.
    MapNodeSprite* coalMine = getNode(14);
    if (areaNumber_ == 4 && coalMine && coalMine->locked) {
        if (!coalMineOverlay_) {
            lang::Ref<window::Image> picture =
                lang::Ref<window::Image>::adopt(new window::Image(lang::String("+iCoalMineOverlay")));
            coalMineOverlay_ = lang::Ref<AnimateSprite>::adopt(new AnimateSprite(picture.get(), 1, 1));
            coalMineOverlay_->setPosition(609, 99);
        }
        add(coalMineOverlay_.get(), background_.get());
        coalMineOverlay_->show(true);
    } else if (coalMineOverlay_) {
        removeChild(coalMineOverlay_.get());
        coalMineOverlay_.reset();
    }

    const int w = getWidth();
    const int h = getHeight();
    // Fits maps larger than the 800 by 600 screen. Area 9 opens at its right edge: a width of 1200
    // gives x = -400. Area 10 is centred across and rests on its bottom edge: 1000 by 900 gives
    // -100, -300. The others open at their top left corner.
    if (areaNumber_ == 9) {
        setPosition(800 - w, 0);
    } else if (areaNumber_ == 10) {
        setPosition((800 - w) / 2, 600 - h);
    } else {
        setPosition(0, 0);
    }
    restX_ = getX();
    restY_ = getY();

    if (!flag_ && g_sprFlag) flag_ = copyOf(g_sprFlag);
    if (flag_) {
        flag_->show(true);
        addChild(flag_.get());
        // Runs for every area, even with a flag kept from the last one, because the paths belong
        // to the map.
        flag_->initialize(mapName);
    }

    // One entry per area, starting with area 1. The negative entry for area 10 leaves its exit
    // node's direction unset.
    static const int kNextAreaDirection[kAreas] = {0, 0, 0, 2, 2, 0, 3, 1, 1, -1};
    if (MapNodeSprite* exit = GetEndNode()) {
        if (kNextAreaDirection[areaNumber_ - 1] >= 0)
            exit->setNextAreaDirection(kNextAreaDirection[areaNumber_ - 1]);
    }
}

void Map::initializeCommon() {
    const struct {
        // A reference to the member itself, so the copy made in the loop is stored in the map and
        // found again on the next one.
        lang::Ref<ButtonSprite>& button;
        ButtonSprite* templateSprite;
    } nodeButtons[] = {
        {nodeEnter_, g_sprNodeEnter}, {nodePlay_, g_sprNodePlay}, {nodeReplay_, g_sprNodeReplay}};
    for (const auto& b : nodeButtons) {
        if (!b.button) b.button = copyOf(b.templateSprite);
        if (!b.button) continue;
        setStateFrames(*b.button, -1, 0, 1);
        b.button->hitByBounding = false;
        b.button->show(false);
        addChild(b.button.get());
    }

    // The pop-up is shared, not copied, and is set up only when it differs from the one this map
    // already uses.
    if (g_sprPopUp && popUp_ != g_sprPopUp) {
        popUp_ = g_sprPopUp;
        popUp_->skinned = 0;
        popUp_->initialize(true);
        popUp_->show(false);
    }

    ButtonSprite* const arrowTemplates[MapScrollViews::kArrows] = {g_sprScrollLeft, g_sprScrollRight,
                                                                   g_sprScrollUp, g_sprScrollDown};
    for (int a = 0; a < MapScrollViews::kArrows; ++a) {
        if (!arrows_[a]) arrows_[a] = copyOf(arrowTemplates[a]);
        ButtonSprite* arrow = arrows_[a].get();
        if (!arrow) continue;
        arrow->show(false);
        setStateFrames(*arrow, 2, 0, 1);
        arrow->hitByBounding = false;
        addChild(arrow, kArrowNames[a]);
        // Children are placed relative to the map, so its position is taken off to keep the arrow
        // at a fixed place on the screen. On a map at x = -400 an arrow meant for screen x 700 is
        // placed at 1100.
        arrow->setPosition(MapScrollViews::kArrowScreenX[a] - getX(),
                           MapScrollViews::kArrowScreenY[a] - getY());
    }
    ConfigScrollArrows();

    if (!coinIcon_) coinIcon_ = copyOf(g_sprMapCoinUI);
    if (coinIcon_) {
        coinIcon_->show(true);
        coinIcon_->setFrame(0);
        addChild(coinIcon_.get());
    }
    if (!coinX_) coinX_ = copyOf(g_sprMapCoinX);
    if (coinX_) {
        coinX_->show(true);
        addChild(coinX_.get());
    }

    for (int i = 0; i < kEasterCoins; ++i) {
        if (!easterCoins_[i]) {
            easterCoins_[i] = copyOf(g_sprMapCoinUI);
            if (easterCoins_[i]) {
                AnimateSprite& coin = *easterCoins_[i];
                const int frames = coin.getNumFrames();
                coin.setLoopRange(0, frames - 1);
                coin.setFrameStep(1, true);
                // Spreads the coins over the spin so that they don't turn in step. With 16 frames
                // the division gives 5, so coin i starts on frame 5 * i.
                coin.setFrame(((frames - 1) / 3) * i);
            }
        }
        if (!easterCoins_[i]) continue;
        easterCoins_[i]->show(false);
        addChild(easterCoins_[i].get());
    }

    if (!coinNumber_) coinNumber_ = copyOf(g_sprMapCoinNumbers);
    if (coinNumber_) {
        coinNumber_->show(true);
        addChild(coinNumber_.get());
    }

    if (!backdrop_)
        backdrop_ =
            lang::Ref<sprite::RectSprite>::adopt(new sprite::RectSprite(800, 600, 0x50000000u, false));
    backdrop_->show(false);
    // Undoes the map's offset so that the backdrop covers the screen: on a map at -400, 0 it is
    // placed at 400, 0. This is repeated for each map, as the offset changes.
    backdrop_->setPosition(-getX(), -getY());
    addChild(backdrop_.get());

    if (!lastLevelCover_) {
        lastLevelCover_ = copyOf(g_sprLastLevelCover);
        // A fixed place on the map, set once when the copy is made; unlike the arrows, the cover
        // moves with the map.
        if (lastLevelCover_) lastLevelCover_->setPosition(530, 56);
    }
    if (lastLevelCover_) {
        addChild(lastLevelCover_.get());
        lastLevelCover_->show(false);
    }

    if (g_sprBigPopUp && bigPopUp_ != g_sprBigPopUp) {
        bigPopUp_ = g_sprBigPopUp;
        bigPopUp_->skinned = 1;
        bigPopUp_->initialize(false);
        bigPopUp_->show(false);
    }

    // Waits until the coin sprites above exist. Without a profile the number keeps whatever it
    // showed.
    if (profile_) updateCoinUI(static_cast<int>(profile_->coins));
    if (!worldMap_) CreateAmbient();
}
