// The quest's rules on a map: activating nodes, recording won and lost challenges, what opens, the
// scripted openings, easter coins and the area-key trophy.

#include <algorithm>

#include "engine/ButtonSprite.h"
#include "engine/MeltSprite.h"
#include "engine/RectSprite.h"
#include "game/canvas/PopUpDialog.h"
#include "game/quest/Flag.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/PathFinder.h"
#include "game/quest/QuestCanvas.h"

namespace {

// Nodes of the scripted sequences, by 0-based index.
constexpr int kHiddenNodeOfArea2 = 14;   // node 15
constexpr int kLastOrdinaryOfArea2 = 9;  // nodes 1 to 9 reveal it
constexpr int kCoalMineTrigger = 13;     // node 14 of area 4
constexpr int kCoalMineNode = 14;        // node 15 of area 4
constexpr int kFinalLevelTrigger = 32;   // node 33 of area 10
constexpr int kFinalLevelNode = 34;      // node 35 of area 10
constexpr int kAvalancheOpener = 1;      // node 2 of area 5
constexpr int kAvalancheNode = 2;        // node 3 of area 5
// The item number doubles as the frame number in the shop item strip, so StartAvalanche can show
// the superbomb's picture without a table of its own.
constexpr int kAvalancheStripFrame = ITEM_AVALANCHE_SUPERBOMB;

// A row matches only when area and node number both fit. The item's count in the profile then
// records that the unlock was given.
struct ParlorUnlock {
    int area;
    int node;  // 1-based
    int item;
    const char* text;
};

const ParlorUnlock kParlorUnlocks[] = {
    {1, 4, ITEM_PUZZLE_UNLOCK, "MAP_GAMEPARLOR_UNLOCK_PUZZLE"},
    {2, 5, ITEM_STRATEGY_UNLOCK, "MAP_GAMEPARLOR_UNLOCK_STRATEGY"},
    {3, 3, ITEM_RELAPSE_UNLOCK, "MAP_GAMEPARLOR_UNLOCK_RELAPSE"},
};

}  // namespace

// Records share the node index. The result is null before the records exist and for an index
// outside them, so callers test it before use.
ProgressRecord* Map::record(int node) const {
    return records_ && node >= 0 && node < recordCount_ ? &records_[node] : nullptr;
}

// Gives 0 where the node has no challenge; no 1-based table row or node test in these rules
// matches that.
int Map::nodeNumber(int node) const {
    const Challenge* c = getChallenge(node);
    return c ? c->fields[Challenge::NODE_NUMBER] : 0;
}

// Relies on node numbers running with the list: number 15 is index 14.
MapNodeSprite* Map::nodeNumbered(int number) const {
    return getNode(number - 1);
}

// The area is 1-based, so area 2 takes the second row, a 69 by 45 rectangle at (424, 392). Any
// other area gets an empty rectangle.
util::RectangleNM Map::easterRectangle(int area) {
    static const int kRectangles[kAreas][4] = {
        {350, 302, 53, 54}, {424, 392, 69, 45}, {16, 107, 40, 30},  {172, 484, 16, 14}, {206, 383, 37, 24},
        {865, 192, 40, 32}, {61, 852, 29, 24},  {344, 821, 40, 32}, {725, 893, 28, 31}, {971, 649, 11, 13}};
    if (area < 1 || area > kAreas) return util::RectangleNM(0, 0, 0, 0);
    const int* r = kRectangles[area - 1];
    return util::RectangleNM(r[0], r[1], r[2], r[3]);
}

MapNodeSprite* Map::GetStartNode() {
    if (worldMap_) return getNode(0);
    for (const lang::Ref<MapNodeSprite>& node : nodes_)
        if (node->type() == NODE_START) return node.get();
    return nullptr;
}

// Searches from the back, so the last exit in the list wins where there are several.
MapNodeSprite* Map::GetEndNode() {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if ((*it)->type() == NODE_EXIT) return it->get();
    return nullptr;
}

int Map::GetShopIndex() {
    for (int i = 0; i < getNodeCount(); ++i)
        if (getNode(i)->type() == NODE_SHOP) return i;
    return -1;
}

// Also false on a map that has no shop, so CheckForExplanation shows no shop text there.
bool Map::ShopIsLocked() {
    return std::any_of(nodes_.begin(), nodes_.end(),
                       [](const lang::Ref<MapNodeSprite>& n) { return n->type() == NODE_SHOP && n->locked; });
}

