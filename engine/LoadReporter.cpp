/*
 * Shows errors in a blocking message box and sends missing-item messages to stderr, dropping
 * repeats by their exact text.
 */
#include "engine/LoadReporter.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "corelib/platform/Platform.h"

namespace sprite {

void LoadReporter::error(const lang::String& message) {
    MessageBox(nullptr, message, lang::String("Error"), MB_OK);
}

void LoadReporter::missing(const lang::String& message) {
    static std::mutex mutex;
    static std::set<std::string>* written = new std::set<std::string>;
    std::string text = message.toUtf8();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A text already in the set is not inserted again, so second is false and the repeat ends
        // here.
        if (!written->insert(text).second) return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

LoadReporter& LoadReporter::standard() {
    // Never deleted, so the reference stays valid through program exit.
    static LoadReporter* reporter = new LoadReporter;
    return *reporter;
}

}  // namespace sprite
