#pragma once
// Holds the monitors of two images, taken in the order of their addresses, so that two threads that
// each draw one of them into the other cannot deadlock. Either may be null; both may be one image.

#include <functional>

#include "toolkit/Image.h"

namespace window {

class ImagePairLock {
public:
    ImagePairLock(Image* a, Image* b) {
        if (std::less<Image*>()(b, a)) std::swap(a, b);
        first_ = a;
        second_ = b == a ? nullptr : b;
        if (first_) first_->sync();
        if (second_) second_->sync();
    }
    ~ImagePairLock() {
        if (second_) second_->unsync();
        if (first_) first_->unsync();
    }
    ImagePairLock(const ImagePairLock&) = delete;
    ImagePairLock& operator=(const ImagePairLock&) = delete;

private:
    Image* first_;
    Image* second_;
};

}  // namespace window
