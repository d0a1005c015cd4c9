/*
 * Keeps children in drawing order, steps them, and turns what they change into areas to repaint.
 * Each list change calls keepForWalks before it and noteChange after it, so walks under way stay
 * valid and the next tick does not pass over the children as quiet. Marks go two ways: region_
 * tells the offscreen image to repaint, in local coordinates, while addToBounding reports the area
 * in the parent's. nextFrame advances a fade and gathers the children's changes, then drawSprite
 * picks direct or composited drawing. The list's lock is taken again by nested calls on the same
 * thread.
 */
#include "engine/FancyContainer.h"

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(FancyContainer)

FancyContainer::FancyContainer() : FancyContainer(1, 1) {
}

FancyContainer::FancyContainer(int width, int height) {
    width_ = width;
    height_ = height;
    region_.addRect(0, 0, width, height);
}

FancyContainer::FancyContainer(int width, int height, window::Component*) : FancyContainer(width, height) {
}

FancyContainer::~FancyContainer() = default;

bool FancyContainer::init(window::ImageArray&, lang::IntArray& ints) {
    width_ = recordCoordinate(ints, 2, width_);
    height_ = recordCoordinate(ints, 3, height_);
    if (ints.length >= 2) setPosition(recordCoordinate(ints, 0, 0), recordCoordinate(ints, 1, 0));
    // A container left at 0, 0 marks nothing above, yet must be hit before its first repaint.
    getBounding();
    return true;
}

void FancyContainer::setData(DataLoader&) {
}

// Must run before the list is altered, while it still equals what each unkept walk began with. The
// loop can stop at the first kept walk: copies are made from the innermost walk outwards, so
// everything outside a kept one is kept already. The copies hold references, so a child removed
// during a walk stays alive until that walk ends.
void FancyContainer::keepForWalks() {
    for (Walk* walk = walks_; walk && !walk->kept; walk = walk->outer) {
        walk->before.reserve(static_cast<size_t>(children_.size()));
        for (int i = 0; i < children_.size(); ++i) {
            walk->before.push_back(
                lang::Ref<SpriteBase>::retain(static_cast<SpriteBase*>(children_.elementAtUnsafe(i))));
        }
        walk->kept = true;
    }
}

int FancyContainer::indexOf(SpriteBase* s) {
    for (int i = 0; i < children_.size(); ++i) {
        if (children_.elementAtUnsafe(i) == s) return i;
    }
    return -1;
}

bool FancyContainer::hasChild(SpriteBase* s) {
    lang::Lock lock(children_, true);
    return indexOf(s) >= 0;
}

template <class Pick>
bool FancyContainer::insert(SpriteBase* s, Pick position) {
    if (!s || !s->typeof("Sprite")) return false;
    // The list may hold the only reference to s while it moves.
    lang::Ref<SpriteBase> keep = lang::Ref<SpriteBase>::retain(s);
    lang::Lock lock(children_, true);
    keepForWalks();
    const int old = indexOf(s);
    if (old >= 0) children_.removeElementAt(old);
    // The position is worked out only after s has left the list. With A, B, C, adding A after B
    // finds B at 0 and inserts at 1, giving B, A, C; an index taken earlier would be 2 and give B,
    // C, A.
    children_.insertElementAt(s, position());
    noteChange();
    return true;
}

bool FancyContainer::add(SpriteBase* s) {
    lang::Lock lock(children_, true);
    if (!insert(s, [this] { return children_.size(); })) return false;
    if (s->visible()) refresh(s->getBounding());
    return true;
}

bool FancyContainer::add(SpriteBase* s, SpriteBase* after) {
    lang::Lock lock(children_, true);
    // A missing sibling gives -1 + 1 = 0, the same bottom place as null. Passing s itself as the
    // sibling also ends there, since s is already out of the list.
    if (!insert(s, [this, after] { return after ? indexOf(after) + 1 : 0; })) return false;
    if (s->visible()) refresh(s->getBounding());
    return true;
}

// Taking the index of before pushes it up by one: if it stands at 2, s becomes 2 and before
// becomes 3. The not-found answer -1 has to be turned into 0 here, as no 1 is added to it.
bool FancyContainer::addBefore(SpriteBase* s, SpriteBase* before) {
    return insert(s, [this, before] {
        const int i = before ? indexOf(before) : -1;
        return i < 0 ? 0 : i;
    });
}

bool FancyContainer::remove(SpriteBase* s) {
    if (!s || !s->typeof("Sprite")) return false;
    // The list may own the last reference, and s must outlive its removal until this call ends.
    lang::Ref<SpriteBase> keep = lang::Ref<SpriteBase>::retain(s);
    lang::Lock lock(children_, true);
    const int i = indexOf(s);
    if (i < 0) return true;
    // Marked while s is still a child, so the spot it leaves is repainted without it; a hidden
    // child leaves nothing to repaint.
    if (s->visible()) refresh(s->getBounding());
    keepForWalks();
    children_.removeElementAt(i);
    noteChange();
    return true;
}

void FancyContainer::removeAll() {
    addToBounding();
    {
        lang::Lock lock(children_, true);
        keepForWalks();
        children_.removeAllElements();
        noteChange();
    }
    refresh();
}