bool Map::CasinoIsLocked() {
    return std::any_of(nodes_.begin(), nodes_.end(), [](const lang::Ref<MapNodeSprite>& n) {
        return n->type() == NODE_CASINO && n->locked;
    });
}

// Not a pure query: it makes the start node current and places the flag before it answers. The
// visit counts as the first while a neighbour of the start node is still locked.
bool Map::FirstVisit() {
    MapNodeSprite* start = GetStartNode();
    if (!start) return false;
    currentNode_ = start->getIndex();
    PlaceFlag();
    return std::any_of(start->neighbours.begin(), start->neighbours.end(), [this](int m) {
        const MapNodeSprite* n = getNode(m);
        return n && n->locked;
    });
}

// The graph is a copy with the same indexes as nodes_. Changes made to it reach the map only when
// a caller copies them back, as RecordChallengeSuccess does with one neighbour list.
std::vector<PathFinder::Node> Map::pathGraph() const {
    std::vector<PathFinder::Node> graph(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        graph[i].locked = nodes_[i]->locked;
        graph[i].completed = nodes_[i]->completed;
        graph[i].shopOrCasino = nodes_[i]->isShopOrCasino();
        graph[i].neighbours = nodes_[i]->neighbours;
    }
    return graph;
}

bool Map::FindPath(int from, int to, std::vector<int>& best) {
    return PathFinder::FindPath(pathGraph(), from, to, best);
}

void Map::walkFlag(const std::vector<int>& way) {
    if (!flag_) return;
    if (flag_->getAlpha() < 128) flag_->setAlphaDestination(128, 5);
    flag_->Move(way);
}

// Returns null, and changes nothing, while a move is pending, for an invalid index or for a locked
// node. The current node is answered before the lock test and starts no move.
Challenge* Map::ActivateChallenge(int node, bool animate) {
    if (movePending_ || !validNode(node)) return nullptr;
    if (node == currentNode_) {
        // With both indexes equal, a later RecordChallengeFailure leaves the flag on this node.
        previousNode_ = node;
        return getChallenge(node);
    }
    if (getNode(node)->locked) return nullptr;
    // Only the length of the path decides how the flag travels: one or two entries may be walked,
    // while an empty path or one of three or more is jumped.
    std::vector<int> best;
    FindPath(currentNode_, node, best);
    // Must be saved before currentNode_ changes, since RecordChallengeFailure goes back to it.
    previousNode_ = currentNode_;
    currentNode_ = node;
    // A way the flag-path file draws no path for is jumped, so that the flag never stays behind.
    if (animate && (best.size() == 1 || best.size() == 2) && flag_ && flag_->canWalk(best)) {
        walkFlag(best);
    } else {
        PlaceFlag();
        quest::playSound(kFlagJumpSound);
    }
    // While this is set, the test at the top refuses every further activation, even of the current
    // node.
    movePending_ = true;
    UpdateNodeGraphicalStates();
    if (areaNumber_ >= 6 && !worldMap_) ScrollForActivation(node);
    return getChallenge(currentNode_);
}

// lastOpenedNode_ must already name the node to go to; RecordChallengeSuccess sets it while
// opening neighbours.
void Map::ActivateNextChallenge() {
    if (MapNodeSprite* current = getNode(currentNode_))
        quest::notifyAfter(current, 90, this, "setpopulatedfalse");
    if (flag_) flag_->startDelay = 90;
    ActivateChallenge(lastOpenedNode_, true);
}

