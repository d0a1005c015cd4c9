#pragma once
// The write context of an image: a cairo context over the image's own pixels, through which text and
// shapes are drawn. cairo sees the pixels premultiplied only while it draws (see Graphics.cpp).

#include "corelib/lang/Object.h"

typedef struct _cairo cairo_t;

namespace window {

class CDC : public lang::Object {
public:
    CDC() = default;
    // Takes over the context; height is the height of its surface in pixels.
    CDC(cairo_t* context, int height) : context_(context), height_(height) {}
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Null once detached.
    cairo_t* getContext() const { return context_; }
    int getHeight() const { return height_; }
    // Destroys the context because the pixels under it go away; surfaces that still hold this object
    // then find no context and ask the image for its new one.
    void detach();

    bool typeof(const char* name) const override { return nameIs(name, "CDC") || Object::typeof(name); }
    const char* classname() const override { return "CDC"; }

private:
    cairo_t* context_ = nullptr;
    int height_ = 0;
};

}  // namespace window