SpriteBase* FancyContainer::elementAt(int i) {
    lang::Lock lock(children_, true);
    if (i < 0 || i >= children_.size()) return nullptr;
    return static_cast<SpriteBase*>(children_.elementAtUnsafe(i));
}

SpriteBase* FancyContainer::findChild(const char* name) {
    if (!name) return nullptr;
    lang::Lock lock(children_, true);
    for (int i = 0; i < children_.size(); ++i) {
        auto* child = static_cast<SpriteBase*>(children_.elementAtUnsafe(i));
        if (child && child->getName() == name) return child;
    }
    return nullptr;
}

int FancyContainer::getChildCount() {
    lang::Lock lock(children_, true);
    return children_.size();
}

// Hidden children count too, since visibility is not checked.
util::RectangleNM FancyContainer::getChildBounds() {
    util::RectangleNM bounds;
    lang::Lock lock(children_, true);
    for (int i = 0; i < children_.size(); ++i) {
        addToRect(bounds, static_cast<SpriteBase*>(children_.elementAtUnsafe(i))->getBounding());
    }
    return bounds;
}

void FancyContainer::refresh() {
    {
        lang::Lock lock(children_, true);
        region_.addRect(0, 0, width_, height_);
    }
    addToBounding();
}

void FancyContainer::refresh(util::RectangleNM& r) {
    {
        lang::Lock lock(children_, true);
        region_.addRect(&r);
    }
    // Works on a copy because r is often a child's own bounding rectangle, which must not shift.
    // In a container at 100, 50, a child's area at 10, 5 is reported at 110, 55.
    util::RectangleNM moved(r);
    moved.move(x_, y_);
    addToBounding(moved);
}

void FancyContainer::setupImage() {
    {
        lang::Lock lock(children_, true);
        lang::releaseAndClear(image_);
    }
    refresh();
}

void FancyContainer::setSize(int width, int height) {
    // The old extent is marked before the fields change; when the width shrinks from 200 to 150,
    // the 50 columns given up must be repainted too.
    addToBounding();
    width_ = width;
    height_ = height;
    setupImage();
    addToBounding();
}

// Goes to the drawing parameters directly, because this class's setColorBalance would change the
// children instead.
void FancyContainer::setOpacity(int opacity) {
    window::FancyHelper* f = getFancy();
    f->setColorBalance(opacity, f->getRedBalance(), f->getGreenBalance(), f->getBlueBalance());
}

// A fade-out under way is turned round from its present opacity, so there is no jump to
// transparent. noteChange makes the new fade count as a change for whoever passes over quiet
// sprites.
void FancyContainer::fadeIn() {
    if (fadingIn_) return;
    if (!fadingOut_) setOpacity(0);
    fadingIn_ = true;
    fadingOut_ = false;
    show(true);
    refresh();
    noteChange();
}

void FancyContainer::fadeOut() {
    if (fadingOut_) return;
    if (!fadingIn_) setOpacity(window::FancyHelper::kNeutral);
    fadingOut_ = true;
    fadingIn_ = false;
    // A fade needs the container shown, so fading out a hidden one makes it appear opaque first;
    // nextFrame hides it at the end.
    show(true);
    refresh();
    noteChange();
}

void FancyContainer::setColorBalance(int alpha, int red, int green, int blue) {
    walkChildren(false, [&](SpriteBase* child) {
        if (auto* s = dynamic_cast<Sprite*>(child)) s->setColorBalance(alpha, red, green, blue);
        return true;
    });
}

// This loop, like those of reloadAll and unloadAll, indexes the live list without a walk, so the
// calls it makes must not alter the list: a removal would make it skip the next child.
void FancyContainer::setAnimateSpritesPaused(bool on) {
    lang::Lock lock(children_, true);
    for (int i = 0; i < children_.size(); ++i) {
        if (auto* a = dynamic_cast<AnimateSprite*>(static_cast<SpriteBase*>(children_.elementAtUnsafe(i)))) {
            a->setPaused(on);
        }
    }
}

void FancyContainer::reloadAll() {
    lang::Lock lock(children_, true);
    for (int i = 0; i < children_.size(); ++i) {
        if (auto* s = dynamic_cast<Sprite*>(static_cast<SpriteBase*>(children_.elementAtUnsafe(i)))) {
            s->reloadImage();
        }
    }
}

void FancyContainer::unloadAll() {
    lang::Lock lock(children_, true);
    for (int i = 0; i < children_.size(); ++i) {
        if (auto* s = dynamic_cast<Sprite*>(static_cast<SpriteBase*>(children_.elementAtUnsafe(i)))) {
            s->unloadImage();
        }
    }
}