// The won node is finished first, then come the trophy, the scripted events and last the
// neighbours. On the world map only the node itself is marked. The result tells whether this win
// opened an exit.
bool Map::RecordChallengeSuccess() {
    ShowBlackDrop(false);
    MapNodeSprite* current = getNode(currentNode_);
    if (current) {
        ShowClickToStart(currentNode_, false);
        current->ShowTitle(false);
        current->SetCompleted();
        current->SetPopulatedByIcon(true);
    }
    if (worldMap_ || !current || !records_) return false;

    // Asked after SetCompleted, so the current node needs no exemption. Raising the count makes
    // the same check fail from then on, which gives the trophy once per area.
    if (CheckForAreaKeyTrophy()) {
        profile_->trophyCounts[areaNumber_ - 1] += 1;
        if (flag_) quest::notifyAfter(flag_.get(), 5, quest::canvasReceiver(), "showareatrophy");
    }
    CheckForSecrets();

    // A shop or casino beside the node lends the node its own neighbours from now on.
    std::vector<PathFinder::Node> graph = pathGraph();
    PathFinder::LendShopNeighbours(graph, currentNode_);
    // Only the current node's list is copied back. The loop below reads the extended list, so
    // winning this node can open nodes that lie beyond a shop or casino.
    current->neighbours = graph[static_cast<size_t>(currentNode_)].neighbours;

    int opened = 0;
    bool exitOpened = false;
    // A copy, so that the loop does not depend on the node's own list while other nodes are being
    // unlocked.
    const std::vector<int> list = current->neighbours;
    for (const int j : list) {
        MapNodeSprite* node = getNode(j);
        ProgressRecord* r = record(j);
        // Only locked nodes are opened and counted. Winning an old challenge again, with all
        // neighbours open, leaves opened at 0 and the flag where it is.
        if (!node || !r || !node->locked) continue;
        // An exit opens whatever its blocked or scripted marks say, and is recorded as completed
        // in the same step.
        if (node->type() == NODE_EXIT) {
            node->Unlock(true);
            r->unlocked = 1;
            node->SetCompleted();
            r->bestResult = 1;
            exitOpened = true;
        } else if (r->blocked == 0 && !node->isScripted()) {
            // Blocked and scripted nodes are passed over here; StartAvalanche and CheckForSecrets
            // hold the rules for such openings.
            node->Unlock(true);
            r->unlocked = 1;
        } else {
            continue;
        }
        ++opened;
        lastOpenedNode_ = j;
        CheckForShopCasinoOpening(j);
    }
    const MapNodeSprite* last = getNode(lastOpenedNode_);
    // The flag moves on by itself only when there is no choice: one node opened, neither an exit
    // nor special. Two or more set severalOpened_ instead; a single exit or special node does
    // neither.
    if (opened == 1 && !exitOpened && last && !last->isSpecial()) {
        ActivateNextChallenge();
    } else if (opened > 1) {
        severalOpened_ = true;
    }
    return exitOpened;
}

// Takes the flag back to where it stood before the last activation. An invalid previous index
// keeps the current node.
void Map::RecordChallengeFailure() {
    if (validNode(previousNode_)) currentNode_ = previousNode_;
    PlaceFlag();
}

// Opens every locked shop or casino beside the given node, without animation, and returns whether
// there was one. These openings do not add to the count in RecordChallengeSuccess.
bool Map::CheckForShopCasinoOpening(int node) {
    const MapNodeSprite* from = getNode(node);
    if (!from) return false;
    bool any = false;
    for (const int m : from->neighbours) {
        MapNodeSprite* n = getNode(m);
        if (!n || !n->isShopOrCasino() || !n->locked) continue;
        // Node numbers run with the list, so the record is the neighbour's own.
        if (ProgressRecord* r = record(nodeNumber(m) - 1)) r->unlocked = 1;
        n->Unlock(false);
        any = true;
    }
    return any;
}

// A challenge already won counts no failure and gives no hint. Otherwise the hint is due when the
// result stands at an even value from -2 down: -2 and -4 give it, -1 and -3 do not.
bool Map::CheckForFailureHint() {
    ProgressRecord* r = record(currentNode_);
    if (!r || r->bestResult > 0) return false;
    r->countFailure();
    return r->bestResult <= -2 && r->bestResult % 2 == 0;
}

bool Map::CheckForAreaKeyTrophy() {
    return CheckForAreaKeyTrophy(false);
}

// Only answers the question; the caller raises the trophy count. With countCurrentNode the current
// node passes as completed, for asking before its success is recorded. The type test exempts
// everything from NODE_SHOP to NODE_EXIT, so it depends on the order of those constants.
bool Map::CheckForAreaKeyTrophy(bool countCurrentNode) {
    if (worldMap_ || !profile_ || areaNumber_ < 1 || areaNumber_ > kAreas) return false;
    if (profile_->trophyCounts[areaNumber_ - 1] != 0) return false;
    const MapNodeSprite* current = countCurrentNode ? getNode(currentNode_) : nullptr;
    return std::all_of(nodes_.begin(), nodes_.end(), [current](const lang::Ref<MapNodeSprite>& n) {
        const int t = n->type();
        return (t >= NODE_SHOP && t <= NODE_EXIT) || n->completed || n.get() == current;
    });
}

