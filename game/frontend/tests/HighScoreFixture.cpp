/*
 * Builds a high-score dialog from hand-placed children and lets a test drive it directly: presses
 * go in as mouse events, frames are rendered on request, and results are read back from the text
 * sprites or from drawn pixels. The string container is opened once for the suite, while the
 * canvas, user store and dialog are made anew for each test. The tables of button places serve
 * twice, for building the buttons and for working out where a press must land, so a button is
 * moved by editing its table row alone. Children must be in both the dialog and the loader's name
 * table before the dialog is given its data.
 */
#include "game/frontend/tests/HighScoreFixture.h"

#include <unistd.h>

#include <filesystem>

#include "corelib/lang/Lock.h"
#include "corelib/lang/ResourceFile.h"
#include "corelib/net/URL.h"
#include "engine/AnimateSprite.h"
#include "engine/DataLoader.h"
#include "engine/RichTTYSprite.h"
#include "engine/TextSprite.h"
#include "engine/tests/CanvasFixtures.h"
#include "toolkit/Graphics.h"
#include "tools/container/ContainerWriter.h"

namespace {

// The loader's tables as the dialog's own data file would leave them.
class FixtureLoader : public sprite::DataLoader {
public:
    FixtureLoader() {
        nameTable_ = new util::Hashtable;
        // The numbers are known by position only: 120 for the top row's y, then 100, 300 and 450
        // for the x of names, levels and scores. Changing the order moves the columns.
        const int layout[] = {HighScoreFixture::kTopY, HighScoreFixture::kNameX, HighScoreFixture::kLevelX,
                              HighScoreFixture::kScoreX};
        numbers_.setSize(4);
        for (int i = 0; i < 4; ++i) numbers_[i] = layout[i];
    }
    void name(const char* n, lang::Object* o) { nameTable_->put(n, o); }
};

// A 40 x 20 button of three frames (up, over, disabled) at x, y; hiddenWhenDisabled as the dialog's
// view buttons are.
sprite::ButtonSprite* newButton(int x, int y, bool hiddenWhenDisabled) {
    lang::Ref<window::Image> image = lang::Ref<window::Image>::adopt(new window::Image(120, 20, 1));
    // The 120-pixel sheet splits into three frames 40 wide. Frame 2 is the disabled look; -1 in
    // its place means there is no such frame, so the disabled button is not drawn.
    auto* b = new sprite::ButtonSprite(image.get(), 3, 1, 1, 0, hiddenWhenDisabled ? -1 : 2, -1, -1);
    b->setPosition(x, y);
    b->enable(true);
    return b;
}

struct Place {
    const char* name;
    int x, y;
    bool hiddenWhenDisabled;
};
// Positions are relative to the dialog. "bglobals" and "bpersonal" share one place, so a press by
// either name goes to canvas point (215, 455) and the dialog's state decides which of them
// answers.
const Place kButtons[] = {{"clear", 10, 400, false},    {"close", 60, 400, false},
                          {"bglobals", 110, 400, true}, {"bpersonal", 110, 400, true},
                          {"bmode", 160, 400, false},   {"bretry", 210, 400, true},
                          {"hsup", 560, 100, false},    {"hsdown", 560, 300, false}};
// Relative to the dialog; the prompt's buttons are in turn relative to the prompt, so press() adds
// both offsets.
constexpr int kPromptX = 200, kPromptY = 150;
const Place kPromptButtons[] = {{"bclear", 10, 60, false}, {"bnoclear", 110, 60, false}};

}  // namespace