bool FancyContainer::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (fadingIn_) {
        int opacity = getFancy()->getOpacity() + fadeStep_;
        if (opacity >= window::FancyHelper::kNeutral) {
            opacity = window::FancyHelper::kNeutral;
            fadingIn_ = false;
        }
        setOpacity(opacity);
        addToBounding();
    } else if (fadingOut_) {
        const int opacity = getFancy()->getOpacity() - fadeStep_;
        // With a step of 20, opacity 21 falls to 1 and is still shown, while 20 falls to 0 and
        // hides the container.
        if (opacity < 1) {
            show(false);
            fadingOut_ = false;
        } else {
            setOpacity(opacity);
            addToBounding();
        }
    }
    const bool own = Sprite::nextFrame(frame, changed, region);
    // A quiet child's tick changes nothing, so passing over quiet children is the same as stepping
    // them, without touching each one.
    if (childrenQuiet()) return own;

    lang::Lock lock(children_, true);
    // Read before the children step, so a change noted during the walk is not lost. If the count
    // goes from 40 to 41 meanwhile, 40 is stored, no longer matches, and the next tick steps the
    // children again.
    const uint64_t changesBefore = changeCount();
    const util::RectangleNM area(0, 0, width_, height_);
    util::Region local;
    bool childChanged = false;
    bool allQuiet = true;
    walkChildren(false, [&](SpriteBase* child) {
        util::RectangleNM childChange(0, 0, 0, 0);
        bool stepped = false;
        {
            const Stepping stepping(child);
            stepped = child->nextFrame(frame, childChange, local);
        }
        allQuiet = allQuiet && child->quiet();
        if (!stepped) return true;
        // Children may reach beyond the container, but only the part inside it can show: in a
        // container 100 wide, a change from x 90 to 120 counts as 90 to 100. One wholly outside
        // reports nothing.
        childChange.intersect(area);
        if (childChange.isEmpty()) return true;
        if (drawnVisible_) {
            childChange.move(x_, y_);
            addToRect(changed, childChange);
        }
        childChanged = true;
        return true;
    });
    childrenQuietAt_ = allQuiet ? changesBefore : kNeverQuiet;
    if (!childChanged) return own;
    local.intersectRect(0, 0, width_, height_);
    // Kept even while the container is not drawn, so the offscreen image is known to be stale;
    // only the report to the parent below depends on being drawn.
    region_.addRegion(local);
    if (!drawnVisible_) return own;
    local.move(x_, y_);
    region.addRegion(local);
    return true;
}

bool FancyContainer::quiet() { return !fadingIn_ && !fadingOut_ && childrenQuiet() && Sprite::quiet(); }

// A null region draws every visible child; otherwise the overlap test needs region and the
// children's bounds in the same local coordinates.
void FancyContainer::drawChildSprites(window::Graphics* g, util::Region* region) {
    for (int i = 0; i < children_.size(); ++i) {
        auto* child = static_cast<SpriteBase*>(children_.elementAtUnsafe(i));
        if (child->visible() && (!region || region->inRegion(child->getBounding()))) child->drawSprite(*g);
    }
}

void FancyContainer::drawSprite(window::Graphics& g) {
    if (!drawnVisible_) return;
    if (fadingIn_ || fadingOut_ || forceCompositing) {
        drawComposited(g);
    } else {
        drawDirect(g);
    }
}

void FancyContainer::drawDirect(window::Graphics& g) {
    // Clip and offset are set on a graphics of its own, so that g keeps its settings for whatever
    // is drawn next.
    lang::Ref<window::Graphics> local = lang::Ref<window::Graphics>::adopt(g.create());
    local->clipRect(x_, y_, width_, height_);
    local->setOffset(x_, y_);
    lang::Ref<util::Region> paint = lang::Ref<util::Region>::adopt(local->getClipRgn());
    int offsetX = 0;
    int offsetY = 0;
    // The clip region is shifted back by the graphics' offset to match the children's local
    // bounds: with an offset of 110, 60, a clip starting at 110, 60 starts at 0, 0.
    local->getOffset(offsetX, offsetY);
    paint->move(-offsetX, -offsetY);
    {
        lang::Lock lock(children_, true);
        drawChildSprites(local.get(), paint.get());
        region_.reset();
    }
    local->dispose();
}

void FancyContainer::drawComposited(window::Graphics& g) {
    {
        lang::Lock lock(children_, true);
        // An empty container needs no image, and returning here also skips the final draw.
        if (width_ <= 0 || height_ <= 0) return;
        if (!image_) {
            image_ = new window::Image(width_, height_, 1, true);
            image_->setHasAlpha(true);
            // A fresh image holds nothing yet, whatever the region says.
            region_.addRect(0, 0, width_, height_);
        }
        // Any mark, however small, repaints the whole image: it is cleared first, so every visible
        // child has to be drawn again. With no marks the image is reused, and a fade step then
        // costs only the final draw.
        if (!region_.isEmpty()) {
            region_.reset();
            region_.addRect(0, 0, width_, height_);
            image_->clear(0, 0, width_, height_);
            lang::Ref<window::Graphics> offscreen = lang::Ref<window::Graphics>::adopt(image_->getGraphics());
            offscreen->clipRgn(region_);
            drawChildSprites(offscreen.get(), &region_);
            offscreen->dispose();
            region_.reset();
        }
    }
    // Draws the finished image through the base class, which applies the container's own opacity
    // to all the children as one picture.
    Sprite::drawSprite(g);
}

}  // namespace sprite
