// The binding of the loaded data to the canvas: setData and its steps, in the order the game relies on.

#include <set>
#include <string>
#include <vector>

#include "corelib/lang/Exception.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/DialogSprite.h"
#include "engine/MagnifySprite.h"
#include "engine/MeltSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "engine/ParticleSprite.h"
#include "engine/User.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/BoundNames.h"
#include "game/canvas/FloatingNumberSprite.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/frontend/HighScoreSprite.h"
#include "game/frontend/OptionsSprite.h"
#include "game/frontend/ProfileInputPrompt.h"
#include "game/frontend/ProfileList.h"
#include "game/quest/Flag.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/PuzzleChooser.h"
#include "toolkit/AudioClip.h"
#include "toolkit/Frame.h"

namespace {

// Ties the loaded sprites, sounds and numbers to the canvas's members and brings the game to its
// start menu. setData first checks that the data is complete, then runs the bind steps in a fixed
// order, because later steps use pointers and sprites that earlier ones made: the board frame, the
// music clips, the coin animation and the big pop-up. Templates from the data are copied for the
// floating numbers, coin displays, sparkles and outlines. The copies go into the display list
// hidden, and the canvas keeps plain pointers to them, so they must stay in that list as long as
// the pointers are used.
constexpr int kTrophies = 25;
// Index into sounds of the one effect that setData unloads at the start.
constexpr int kUnloadedSound = 35;
// The effect the options dialog plays while its volume knob moves.
constexpr int kVolumeTrySound = 8;
constexpr int kBonusNumberSpacing = 3;
// The flashlight and the dark overlay stop this far inside the overlay's edge.
constexpr int kOverlayInset = 17;

// The placement of each outline piece relative to the lower-left corner of its cell.
struct OutlinePiece {
    const char* name;
    int dx, dy;
};
// The position in this table is the kind, the first index of outlineEdges, so the order of the
// entries matters to whoever reads that array.
constexpr OutlinePiece kOutlinePieces[Tumbelo4Canvas::kOutlineKinds] = {
    {"hintIntersectLL", -3, -6}, {"hintRightEdge", -3, 6}, {"hintTopEdge", 9, -6}};

// setData hides these before bindMapTemplates hands them to MapNodeSprite, as they serve as
// patterns and are not shown themselves.
const char* const kNodeTemplates[] = {"nodetype",           "nodetitle",          "nodeshadow",
                                      "nodecompletemarker", "nodeblockexplosion", "nodeconfettiexplosion",
                                      "nodekeyanimation",   "nodecompletestar",   "nodeunlockedarrowanim",
                                      "nextareanode",       "nextareanodearrows"};

const char* const kMapTemplates[] = {"mapscrollleft", "mapscrollright", "mapscrollup", "mapscrolldown",
                                     "nodeplay",      "nodereplay",     "nodeenter",   "lastlevelcover"};

}  // namespace