void HighScoreFixture::SetUpTestSuite() {
    // Drops containers an earlier suite left open, so that string lookups can only find the items
    // made here.
    closeResourceFiles();
    std::vector<ContainerEntry> items;
    for (const char* key : {"getglob", "globsubmit", "notconnect", "hserror", "hsempty"})
        items.push_back({key, TextItem(std::string("[") + key + "]")});
    // The process id keeps test processes that run at the same time from writing the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("highscore-strings-" + std::to_string(::getpid()) + ".bin"))
                                 .string();
    std::string error;
    ASSERT_TRUE(WriteContainer(path, items, &error)) << error;
    lang::Ref<lang::ResourceFile> file =
        lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(path.c_str()));
    std::filesystem::remove(path);  // the container keeps its open file
    chainResourceFile(file.get());
}

void HighScoreFixture::TearDownTestSuite() {
    closeResourceFiles();
}

void HighScoreFixture::SetUp() {
    // The score host is static and outlives a test, so it is reset here and again in TearDown.
    net::URL::setScoreHost(lang::String());
    canvas_ = lang::Ref<Tumbelo4Canvas>::adopt(new Tumbelo4Canvas);
    user_ = lang::Ref<sprite::User>::adopt(new sprite::User("", ""));
    user_->loadOptions("highscoretest");
    dialog_ = lang::Ref<HighScoreSprite>::adopt(new HighScoreSprite);
    dialog_->setPosition(kX, kY);
    dialog_->setSize(600, 450);

    lang::Ref<FixtureLoader> loader = lang::Ref<FixtureLoader>::adopt(new FixtureLoader);
    // The reference from new is given up at the end; from then on the dialog keeps the sprite, so
    // it must be added before the release.
    auto place = [&](const char* name, sprite::Sprite* s) {
        s->setName(name);
        dialog_->add(s);
        loader->name(name, s);
        s->release();
    };
    for (const Place& p : kButtons) place(p.name, newButton(p.x, p.y, p.hiddenWhenDisabled));
    // One column of seven frames, 10 x 10 each: one for each mode from M0 to M6.
    lang::Ref<window::Image> modes = lang::Ref<window::Image>::adopt(new window::Image(10, 70, 1));
    place("mode", new sprite::AnimateSprite(modes.get(), 1, 7));
    place("global", new sprite::Sprite);
    place("personal", new sprite::Sprite);
    const window::Color white = window::Color::white;
    auto* message = new sprite::RichTTYSprite(400, 100, 12, &white, nullptr, false);
    message->setPosition(50, 150);
    place("message", message);
    auto* prompt = new sprite::DialogSprite(true);
    prompt->setPosition(kPromptX, kPromptY);
    prompt->setSize(200, 100);
    for (const Place& p : kPromptButtons) prompt->add(p.name, newButton(p.x, p.y, false));
    place("prompt", prompt);

    dialog_->setData(*loader);
    // The user comes before setMode, which fills the rows from that user's table.
    dialog_->setUser(user_.get());
    dialog_->show(true);
    dialog_->setMode("M0");
    dialog_->tableTimeoutMs = 3000;
    dialog_->submissionTimeoutMs = 3000;
}

void HighScoreFixture::TearDown() {
    // The dialog goes first because it uses the canvas's monitor and the user's tables.
    dialog_.reset();
    canvas_.reset();
    user_.reset();
    net::URL::setScoreHost(lang::String());
}

sprite::SpriteBase* HighScoreFixture::child(const char* name) {
    return dialog_->getSpriteBase(name);
}

// The prompt's buttons are children of the prompt, so those names are looked up there. The result
// is null when the named child is not a button.
sprite::ButtonSprite* HighScoreFixture::button(const char* name) {
    for (const Place& p : kPromptButtons) {
        if (std::string(p.name) == name) {
            auto* prompt = dynamic_cast<sprite::DialogSprite*>(child("prompt"));
            return dynamic_cast<sprite::ButtonSprite*>(prompt->getSpriteBase(name));
        }
    }
    return dynamic_cast<sprite::ButtonSprite*>(child(name));
}

int HighScoreFixture::pressAt(int x, int y) {
    lang::Ref<window::Event> e = fixtures::inputEvent(window::Event::MOUSE_DOWN, x, y);
    lang::Lock lock(*canvas_);
    return dialog_->mouseDown(e.get());
}

