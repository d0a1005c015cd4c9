#pragma once
// The game's one canvas: it holds the board, the current game, the profile record, the area map and
// the bindings to every named sprite of the data file, and its dispatcher receives every action
// string of the game. The quest and front-end screens reach it through g_CanvasInstance.
//
// Its monitor guards the game fields: the frame tick (render thread), the dispatcher and the board
// press (input thread) hold it.

#include "corelib/lang/String.h"
#include "engine/GameCanvas2.h"
#include "game/board/SoundSink.h"

struct UserData;

class Tumbelo4Canvas : public sprite::GameCanvas2 {
public:
    // Frame interval 36 ms; stores itself in g_CanvasInstance. Touches no sprite, option or file.
    Tumbelo4Canvas();
    // Clears g_CanvasInstance when it is this canvas.
    ~Tumbelo4Canvas() override;

    // The one canvas, for code that holds no reference to it; no reference of its own.
    static Tumbelo4Canvas* g_CanvasInstance;

    // Sound numbers, played through the sound sink (the canvas's own sounds unless a test set one).
    void playAudio(int n);
    void playAudioLoop(int n);
    void stopAudio(int n);
    // Null gives the sounds back to the canvas.
    void setSoundSink(SoundSink* sink);

    // A copy taken under the canvas monitor, for the other threads.
    lang::String getProfileName();
    // The current profile's record; null before the data is bound.
    UserData* getUserData() const { return userData_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "Tumbelo4Canvas") || GameCanvas2::typeof(name);
    }
    const char* classname() const override { return "Tumbelo4Canvas"; }

protected:
    // Plays through the canvas's sound list.
    class CanvasSounds : public SoundSink {
    public:
        explicit CanvasSounds(Tumbelo4Canvas& canvas) : canvas_(canvas) {}
        void play(int n) override;
        void loop(int n) override;
        void stop(int n) override;

    private:
        Tumbelo4Canvas& canvas_;
    };

    CanvasSounds canvasSounds_{*this};
    SoundSink* sounds_ = &canvasSounds_;

    UserData* userData_ = nullptr;  // owned
    lang::String profileName_;
};
