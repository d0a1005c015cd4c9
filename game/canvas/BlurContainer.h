#pragma once
// The container of the game area (the data file's "fancy"): it holds the board's block and pop sprites
// and draws exactly as a fancy container. The canvas clears its blur request, together with the
// container's forced compositing, whenever it shows the game area.

#include "engine/FancyContainer.h"

class BlurContainer : public sprite::FancyContainer {
    QW_DECLARE_CLASS(BlurContainer)

public:
    BlurContainer() = default;

    bool typeof(const char* name) const override {
        return nameIs(name, "BlurContainer") || FancyContainer::typeof(name);
    }
    const char* classname() const override { return "BlurContainer"; }

    bool blurRequest = false;
};
