/*
 * Sets up and tears down the canvas, routes sound numbers to a replaceable sink and guards the
 * profile name with the canvas monitor. playAudio and its siblings go through sounds_, which
 * points to canvasSounds_ by default, and that calls the inherited sound methods. The threads fix
 * the destructor's order: the score table's requests end first, then the canvas's own threads, and
 * only then are the fields they use released.
 */
#include "game/canvas/Tumbelo4Canvas.h"

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/EngineClasses.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BoundNames.h"
#include "game/canvas/CanvasClasses.h"
#include "game/canvas/UserData.h"
#include "game/frontend/FrontEndClasses.h"
#include "game/frontend/HighScoreSprite.h"
#include "game/quest/Challenge.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/QuestClasses.h"
#include "toolkit/AudioClip.h"

Tumbelo4Canvas* Tumbelo4Canvas::g_CanvasInstance = nullptr;

Tumbelo4Canvas::Tumbelo4Canvas() {
    frameInterval = kFrameInterval;
    board.questFlag = true;
    g_CanvasInstance = this;
}

Tumbelo4Canvas::~Tumbelo4Canvas() {
    // The high-score table's request thread takes this canvas's monitor: it ends first.
    if (auto* scores = bound<HighScoreSprite>("hscores")) scores->stopRequests();
    // Another canvas may have taken the pointer over since; it is then left alone.
    if (g_CanvasInstance == this) g_CanvasInstance = nullptr;
    // The threads reach the fields: they end first.
    destroy();
    delete userData;
    lang::releaseAndClear(areaMap);
    // The maps' templates are this canvas's sprites.
    if (isLoaded()) {
        Map::releaseStaticSprites();
        MapNodeSprite::releaseStaticImages();
    }
    lang::releaseAndClear(challenge);
    lang::releaseAndClear(bombOverlay);
    lang::releaseAndClear(placeablePowerupSprite);
    lang::releaseAndClear(parlorPuzzleList);
    for (window::AudioClip*& clip : musicClips) lang::releaseAndClear(clip);
}

// The future is kept in a member because one from std::async that is dropped at once waits for its
// task in its destructor, which would hold up the start here.
bool Tumbelo4Canvas::initGame() {
    sprite::linkEngineClasses();
    linkCanvasClasses();
    linkQuestClasses();
    linkFrontEndClasses();
    // The bound pictures are proved while the data file loads; setData waits for the proof.
    pictureProof_ =
        std::async(std::launch::async, [] { return BoundNames::gameNames().unreadablePictures(); });
    return true;
}

void Tumbelo4Canvas::pause() {
    pauseRequest = true;
}

void Tumbelo4Canvas::hide(const char* name) {
    if (sprite::SpriteBase* s = getSpriteBase(name)) s->show(false);
}

// ---- Sound

void Tumbelo4Canvas::playAudio(int n) {
    sounds_->play(n);
}

void Tumbelo4Canvas::playAudioLoop(int n) {
    sounds_->loop(n);
}

void Tumbelo4Canvas::stopAudio(int n) {
    sounds_->stop(n);
}

// The sink is borrowed, never deleted here, so it must live as long as it is set.
void Tumbelo4Canvas::setSoundSink(SoundSink* sink) {
    sounds_ = sink ? sink : &canvasSounds_;
}

// Calls playSound, since playAudio would come straight back through the sink.
void Tumbelo4Canvas::CanvasSounds::play(int n) {
    canvas_.playSound(n);
}

void Tumbelo4Canvas::CanvasSounds::loop(int n) {
    canvas_.loopSound(n);
}

void Tumbelo4Canvas::CanvasSounds::stop(int n) {
    canvas_.stopSound(n);
}

// ---- Profile

lang::String Tumbelo4Canvas::getProfileName() {
    // The caller's copy is made before the lock is released.
    lang::Lock lock(*this, true);
    return profileName_;
}

void Tumbelo4Canvas::setProfileName(const lang::String& name) {
    lang::Lock lock(*this, true);
    profileName_ = name;
}