// bigPopUp_ must exist; both callers test it first.
void Map::showBigPopUp(int mode, const lang::String& titleKey, const lang::String& textKey) {
    bigPopUp_->SetMapNumber(areaNumber_);
    bigPopUp_->SetMode(mode);
    // The big pop-up keeps its data-file width and grows only in height, so title, text and OK button
    // stay apart; the autosized form is for the one-line tooltips.
    bigPopUp_->setTitle(lang::String::getResourceString(titleKey), false);
    bigPopUp_->setText(lang::String::getResourceString(textKey), false);
    // Placed after the texts, because they change the height. The pop-up is centred on (400, 300):
    // a size of 300 by 200 puts its corner at (250, 200).
    bigPopUp_->setPosition(400 - bigPopUp_->getWidth() / 2, 300 - bigPopUp_->getHeight() / 2);
    bigPopUp_->PlaceOkButton();
    ShowBlackDrop(true);
    bigPopUp_->show(true);
}

// True means that a pop-up is now open. The item is given before the pop-up is tested and only
// while its count is 0, so winning node 5 of area 2 again grants nothing more.
bool Map::CheckForGameParlorUnlock() {
    if (worldMap_ || !profile_) return false;
    const int n = nodeNumber(currentNode_);
    for (const ParlorUnlock& row : kParlorUnlocks) {
        if (row.area != areaNumber_ || row.node != n) continue;
        if (profile_->itemCounts[row.item] > 0) return false;
        profile_->itemCounts[row.item] = 1;
        // Without the pop-up the success is recorded at once, not on its OK.
        if (!bigPopUp_) return false;
        showBigPopUp(PopUpDialog::MODE_PARLOR_UNLOCK, "MAP_GAMEPARLOR_UNLOCK_TITLE", row.text);
        return true;
    }
    return false;
}

// Each text can return for as long as its shop or casino stays locked. Node 4 of area 1 also has a
// row in kParlorUnlocks, and both use the same pop-up.
bool Map::CheckForExplanation() {
    if (worldMap_ || areaNumber_ != 1 || !bigPopUp_) return false;
    const int n = nodeNumber(currentNode_);
    if (n == 4 && ShopIsLocked()) {
        showBigPopUp(PopUpDialog::MODE_EXPLANATION, "SHOP_EXPLANATION_TITLE", "SHOP_EXPLANATION_TEXT");
        return true;
    }
    if (n == 7 && CasinoIsLocked()) {
        showBigPopUp(PopUpDialog::MODE_EXPLANATION, "CASINO_EXPLANATION_TITLE", "CASINO_EXPLANATION_TEXT");
        return true;
    }
    return false;
}

// Area 2 opens its hidden node at once, while areas 4 and 10 only send a delayed notice to the
// map. Those two need currentNode_ to be the node just won.
void Map::CheckForSecrets() {
    if (worldMap_) return;
    if (areaNumber_ == 2) {
        MapNodeSprite* hidden = getNode(kHiddenNodeOfArea2);
        // Visibility is the guard against a repeat: once shown, the hidden node is not revealed
        // again.
        bool ready = hidden && !hidden->visible();
        for (int i = 0; ready && i < kLastOrdinaryOfArea2; ++i) ready = getNode(i) && getNode(i)->completed;
        if (ready) {
            hidden->show(true);
            hidden->Unlock(true);
            if (ProgressRecord* r = record(kHiddenNodeOfArea2)) r->unlocked = 1;
        }
    } else if (areaNumber_ == 4) {
        const MapNodeSprite* mine = getNode(kCoalMineNode);
        if (currentNode_ == kCoalMineTrigger && mine && mine->locked && coalMineOverlay_)
            quest::notifyAfter(coalMineOverlay_.get(), 40, this, "showcoalmineexplode");
    } else if (areaNumber_ == 10) {
        const MapNodeSprite* last = getNode(kFinalLevelNode);
        if (currentNode_ == kFinalLevelTrigger && last && last->locked && coinIcon_)
            quest::notifyAfter(coinIcon_.get(), 7, this, "unlockfinallevel");
    }
}