// The steps after the check use most bound sprites without testing for null, so a name they newly
// rely on must also be among those that BoundNames checks.
void Tumbelo4Canvas::setData(sprite::DataLoader* loader) {
    // Everything is looked up before anything changes: data without one of the names, or with a board
    // the rules do not play, stops here.
    const std::set<std::string> unreadable =
        pictureProof_.valid() ? pictureProof_.get() : BoundNames::gameNames().unreadablePictures();
    std::vector<std::string> missing = BoundNames::gameNames().missingFrom(*this, *loader, unreadable);
    std::string geometry;
    // A failed geometry check writes its text into geometry, which joins the missing names, so one
    // message reports every problem found.
    if (!BoardMirror::checkGeometry(numbers, geometry)) missing.push_back(geometry);
    if (!missing.empty()) {
        // The message is kept in the canvas as well as thrown. The exception is thrown as a
        // pointer, so a handler must catch lang::Exception* and not a reference.
        startupProblem_ = BoundNames::message(missing);
        throw new lang::Exception(startupProblem_.c_str());
    }

    for (const char* name : {"playareaoverlay", "bonus", "timeup", "flashlightlarge"}) {
        // Only the picture is let go; the sprite stays bound and is used by name or pointer later
        // on.
        if (auto* s = bound<sprite::Sprite>(name)) s->unloadImage();
    }
    sounds.get(kUnloadedSound)->unload();
    board.gameMode = MODE_CLASSIC;
    // The clips are created empty this early because bindStatusSprites passes their pointers to
    // the options dialog; bindMusicAndVolumes loads them afterwards.
    for (window::AudioClip*& clip : musicClips) clip = new window::AudioClip;

    // Comes before the steps below because the geometry, the status sprites, the block sprites and
    // the outlines all use the frame.
    boardFrame = bound<BlurContainer>("fancy");
    modeTitles = dynamic_cast<sprite::AnimateSprite*>(boardFrame->findChild("consolemodetitles"));
    boardMirror.setGeometry(numbers, boardFrame->getX(), boardFrame->getY());
    // The board takes its sizes from the mirror, which must have read them from the numbers first;
    // this keeps the rules and the picture on the same grid.
    board.configure(boardMirror.blockSize, boardMirror.xOffset, boardMirror.yOffset, boardMirror.rows,
                    boardMirror.columns, boardFrame->getX(), boardFrame->getY());
    board.gameState = STATE_LOADING;
    board.nextBonusNumber = 0;
    board.startRows = boardMirror.rows;
    board.colours = 4;
    sprite::User* store = getUser();
    // Without a store the same default applies as for an option that was not saved.
    board.difficulty = store ? store->getIntOption("DIFFICULTY", 1) : 1;
    setImageSize(size_.width, size_.height);

    bindStatusSprites();
    hide("gameover");
    levelCompleteBanner = bound<sprite::Sprite>("lvlcomplete");
    levelCompleteBanner->show(false);
    hide("allgone");
    // Sized before play, so that code which walks all the places, such as snapshotPowerupStack,
    // finds each index present and reads an unfilled one as null.
    powerupStack.setSize(kStackPlaces);
    tray.setSize(kTraySlots);
    for (int n = 1; n <= kTraySlots; ++n) hide(("poweruptraynum" + std::to_string(n)).c_str());
    for (const char* name : {"bonus", "timeup", "pausing"}) hide(name);
    // This option and the two below are on unless the store holds 0 for them; with no store they
    // are on too.
    highlightOption = !store || store->getIntOption("hiliteBlocks", 1) != 0;
    board.effectsOn = !store || store->getIntOption("specialFX", 1) != 0;
    showLinkOption = !store || store->getIntOption("SHOWLINK", 1) != 0;

    startMenu = bound<sprite::DialogSprite>("startmenudlg");
    gameParlor = bound<GameParlorDialog>("gameparlordlg");
    worldMap = bound<Map>("worldmapdlg");
    worldMap->show(false);
    gameParlor->show(false);
    // The link is optional: the start menu may have no such button. A switched-off option only
    // disables it, while an empty address hides it.
    if (auto* link = dynamic_cast<sprite::ButtonSprite*>(startMenu->getSpriteBase("upsellQW"))) {
        if (!showLinkOption) link->enable(false);
        // A button that opens nothing is not offered.
        if (linkAddress("VISITURL").empty()) link->show(false);
    }

    bindBoard(*loader);
    bindFloatingNumbers();
    bindMusicAndVolumes();
    // The Ref gives up its hold at the end of the statement, which leaves the sprite to the
    // display list.
    addSprite("melter", lang::Ref<sprite::MeltSprite>::adopt(new sprite::MeltSprite).get(), -1);
    hide("buttonminimenu");
    hide("mapminimenudlg");
    boardSeed = board.getRandom().getLong();
    bindEffects();
    for (const char* name : kNodeTemplates) hide(name);
    hide("popupdlg");
    // The big pop-up has to be bound before bindMapTemplates, which passes it to the maps, and
    // before the game parlor receives it here.
    popUp = bound<PopUpDialog>("mapbigpopupdlg");
    popUp->skinned = 1;
    popUp->initialize(false);
    popUp->show(false);
    gameParlor->setPopUp(popUp, bound<sprite::Sprite>("blackdrop"));
    // Must come after bindEffects, because bindCoins places copies at the depth of
    // coinWinAnimation.
    bindMapTemplates();
    bindPrompts();
    bindOutlines();
    hide("worldmapflag");
    shopItemSprite = bound<sprite::Sprite>("sunshopitem");
    if (shopItemSprite) shopItemSprite->show(false);
    initializeUserData();
    handRecordToDialogs();
    // bindBoard made this sprite, but it enters the display list only here, after the sprites
    // bound above.
    addSprite(nullptr, placeablePowerupSprite, -1);
    for (sprite::ParticleSprite*& particles : fireworks) {
        particles = new sprite::ParticleSprite(100, 100);
        particles->show(false);
        addSprite(nullptr, particles, -1);
        // The display list holds it.
        particles->release();
    }
    // The start menu is entered only now that the members and sprites above are in place. The
    // notice about reset settings follows the switch, and the base class gets the loader last.
    switchState(STATE_START_MENU);
    if (store && store->settingsWereReset()) ShowResetNotice(lang::String::getResourceString("SETTINGS_RESET"));
    GameCanvas2::setData(loader);
}

