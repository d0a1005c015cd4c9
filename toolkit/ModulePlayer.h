#pragma once
// Tracker songs (.mod, .s3m, .xm and the other formats of libxmp) rendered to 16-bit stereo PCM.
// A song plays on and on: at its end it goes back to its restart position.

#include <memory>

#include "toolkit/PcmSource.h"

namespace window {

class ModulePlayer : public PcmSource {
public:
    static constexpr int kRate = 44100;

    // The player of a module that libxmp can read, or null. The bytes are not needed after loading.
    static std::unique_ptr<ModulePlayer> open(const uint8_t* bytes, size_t size);
    ~ModulePlayer() override;
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    PcmFormat format() const override { return PcmFormat{2, 16, kRate}; }
    size_t read(void* out, size_t frames) override;
    bool rewind() override;

private:
    explicit ModulePlayer(void* context) : context_(context) {}
    bool start();

    void* context_;  // the xmp_context
    bool playing_ = false;
};

}  // namespace window