// The overlay fades while a melting copy of its picture plays in the same place. The challenge
// opens through the overlay's end notice. The melt sprite is made on first use and shared with
// StartAvalanche.
void Map::explodeCoalMine() {
    if (!coalMineOverlay_) return;
    if (!melt_) {
        melt_ = lang::Ref<sprite::MeltSprite>::adopt(new sprite::MeltSprite);
        addChild(melt_.get());
    }
    melt_->setPosition(coalMineOverlay_->getX(), coalMineOverlay_->getY());
    melt_->resetImage(coalMineOverlay_->getImage());
    melt_->show(true);
    coalMineOverlay_->setColorBalance(30, 128, 128, 128);
    coalMineOverlay_->setAlphaDestination(0, 35);
    quest::notifyAtEnd(coalMineOverlay_.get(), this, "unlockcoalminechallenge");
    StartMapShake();
    quest::playSound(kExplosionSound);
}

void Map::StartAvalanche() {
    if (!iceBoulder_ || !profile_) return;
    sprite::ButtonSprite& boulder = *iceBoulder_;
    // The strip is centred on the boulder: a boulder at x 100, 80 wide, has its centre at 140, so
    // a strip 60 wide goes to x 110.
    const int cx = boulder.getX() + boulder.getWidth() / 2;
    const int cy = boulder.getY() + boulder.getHeight() / 2;
    if (shopItems_) {
        shopItems_->setFrame(kAvalancheStripFrame);
        shopItems_->setPosition(cx - shopItems_->getWidth() / 2, cy - shopItems_->getHeight() / 2);
        shopItems_->setColorBalance(128, 128, 128, 128);
        shopItems_->show(true);
        shopItems_->setAlphaDestination(0, 30);
        quest::notifyAtEnd(shopItems_.get(), this, "unlockavalanchepuzzle");
    }
    if (!melt_) {
        melt_ = lang::Ref<sprite::MeltSprite>::adopt(new sprite::MeltSprite);
        addChild(melt_.get());
    }
    melt_->setPosition(boulder.getX(), boulder.getY());
    melt_->resetImage(boulder.getImage());
    melt_->show(true);
    // Disabled at once, so that a second press cannot spend a second superbomb.
    boulder.enable(false);
    boulder.setColorBalance(30, 128, 128, 128);
    boulder.setAlphaDestination(0, 35);
    quest::notifyAtEnd(&boulder, this, "showfalse");
    // The pass is free in the record as the superbomb is spent, so that no rebuilt map or quit
    // before the strip's notice loses it; the notice only shows the opening.
    profile_->itemCounts[ITEM_AVALANCHE_SUPERBOMB] -= 1;
    const MapNodeSprite* opener = getNode(kAvalancheOpener);
    // The block goes in any case, but the node opens now only if node 2 is completed. If it is
    // not, the cleared block no longer keeps RecordChallengeSuccess from opening the node later.
    if (ProgressRecord* r = record(kAvalancheNode)) {
        r->blocked = 0;
        if (opener && opener->completed && getNode(kAvalancheNode)) r->unlocked = 1;
    }
    StartMapShake();
    quest::playSound(kExplosionSound);
    // Without the strip's notice the opening happens at once.
    if (!shopItems_) UnlockAvalanchePuzzle();
}

// Reached by the strip's notice or directly from StartAvalanche. It leaves the record alone, which
// was written there, and the lock test keeps a second call from replaying the unlock.
void Map::UnlockAvalanchePuzzle() {
    if (shopItems_) {
        quest::clearNotice(shopItems_.get());
        shopItems_->show(false);
    }
    const MapNodeSprite* opener = getNode(kAvalancheOpener);
    MapNodeSprite* pass = getNode(kAvalancheNode);
    if (opener && opener->completed && pass && pass->locked) pass->Unlock(true);
}

// Carries the saved records over to the nodes without animation. It also writes back: a visited
// shop or casino gets a best result of 1.
void Map::updateChallengeStates() {
    if (!records_) return;
    for (int i = 0; i < getNodeCount(); ++i) {
        MapNodeSprite* node = getNode(i);
        ProgressRecord* r = record(i);
        if (!r) continue;
        if (r->unlocked) node->Unlock(false);
        const int area = areaNumber_ - 1;
        const bool visited = !worldMap_ && area >= 0 && area < kAreas && profile_ &&
                             ((node->type() == NODE_SHOP && profile_->shopVisited[area]) ||
                              (node->type() == NODE_CASINO && profile_->casinoVisited[area]));
        if (visited) {
            node->SetCompleted();
            r->bestResult = 1;
        } else if (r->bestResult > 0) {
            node->SetCompleted();
        }
    }
}