// Puts away everything that belongs to a game in progress, readies the trophies and gives the
// dialogs their store. It needs boardFrame and the created, though not yet loaded, music clips.
void Tumbelo4Canvas::bindStatusSprites() {
    boardFrame->show(false);
    for (const char* name : {"trophyrewardtitle", "score", "level", "hscores", "linesleft", "levelholderbox"})
        hide(name);
    for (const char* name : {"bpause", "bmenu"}) {
        auto* button = bound<sprite::ButtonSprite>(name);
        // Hidden and disabled are separate states of a button, so both are set.
        button->enable(false);
        button->show(false);
    }
    for (const char* name : {"menu", "questmenu", "instruct", "options", "replay", "pausetimerbar",
                             "consoletext", "flashlight", "flashlightlarge"})
        hide(name);
    auto* totalTitle = bound<sprite::NewFontSprite>("totalquestscoretitle");
    totalTitle->setText(lang::String::getResourceString("STR_TOTALSCORE").c_str());
    totalTitle->show(false);
    hide("totalquestscore");
    hide("buttonrewardscontinue");

    // One frame after the start menu shows, every trophy stands at half size, hidden by its end notice.
    const lang::Ref<lang::String> hideTrophy = lang::Ref<lang::String>::adopt(new lang::String("showfalse"));
    for (int n = 1; n <= kTrophies; ++n) {
        auto* trophy = bound<MagnifySprite>(("trophy" + std::to_string(n)).c_str());
        // Gaps in the trophy numbers are skipped, unlike the other sprites of this method, which
        // must exist.
        if (!trophy) continue;
        trophy->setParameters(100, 50, 1, false, 128, 128, false, 0.0);
        // The destination is the trophy's own position, so it changes size in place, in a single
        // frame.
        trophy->setDestination(trophy->getX(), trophy->getY(), 1);
        trophy->setNotify(this, hideTrophy.get());
    }

    for (const char* name :
         {"consoleframe", "consolebombholder", "consoletrophyholder", "consoletrophyholderpulse",
          "consoletrophyholderbevel", "consolescore", "consolelinesleft", "buttonconsoleundo", "consoletop",
          "consolebottom", "consoleright", "consoleleft"})
        hide(name);
    ShowModeTitle(false);
    bound<sprite::NewFontSprite>("challengename")->setKerning(-2);
    // The dialogs that keep options, tables and profiles of their own get the store; the options
    // dialog also the music, an effect to try the volume on and the frame that switches full screen.
    sprite::User* store = getUser();
    bound<HighScoreSprite>("hscores")->setUser(store);
    bound<ProfileList>("profilelist")->setUser(store);
    bound<ProfileInputPrompt>("profileinputprompt")->setUser(store);
    auto* options = bound<OptionsSprite>("options");
    // Only the pointers are handed over, so the clips can be loaded later. Clip 0 is the world
    // map's music and clip 1 the area's, the order that bindMusicAndVolumes uses.
    options->setUserAndSounds(store, musicClips[0], musicClips[1], sounds.get(kVolumeTrySound));
    // Null when the canvas's parent is not a Frame, so the dialog may receive no frame.
    options->setFrame(dynamic_cast<window::Frame*>(getParent()));
    bound<PuzzleChooser>("puzzlechooserdlg")->setUser(store);
    bound<GameParlorDialog>("gameparlordlg")->setUser(store);
}

void Tumbelo4Canvas::bindBoard(sprite::DataLoader& loader) {
    // The spark leaves the display list: the blocks draw it over their bombs.
    lang::assignRef(bombOverlay, bound<sprite::AnimateSprite>("BombOverlay"));
    // The reference taken just above keeps the sprite alive once the display list lets it go;
    // removing it first could destroy it.
    removeSprite(bombOverlay);
    // It stays visible although it is in no list, as the blocks do the drawing.
    bombOverlay->show(true);
    window::Image* blockStrip = loader.getImage("iblocks");
    // Shares the block strip with the board's sprites. It stays out of the display list until
    // setData adds it near the end.
    placeablePowerupSprite = new BlockSprite(blockStrip);
    placeablePowerupSprite->show(false);
    boardMirror.buildSprites(*boardFrame, blockStrip, loader.getImage("iblockpop"), bombOverlay);
}

