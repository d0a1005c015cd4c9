#pragma once
// The player's marker on a quest map. It walks from node to node along the polylines of the map's
// flag-path file ("+control_" + map name), resampled once per map to steps of at most one pixel, with
// a looping walking sound (23), a sound at each node reached (24) and a pace that grows with the
// length of the walk. On an area map it stands 16 pixels above the point it walks; on the world map
// it is centred on it.
//
// The map chooses the way (node indexes), may hold the start back (startDelay) and watches walking
// to see the walk end. Runs under the canvas monitor: nextFrame on the render thread, Move and the
// map's writes from the input or render thread.

#include <array>
#include <vector>

#include "engine/AnimateSprite.h"
#include "game/quest/MapFiles.h"

class Flag : public sprite::AnimateSprite {
    QW_DECLARE_CLASS(Flag)

public:
    // Node indexes run from 0 to 34.
    static constexpr int kMostNodes = MapFiles::kMostAreaNodes;
    static constexpr int kWalkSound = 23;
    static constexpr int kNodeReachedSound = 24;
    // An area map's flag stands this much above its point.
    static constexpr int kAreaLift = 16;

    // Steps backwards through its frames, looping.
    Flag();

    // The animated sprite's record; without the record's own frame run (eight numbers) the flag
    // starts on its last frame and runs backwards, looping.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // One walk step, then the animated sprite's step, whose answer it returns.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // A new Flag with this one's animated-sprite state only: no paths, no walk.
    Sprite* copy() override;

    // Forgets every path and any walk, reads the map's flag-path file and resamples it. A refused
    // file leaves the flag without paths: walks then end where they start.
    void initialize(const lang::String& mapName);
    // Empties the control polylines and reads the file into them; false, with the message in
    // lastError, when the file is refused.
    bool ReadControlPoints(const lang::String& mapName);
    // Resamples control polyline [a][b] into sampled path [a][b]; an empty polyline leaves it.
    void InterpolatePoints(int a, int b);
    // Starts a walk along node indexes; refused (false) with fewer than two or an index outside 0 to
    // 34. The start delay is left as it is.
    bool Move(const std::vector<int>& path);
    // Whether Move would take the flag along every step of the way: at least two nodes, each step
    // with a sampled path.
    bool canWalk(const std::vector<int>& path) const;

    const std::vector<MapPoint>& controlPoints(int from, int to) const { return control_[slot(from, to)]; }
    const std::vector<MapPoint>& sampledPath(int from, int to) const { return sampled_[slot(from, to)]; }
    int getSpeed() const { return speed_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "Flag") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "Flag"; }

    // Read by the map to notice the end of a walk.
    bool walking = false;
    // Frames to wait before a walk moves; the map writes it (15 on the world map, 90 before a walk it
    // starts by itself).
    int startDelay = 0;
    bool worldMapFlag = false;
    std::string lastError;

private:
    static size_t slot(int from, int to) { return static_cast<size_t>(from * kMostNodes + to); }

    std::array<std::vector<MapPoint>, kMostNodes * kMostNodes> control_;
    std::array<std::vector<MapPoint>, kMostNodes * kMostNodes> sampled_;
    int from_ = 0;
    int to_ = 0;
    int segment_ = 0;
    size_t point_ = 0;
    int speed_ = 0;
    std::vector<int> path_;
};