void Map::UpdateNodeGraphicalStates() {
    for (int i = 0; i < getNodeCount(); ++i)
        if (i != currentNode_) getNode(i)->SetPopulatedByIcon(false);
    if (MapNodeSprite* current = getNode(currentNode_)) current->SetPopulatedByIcon(true);
}

// Opens what lies beside the start node and sends the flag on if that is a single node. On the
// world map it only places the flag.
void Map::ShowFirstAnimation() {
    MapNodeSprite* start = GetStartNode();
    if (!start) return;
    if (worldMap_) {
        currentNode_ = start->getIndex();
        PlaceFlag();
        return;
    }
    UpdateNodeGraphicalStates();
    int opened = 0;
    int last = -1;
    for (const int m : start->neighbours) {
        MapNodeSprite* n = getNode(m);
        ProgressRecord* r = record(m);
        // Blocked and scripted nodes wait for their own rules here as everywhere.
        if (!n || !n->locked || (r && r->blocked) || n->isScripted()) continue;
        n->Unlock(true);
        if (r) r->unlocked = 1;
        ++opened;
        last = m;
    }
    // Set before ActivateChallenge, which takes its path and previousNode_ from here.
    currentNode_ = start->getIndex();
    PlaceFlag();
    if (opened == 1) {
        ActivateChallenge(last, true);
        if (flag_) flag_->startDelay = 90;
    } else if (opened > 1) {
        severalOpened_ = true;
    }
}

// A coin from the area's rectangle ignores x and y and counts towards the area's limit; any other
// coin appears above the given point and is not counted there.
void Map::GiveEasterCoin(bool fromRectangle, int x, int y) {
    // Every coin sprite must exist, since the searches below use each entry without a test.
    const bool ready = profile_ && !worldMap_ && areaNumber_ >= 1 &&
                       std::all_of(std::begin(easterCoins_), std::end(easterCoins_),
                                   [](const lang::Ref<sprite::AnimateSprite>& c) { return bool(c); });
    if (!ready) {
        quest::playSound(kRefusedSound);
        return;
    }
    // The limit grows with the area: in area 3 a count of 29 still gives a coin, and 30 is
    // refused.
    if (fromRectangle && static_cast<int16_t>(profile_->easterCoins[areaNumber_ - 1]) >= areaNumber_ * 10) {
        quest::playSound(kRefusedSound);
        return;
    }
    sprite::AnimateSprite* coin = nullptr;
    for (const lang::Ref<sprite::AnimateSprite>& c : easterCoins_) {
        if (!c->visible()) {
            coin = c.get();
            break;
        }
    }
    // With all coins in flight, the one highest on the screen, with the smallest y, is taken over.
    if (!coin) {
        coin = easterCoins_[0].get();
        for (const lang::Ref<sprite::AnimateSprite>& c : easterCoins_)
            if (c->getY() < coin->getY()) coin = c.get();
    }
    // A coin taken over in flight may still have its hiding notice pending, which would hide it in
    // the middle of the new flight.
    quest::clearNotice(coin);
    coin->show(true);
    if (fromRectangle) {
        const util::RectangleNM r = easterRectangle(areaNumber_);
        // The coin is centred on the rectangle and stands on its top edge. In area 1 the centre is
        // 350 + 26 = 376, so a coin 20 wide starts at x 366.
        coin->setPosition(r.x + r.width / 2 - coin->getWidth() / 2, r.y - coin->getHeight());
    } else {
        coin->setPosition(x - coin->getWidth() / 2, y - coin->getHeight());
    }
    coin->setDestination(coin->getX(), coin->getY() - 60, 12);
    coin->setColorBalance(160, 128, 128, 128);
    coin->setAlphaDestination(70, 12);
    quest::notifyAtEnd(coin, this, "showfalse");
    if (fromRectangle) profile_->easterCoins[areaNumber_ - 1] += 1;
    // Must come before updateCoinUI, which is given the new total.
    const bool trophy = profile_->earnCoins(1);
    updateCoinUI(static_cast<int>(profile_->coins));
    if (trophy && coinIcon_) {
        quest::notifyAfter(coinIcon_.get(), 1, quest::canvasReceiver(),
                           lang::String("showtrophy") + UserData::kLifetimeCoinsTrophy);
    }
    quest::playSound(kCoinSound);
}