void Tumbelo4Canvas::bindFloatingNumbers() {
    auto* bonus = bound<FloatingNumberSprite>("bonusnum");
    // Set on the template before the loop, as the numbers are copied from it.
    bonus->setSpacing(kBonusNumberSpacing);
    floatingNumbers.setSize(kFloatingNumbers);
    // The ages run beside the numbers: index i in one list belongs to index i in the other, so
    // both need the same size.
    floatingNumberAges.setSize(kFloatingNumbers);
    for (int i = 0; i < kFloatingNumbers; ++i) {
        lang::Ref<sprite::Sprite> number = lang::Ref<sprite::Sprite>::adopt(bonus->copy());
        number->show(false);
        addSprite(nullptr, number.get(), -1);
        floatingNumbers.set(i, number.get());
    }
    // Only after the last copy, because the list may hold the template's last reference; bonus is
    // not used after this line.
    removeSprite(bonus);
}

void Tumbelo4Canvas::bindMusicAndVolumes() {
    const char* const names[2] = {"+audioWorldMap", "+audioArea1"};
    for (int i = 0; i < 2; ++i) {
        musicClips[i]->load(lang::String(names[i]), window::AudioClip::CLIP_STREAM);
        // The name is kept at the index of its clip, so a change of music must update both.
        musicNames[i] = names[i];
    }
    sprite::User* store = getUser();
    // The effects' volume is set for the whole audio system, while the music's is set on each clip
    // by itself. Both fall back to their defaults, 255 and 100, when there is no store or no saved
    // value.
    window::AudioClip::setMasterVolume(store ? store->getIntOption("VOLUMEFX", 255) : 255);
    for (window::AudioClip* clip : musicClips)
        clip->setVolumeAbsolute(store ? store->getIntOption("VOLUMEMUSIC", 100) : 100);
}

void Tumbelo4Canvas::bindEffects() {
    flashlight = bound<sprite::Sprite>("flashlight");
    playAreaOverlay = bound<sprite::Sprite>("playareaoverlay");
    // The inset is taken from both sides, so the size shrinks by twice 17. An overlay at 0, 0 of
    // 400 by 300 gives a clip at 17, 17 of 366 by 266. The flashlight gets the same clip, which
    // keeps its light from spilling over the overlay's edge.
    util::RectangleNM inside(playAreaOverlay->getX() + kOverlayInset, playAreaOverlay->getY() + kOverlayInset,
                             playAreaOverlay->getWidth() - 2 * kOverlayInset,
                             playAreaOverlay->getHeight() - 2 * kOverlayInset);
    for (sprite::Sprite* s : {flashlight, playAreaOverlay}) {
        s->setClip(&inside);
        s->show(false);
    }
    changed(nullptr);

    coinWinAnimation = bound<sprite::AnimateSprite>("consolecoinwinanim");
    coinWinAnimation->show(false);
    for (sprite::AnimateSprite*& sparkle : coinWinSparkles) {
        lang::Ref<sprite::Sprite> copy = lang::Ref<sprite::Sprite>::adopt(coinWinAnimation->copy());
        copy->show(false);
        // The depth is read anew on each pass, since the copy inserted before may have moved the
        // animation.
        addSprite(nullptr, copy.get(), getSpriteZ(coinWinAnimation));
        sparkle = static_cast<sprite::AnimateSprite*>(copy.get());
    }
}

// The map keeps the original coin sprites, which bindMapTemplates passes on; the console and the
// coin win display get copies, so each can be moved and shown without touching the others.
void Tumbelo4Canvas::bindCoins() {
    hide("staranimbigflag");
    auto* numbers = bound<sprite::NumberSprite>("mapcoinnumbers");
    auto* coin = bound<sprite::Sprite>("mapcoinui");
    auto* sign = bound<sprite::Sprite>("mapcoinx");
    // The cast gives the list one element type; without it the NumberSprite pointer would differ
    // from the other two and the loop would not compile.
    for (sprite::Sprite* s : {static_cast<sprite::Sprite*>(numbers), coin, sign}) s->show(false);
    sprite::SpriteBase* backdrop = getSpriteBase("blackdrop");
    // Each copy goes in hidden at its depth, which is read again for each: every insertion moves the
    // sprites above it.
    const auto insertCopy = [this](sprite::Sprite& of, sprite::SpriteBase* at, int below) {
        lang::Ref<sprite::Sprite> copy = lang::Ref<sprite::Sprite>::adopt(of.copy());
        copy->show(false);
        // A below of 1 asks for the place under the target and 0 for the target's own. With the
        // backdrop at 40 the first copy goes to 39, the backdrop moves to 41, and the next copy
        // goes to 40.
        addSprite(nullptr, copy.get(), getSpriteZ(at) - below);
        return copy.get();
    };
    consoleCoinNumber = static_cast<sprite::NumberSprite*>(insertCopy(*numbers, backdrop, 1));
    coinWinNumber = static_cast<sprite::NumberSprite*>(insertCopy(*numbers, coinWinAnimation, 0));
    consoleCoinDisplay = insertCopy(*coin, backdrop, 1);
    consoleCoinSign = insertCopy(*sign, backdrop, 1);
    coinWinSign = insertCopy(*sign, coinWinAnimation, 0);
}

