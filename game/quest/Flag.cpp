/*
 * Walks a flag sprite along the paths between the nodes of a quest map. initialize reads the map's
 * control points and samples them closely for each ordered pair of nodes; Move starts a walk over
 * a list of nodes, and nextFrame advances it and handles its sounds. Move checks only the node
 * numbers, so canWalk is the way to learn beforehand whether each step has a path.
 */
#include "game/quest/Flag.h"

#include <cmath>
#include <cstdio>

#include "game/quest/QuestCanvas.h"

QW_DEFINE_CLASS(Flag)

Flag::Flag() {
    setFrameStep(-1, true);
}

bool Flag::init(window::ImageArray& images, lang::IntArray& ints) {
    const bool result = AnimateSprite::init(images, ints);
    if (ints.length < 8) {
        setFrame(getNumFrames() - 1);
        setFrameStep(-1, true);
    }
    return result;
}

sprite::Sprite* Flag::copy() {
    // Only the sprite's part is copied: the new flag has no paths until its own initialize.
    auto* flag = new Flag;
    AnimateSprite::copy(*flag);
    return flag;
}

void Flag::initialize(const lang::String& mapName) {
    // nextFrame stops the looping sound only at a walk's end, so a walk cut short must stop it
    // here.
    if (walking) quest::stopSound(kWalkSound);
    walking = false;
    path_.clear();
    // Cleared before reading, so that a failed read does not leave the previous map's paths.
    for (std::vector<MapPoint>& path : sampled_) path.clear();
    if (ReadControlPoints(mapName)) {
        for (int a = 0; a < kMostNodes; ++a)
            for (int b = 0; b < kMostNodes; ++b) InterpolatePoints(a, b);
    } else {
        std::fprintf(stderr, "%s %s\n", MapFiles::flagPathItem(mapName).c_str(), lastError.c_str());
    }
    worldMapFlag = mapName.equals("WorldMap");
}

bool Flag::ReadControlPoints(const lang::String& mapName) {
    for (std::vector<MapPoint>& path : control_) path.clear();
    std::vector<FlagPathLine> lines;
    lastError.clear();
    if (!MapFiles::readFlagPaths(MapFiles::flagPathItem(mapName), kMostNodes, lines, lastError)) return false;
    for (const FlagPathLine& line : lines) {
        // Each line serves both directions: points A, B, C from 2 to 5 are also stored as C, B, A
        // from 5 to 2.
        std::vector<MapPoint>& forward = control_[slot(line.from, line.to)];
        forward.insert(forward.end(), line.points.begin(), line.points.end());
        std::vector<MapPoint>& backward = control_[slot(line.to, line.from)];
        backward.insert(backward.end(), line.points.rbegin(), line.points.rend());
    }
    return true;
}

void Flag::InterpolatePoints(int a, int b) {
    if (a < 0 || a >= kMostNodes || b < 0 || b >= kMostNodes) return;
    const std::vector<MapPoint>& control = control_[slot(a, b)];
    if (control.empty()) return;
    std::vector<MapPoint>& sampled = sampled_[slot(a, b)];
    sampled.clear();
    for (size_t i = 0; i + 1 < control.size(); ++i) {
        const int64_t dx = int64_t(control[i + 1].x) - control[i].x;
        const int64_t dy = int64_t(control[i + 1].y) - control[i].y;
        const int64_t n = static_cast<int64_t>(std::sqrt(double(dx * dx + dy * dy)));
        // Dividing by n + 1 stops short of the next control point, which starts the next stretch.
        // From (0, 0) to (10, 0), n is 10 and x runs from 0 to 9; the 10 comes from the final
        // push.
        for (int64_t k = 1; k <= n; ++k) {
            sampled.push_back({static_cast<int>(control[i].x + dx * k / (n + 1)),
                               static_cast<int>(control[i].y + dy * k / (n + 1))});
        }
    }
    sampled.push_back(control.back());
}

bool Flag::Move(const std::vector<int>& path) {
    // Checked before any state changes, so a refused path leaves a running walk alone.
    if (path.size() < 2) return false;
    for (const int node : path)
        if (node < 0 || node >= kMostNodes) return false;
    path_ = path;
    walking = true;
    segment_ = 0;
    from_ = path_[0];
    to_ = path_[1];
    point_ = 0;
    // More nodes mean a faster walk: 4 points a frame for two nodes, 7 for five.
    speed_ = static_cast<int>(path_.size()) + 2;
    return true;
}

bool Flag::canWalk(const std::vector<int>& path) const {
    if (path.size() < 2) return false;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const int from = path[i], to = path[i + 1];
        if (from < 0 || from >= kMostNodes || to < 0 || to >= kMostNodes || sampled_[slot(from, to)].empty())
            return false;
    }
    return true;
}

bool Flag::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (startDelay > 0) --startDelay;
    if (walking && startDelay == 0) {
        // True once in a walk, since point_ then moves on by at least 4.
        if (segment_ == 0 && point_ == 0) quest::loopSound(kWalkSound);
        if (point_ >= sampled_[slot(from_, to_)].size()) {
            if (!sampled_[slot(from_, to_)].empty()) quest::playSound(kNodeReachedSound);
            point_ = 0;
            ++segment_;
            // A path of n nodes has n - 1 segments.
            if (segment_ >= static_cast<int>(path_.size()) - 1) {
                walking = false;
                quest::stopSound(kWalkSound);
                return AnimateSprite::nextFrame(frame, changed, region);
            }
            from_ = path_[static_cast<size_t>(segment_)];
            to_ = path_[static_cast<size_t>(segment_) + 1];
        }
        const std::vector<MapPoint>& sampled = sampled_[slot(from_, to_)];
        // An empty segment is passed without moving the flag.
        if (point_ < sampled.size()) {
            const MapPoint& p = sampled[point_];
            // Centres the flag on the point, raised by kAreaLift except on the world map.
            setPosition(p.x - getWidth() / 2, p.y - getHeight() / 2 - (worldMapFlag ? 0 : kAreaLift));
        }
        point_ += static_cast<size_t>(speed_);
    }
    return AnimateSprite::nextFrame(frame, changed, region);
}
