// Moving between the front-end screens, switching the current profile, the two web links and the end
// of the application.

#include <string>

#include "corelib/platform/Platform.h"
#include "engine/DialogSprite.h"
#include "engine/User.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/frontend/ProfileInputPrompt.h"
#include "game/frontend/ProfileList.h"
#include "game/frontend/ShopDialog.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "game/quest/ChallengeFailureDialog.h"
#include "game/quest/Map.h"
#include "game/quest/TrophyRoom.h"
#include "toolkit/Cursor.h"
#include "toolkit/Frame.h"

namespace {

constexpr const char* kLastProfileKey = "MRUHSNAME";
// No page the game opens is longer.
constexpr size_t kLongestLink = 2048;

}  // namespace

void Tumbelo4Canvas::openInBrowser(const char* url) {
    platform_independent::LaunchURL(url);
}

// ---- Screens

void Tumbelo4Canvas::onButtonWorldMap(const ActionCall&) {
    switchState(STATE_WORLD_MAP);
}

void Tumbelo4Canvas::onButtonStart(const ActionCall&) {
    // Built afresh from the current profile's records.
    if (worldMap) worldMap->initialize(nullptr, lang::String("WorldMap"), userData, getUser());
    switchState(STATE_WORLD_MAP);
}

void Tumbelo4Canvas::onMainMenu(const ActionCall&) {
    switchState(STATE_START_MENU);
}

void Tumbelo4Canvas::onExitShop(const ActionCall&) {
    switchState(STATE_AREA_MAP_AGAIN);
}

void Tumbelo4Canvas::onExitCasino(const ActionCall&) {
    switchState(STATE_AREA_MAP_AGAIN);
}

// ---- Profiles

void Tumbelo4Canvas::handRecordToDialogs() {
    if (auto* failure = bound<ChallengeFailureDialog>("challengefailuredlg")) failure->profile = userData;
    if (auto* room = bound<TrophyRoom>("trophyroom")) room->profile = userData;
    if (auto* shop = bound<ShopDialog>("shopdlg")) shop->setUserData(userData);
    if (auto* casino = bound<CasinoDialog>("casinodlg")) casino->setUserData(userData);
}

void Tumbelo4Canvas::forgetDeletedProfile() {
    sprite::User* store = getUser();
    const lang::String current = getProfileName();
    if (current.isEmpty() || !store || !ProfileList::listedName(*store, current).isEmpty()) return;
    setProfileName(lang::String());
}

void Tumbelo4Canvas::switchProfile(const lang::String& name) {
    sprite::User* store = getUser();
    // The player leaving keeps the progress made.
    forgetDeletedProfile();
    WriteProfileData();
    setProfileName(name);
    if (store) store->setStringOption(kLastProfileKey, name);
    SetWelcomeText();
    initializeUserData();
    // A new profile's fresh record is saved at once.
    if (!ReadProfileData()) WriteProfileData();
    handRecordToDialogs();
}

void Tumbelo4Canvas::onAddFirstProfile(const ActionCall&) {
    // Also the list's answer to the deletion of its last profile.
    forgetDeletedProfile();
    if (auto* prompt = bound<ProfileInputPrompt>("profileinputprompt")) {
        prompt->cancelAllowed = 0;
        prompt->show(true);
    }
}

void Tumbelo4Canvas::onAddNewProfile(const ActionCall&) {
    if (auto* prompt = bound<ProfileInputPrompt>("profileinputprompt")) {
        prompt->cancelAllowed = 1;
        prompt->show(true);
    }
}

void Tumbelo4Canvas::onSubmitProfile(const ActionCall&) {
    auto* prompt = bound<ProfileInputPrompt>("profileinputprompt");
    if (!prompt) return;
    lang::String name = prompt->getName();
    // Refused: the prompt stays open and the current profile stays current.
    if (name.isEmpty()) return;
    auto* profiles = bound<ProfileList>("profilelist");
    if (profiles && !profiles->addProfile(name)) return;
    hide("blackdrop");
    prompt->show(false);
    switchProfile(name);
    if (profiles) profiles->show(false);
}

void Tumbelo4Canvas::onProfileChosen(const ActionCall&) {
    hide("blackdrop");
    auto* profiles = bound<ProfileList>("profilelist");
    if (!profiles) return;
    const lang::String chosen = profiles->getChosenName();
    profiles->show(false);
    if (!chosen.isEmpty()) switchProfile(chosen);
}

void Tumbelo4Canvas::onCancelAddProfile(const ActionCall& call) {
    if (auto* prompt = dynamic_cast<sprite::SpriteBase*>(call.sender)) prompt->show(false);
}

void Tumbelo4Canvas::onProfileDeleted(const ActionCall&) {
    forgetDeletedProfile();
}

void Tumbelo4Canvas::onProfileCancel(const ActionCall&) {
    hide("blackdrop");
    auto* profiles = bound<ProfileList>("profilelist");
    if (profiles) profiles->fadeOut();
    sprite::User* store = getUser();
    if (!store || !store->getStringOption(kLastProfileKey, getProfileName()).isEmpty()) return;
    // The current profile was deleted from the list: the list's choice becomes current with its own
    // record; with none chosen the player names a profile, as on a first start.
    const lang::String chosen = profiles ? profiles->getChosenName() : lang::String();
    if (!chosen.isEmpty()) {
        switchProfile(chosen);
        return;
    }
    setProfileName(lang::String());
    initializeUserData();
    handRecordToDialogs();
    if (auto* prompt = bound<ProfileInputPrompt>("profileinputprompt")) {
        prompt->cancelAllowed = 0;
        showNamed("blackdrop");
        prompt->show(true);
    }
}

// ---- The web links and the exit

std::string Tumbelo4Canvas::linkAddress(const char* option) {
    sprite::User* store = getUser();
    if (!store) return std::string();
    // Only a web page, and no text longer than a page's address.
    const std::string address = platform_independent::NormalizeURL(store->getStringOption(option, "").c_str());
    return address.size() > kLongestLink ? std::string() : address;
}

void Tumbelo4Canvas::openLink(const char* option) {
    const std::string address = linkAddress(option);
    if (address.empty() || !linkOpener) return;
    if (auto* frame = dynamic_cast<window::Frame*>(getParent())) frame->setFullScreen(false, false);
    linkOpener(address.c_str());
}

void Tumbelo4Canvas::onUpsellQW(const ActionCall&) {
    // Not while the start menu still fades in.
    if (!startMenu || startMenu->getAlpha() < 128) return;
    openLink("VISITURL");
}

void Tumbelo4Canvas::onUpsellTumbelo(const ActionCall&) {
    openLink("VISITURL2");
}

void Tumbelo4Canvas::onExit(const ActionCall&) {
    auto* frame = dynamic_cast<window::Frame*>(getParent());
    if (sprite::User* store = getUser())
        store->setIntOption("FULLSCREEN", frame && frame->isFullScreen() ? 1 : 0);
    setCursor(window::Cursor::wait);
    WriteProfileData();
    deferredQuit();
}