void Tumbelo4Canvas::bindMapTemplates() {
    // The maps keep copies of the node pictures; the templates' own pictures are let go.
    MapNodeSprite::SetStaticImages(
        bound<sprite::AnimateSprite>("nodetype"), bound<sprite::AnimateSprite>("nodecompletemarker"),
        bound<sprite::AnimateSprite>("nodecompletestar"),
        bound<sprite::AnimateSprite>("nodeunlockedarrowanim"), bound<sprite::AnimateSprite>("nodetitle"),
        bound<sprite::Sprite>("nodeshadow"), bound<sprite::AnimateSprite>("nodeblockexplosion"),
        bound<sprite::AnimateSprite>("nodeconfettiexplosion"),
        bound<sprite::AnimateSprite>("nodekeyanimation"), bound<sprite::Sprite>("nextareanode"),
        bound<sprite::AnimateSprite>("nextareanodearrows"));
    // Has to follow SetStaticImages, which needs the pictures still loaded.
    MapNodeSprite::unloadSprites(false);
    // Hides the coin sprites and the big flag and takes the copies before Map is given the
    // originals below.
    bindCoins();
    for (const char* name : kMapTemplates) hide(name);
    Map::SetStaticSprites(
        bound<sprite::ButtonSprite>("mapscrollleft"), bound<sprite::ButtonSprite>("mapscrollright"),
        bound<sprite::ButtonSprite>("mapscrollup"), bound<sprite::ButtonSprite>("mapscrolldown"),
        bound<Flag>("staranimbigflag"), bound<Flag>("worldmapflag"), bound<PopUpDialog>("popupdlg"), popUp,
        bound<sprite::AnimateSprite>("mapcoinui"), bound<sprite::Sprite>("mapcoinx"),
        bound<sprite::NumberSprite>("mapcoinnumbers"), bound<sprite::ButtonSprite>("nodeenter"),
        bound<sprite::ButtonSprite>("nodeplay"), bound<sprite::ButtonSprite>("nodereplay"),
        bound<sprite::AnimateSprite>("sunshopitem"), bound<sprite::AnimateSprite>("lastlevelcover"));
    // The area map is drawn just below the mini menu, which stays above it.
    areaMap = new Map;
    // Hidden before it joins the display list, so that it is not drawn until a map is opened.
    areaMap->show(false);
    addSprite(nullptr, areaMap, getSpriteZ(getSpriteBase("mapminimenudlg")));
}

// Makes a hidden copy of each outline piece for each cell of the largest board, so that outlining
// a group later needs no new sprites, whatever the size of the board in play.
void Tumbelo4Canvas::bindOutlines() {
    const int frameX = boardFrame->getX();
    const int frameY = boardFrame->getY();
    const int size = boardMirror.blockSize;
    for (int kind = 0; kind < kOutlineKinds; ++kind) {
        auto* piece = bound<sprite::Sprite>(kOutlinePieces[kind].name);
        piece->show(false);
        for (int c = 0; c < BoardMirror::kMostColumns; ++c) {
            for (int r = 0; r < BoardMirror::kMostRows; ++r) {
                lang::Ref<sprite::Sprite> copy = lang::Ref<sprite::Sprite>::adopt(piece->copy());
                // Rows count from the bottom while y grows downward, hence the reversed r. With
                // blocks of 30, kind 0 at column 2, row 0 lands at frameX + 60 - 3 and frameY +
                // (kMostRows - 1) * 30 - 6, in the lowest row.
                copy->setPosition(frameX + c * size + kOutlinePieces[kind].dx,
                                  frameY + (BoardMirror::kMostRows - 1 - r) * size + kOutlinePieces[kind].dy);
                copy->show(false);
                // One above the frame, so that the outline is drawn over the blocks' frame and not
                // behind it.
                addSprite(nullptr, copy.get(), getSpriteZ(boardFrame) + 1);
                // Indexed by kind, then column, then row. The pointer holds no reference; the
                // display list keeps the copy alive after the Ref ends.
                outlineEdges[kind][c][r] = copy.get();
            }
        }
    }
}