// Aims 5 pixels inside the button's corner, using the tables and not the sprite, so a disabled or
// hidden button can be pressed too. "clear" gives (100 + 10 + 5, 50 + 400 + 5) = (115, 455);
// "bclear" gives (315, 265).
int HighScoreFixture::press(const char* name) {
    for (const Place& p : kPromptButtons)
        if (std::string(p.name) == name) return pressAt(kX + kPromptX + p.x + 5, kY + kPromptY + p.y + 5);
    for (const Place& p : kButtons)
        if (std::string(p.name) == name) return pressAt(kX + p.x + 5, kY + p.y + 5);
    ADD_FAILURE() << "no button " << name;
    return -1;
}

void HighScoreFixture::release() {
    dialog_->mouseUp(fixtures::inputEvent(window::Event::MOUSE_UP).get());
}

// Frame numbers start at 1 and run on between calls: step() and then step(18) end at frame 19,
// which colour checks depend on. The monitor is taken anew for each frame, so other threads can
// get in between.
void HighScoreFixture::step(int n) {
    for (int i = 0; i < n; ++i) {
        lang::Lock lock(*canvas_);
        util::RectangleNM changed;
        util::Region region;
        dialog_->nextFrame(++frame_, changed, region);
    }
}

std::string HighScoreFixture::message() {
    auto* m = dynamic_cast<sprite::RichTTYSprite*>(child("message"));
    if (!m || !m->visible()) return "";
    std::string text;
    lang::IntArray* line = m->getLine(0);
    // A zero cell ends the line. Only the low byte of a cell is its character; the higher bits are
    // dropped.
    for (int i = 0; line && i < line->length && (*line)[i] != 0; ++i)
        text += static_cast<char>((*line)[i] & 0xFF);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string HighScoreFixture::rowText(int r) {
    std::string out;
    // Texts are numbered column by column, eight to a column: names from 0, levels from 8, scores
    // from 16, ranks from 24. Row 0 therefore reads 24, 0, 8, 16. A hidden text still leaves its
    // separating space, so a wholly hidden row gives three spaces.
    for (int column : {3, 0, 1, 2}) {
        sprite::TextSprite* t = dialog_->getText(column * HighScoreSprite::kVisibleRows + r);
        out += (column == 3 ? "" : " ") + std::string(t && t->visible() ? t->getText().c_str() : "");
    }
    return out;
}

uint32_t HighScoreFixture::textColour(int i) {
    sprite::TextSprite* t = dialog_->getText(i);
    lang::Ref<window::Image> target = lang::Ref<window::Image>::adopt(new window::Image(800, 600, 1));
    for (int p = 0; p < 800 * 600; ++p) target->getImageBuffer()[p] = 0xFF000000u;
    lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(target->getGraphics());
    t->drawSprite(*g);
    g->dispose();
    // On black, the pixels the glyphs cover whole carry the text colour; the others are darker.
    uint32_t brightest = 0;
    // Starting below zero makes the first pixel count even when it is black, so a text that draws
    // nothing yields 0. For 0xEE6600 a fully covered pixel sums to 238 + 102 + 0 = 340, and a
    // half-covered one to about 170.
    int best = -1;
    const uint32_t* pixels = target->getImageBuffer();
    for (int p = 0; p < 800 * 600; ++p) {
        const uint32_t c = pixels[p];
        const int sum = int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
        if (sum > best) {
            best = sum;
            brightest = c & 0xFFFFFFu;
        }
    }
    return brightest;
}

void HighScoreFixture::storeLocal(const char* key,
                                  std::initializer_list<std::tuple<const char*, int, int>> rows) {
    // This writes to the user store only; a test calls setMode afterwards to have the dialog show
    // the rows.
    for (const auto& [name, level, score] : rows) user_->saveHighScore(name, key, level, score, 0);
}
