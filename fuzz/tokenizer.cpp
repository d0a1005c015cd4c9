// Tokenizes arbitrary bytes with the data readers' settings; the first byte picks whether ends of line
// are tokens.

#include <cstddef>
#include <cstdint>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/io/StreamTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 20) return 0;
    auto* stream = new io::ByteArrayInputStream(data + 1, static_cast<int>(size - 1));
    auto* tokenizer = new io::StreamTokenizer(stream);
    stream->release();
    tokenizer->commentChar(';');
    tokenizer->quoteChar('"');
    if (data[0] & 2) tokenizer->quoteChar('\'');
    tokenizer->parseNumbers();
    tokenizer->eolIsSignificant(data[0] & 1);
    // Every token but the end takes at least one byte.
    for (size_t i = 0; i <= size; ++i) {
        if (tokenizer->nextToken() == io::StreamTokenizer::TT_EOF) break;
        if (i % 7 == 0) {
            tokenizer->pushBack();
            tokenizer->nextToken();
        }
    }
    tokenizer->release();
    return 0;
}
