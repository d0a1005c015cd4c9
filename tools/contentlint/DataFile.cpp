/*
 * Turns the bytes of a data file into a DataFile by reading one token ahead. Tokens wraps the
 * tokenizer, and Reader moves from section mark to section mark, handing each section to its own
 * method. The methods share the current token: each one starts on its section's mark and stops on
 * the mark that ends the section, or answers false at the end of the input. Suspicious names are
 * noted along the way, yet reading goes on with them.
 */
#include "tools/contentlint/DataFile.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/io/StreamTokenizer.h"

namespace contentlint {

namespace {

// The tokenizer with the loader's settings, and the current token as the loader takes it.
class Tokens {
public:
    // The stream takes an int length, so a larger size is cut to INT_MAX before the cast.
    Tokens(const uint8_t* bytes, size_t size)
        : stream_(lang::Ref<io::ByteArrayInputStream>::adopt(new io::ByteArrayInputStream(
              bytes, size > size_t(INT_MAX) ? INT_MAX : static_cast<int>(size)))),
          tokens_(lang::Ref<io::StreamTokenizer>::adopt(new io::StreamTokenizer(stream_.get()))) {
        // Line ends count as plain space, so a record may run over several lines.
        tokens_->eolIsSignificant(false);
        tokens_->commentChar(';');
        tokens_->quoteChar('"');
        tokens_->parseNumbers();
        // Makes '<' and '>' part of words, so that "<images>" arrives as one token; the mark tests
        // below depend on that.
        tokens_->wordChars('<', '<');
        tokens_->wordChars('>', '>');
    }

    bool next() { return tokens_->nextToken() != io::StreamTokenizer::TT_EOF; }
    bool isNumber() const { return tokens_->tokenType == io::StreamTokenizer::TT_NUMBER; }
    bool isMark() const { return !isNumber() && tokens_->stringValue.startsWith("<"); }
    bool isMark(const char* mark) const { return !isNumber() && tokens_->stringValue.equalsIgnoreCase(mark); }
    std::string text() const {
        return isNumber() ? std::string(lang::String(tokens_->numberValue).c_str())
                          : tokens_->stringValue.c_str();
    }
    // A C++ cast from NaN or from a double beyond the int range is undefined, so those cases are
    // settled first: NaN gives 0 and large values stop at the int limits. The rest is cut toward
    // zero, 2.9 to 2 and -2.9 to -2.
    int number() const {
        const double value = tokens_->numberValue;
        if (std::isnan(value)) return 0;
        if (value >= double(INT_MAX)) return INT_MAX;
        if (value <= double(INT_MIN)) return INT_MIN;
        return static_cast<int>(value);
    }
    double value() const { return tokens_->numberValue; }
    int line() const { return tokens_->lineNumber; }

private:
    // Must stay declared before tokens_: members are built in this order, and the tokenizer is
    // made from this stream.
    lang::Ref<io::ByteArrayInputStream> stream_;
    lang::Ref<io::StreamTokenizer> tokens_;
};

// Good for one read, since read() moves the collected file out.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : in_(bytes, size) {}

    DataFile read() {
        bool more = in_.next();
        // The section methods leave the next mark as the current token, so the loop tests it again
        // without advancing. Just the last branch steps on, which skips words outside a known
        // section.
        while (more && !in_.isMark("<end>")) {
            if (in_.isMark("<images>")) {
                more = readImages();
            } else if (in_.isMark("<sounds>")) {
                more = readSounds();
            } else if (in_.isMark("<data>")) {
                more = readData();
            } else if (in_.isMark("<strings>")) {
                more = readStrings();
            } else if (in_.isMark("<sprites>")) {
                more = readSprites();
            } else {
                more = in_.next();
            }
        }
        return std::move(file_);
    }

private:
    void problem(int line, const std::string& message) {
        file_.problems.push_back("line " + std::to_string(line) + ": " + message);
    }

    // The current token where a name stands: a number token there, or a word that begins like one.
    std::string name(const char* what) {
        const std::string text = in_.text();
        if (in_.isNumber()) {
            // %g shows a whole value without decimals, 12 and not 12.000000, and its longest
            // output fits the buffer.
            char shown[32];
            std::snprintf(shown, sizeof shown, "%g", in_.value());
            problem(in_.line(),
                    std::string("the number ") + shown + " stands where " + what +
                        " belongs: a name that begins with a digit, '-' or '.' is read as a number");
        } else if (beginsLikeNumber(text)) {
            problem(in_.line(), std::string(what) + " \"" + text + "\" begins with a digit, '-' or '.'");
        }
        return text;
    }

    // Entries are a name and a file, or a lone name for a pack. They are added to file_ as they
    // come, so several sections add up. A name with no token after it is dropped.
    bool readImages() {
        for (;;) {
            if (!in_.next()) return false;
            if (in_.isMark()) return true;
            ImageEntry entry;
            entry.line = in_.line();
            entry.name = name("the image name");
            // The loader tests the raw text: a number's text never ends in ".bin".
            if (entry.name.size() >= 4 && entry.name.compare(entry.name.size() - 4, 4, ".bin") == 0) {
                entry.pack = true;
                file_.images.push_back(std::move(entry));
                continue;
            }
            if (!in_.next()) return false;
            entry.file = name("the image file");
            file_.images.push_back(std::move(entry));
        }
    }

    bool readSounds() {
        // Filled aside and assigned at the end, so a later section replaces an earlier one, even
        // with an empty table.
        std::vector<SoundEntry> table;
        bool more;
        while ((more = in_.next()) && !in_.isMark()) {
            const int line = in_.line();
            const std::string token = name("the sound");
            if (token.size() <= 2) {
                problem(line,
                        "the sound \"" + token + "\" has 2 characters or fewer, so the loader skips it");
                // A skipped entry takes no number: with "+a" before "+click", "+click" is sound 0.
                continue;
            }
            table.push_back({token, line});
        }
        file_.sounds = std::move(table);
        return more;
    }

    // Ends at the first token that is not a number, be it a mark or a word; read() then passes
    // over words until a mark comes.
    bool readData() {
        std::vector<int> values;
        bool more;
        while ((more = in_.next()) && in_.isNumber()) values.push_back(in_.number());
        file_.numbers = std::move(values);
        return more;
    }

    bool readStrings() {
        std::vector<std::string> texts;
        bool more;
        while ((more = in_.next()) && !in_.isMark()) texts.push_back(name("the string"));
        file_.strings = std::move(texts);
        return more;
    }

    // A record is a name, a class with an optional sub-file, any image names, then at least one
    // number. "hero Sprite:+sub body 3 4" gives class "Sprite", sub-file "+sub", image "body" and
    // the numbers 3 and 4. The first token after the numbers already belongs to the next record or
    // is a mark, so the loop starts over without reading on.
    bool readSprites() {
        bool more = in_.next();
        for (;;) {
            if (!more) return false;
            if (in_.isMark()) return true;
            SpriteRecord record;
            record.line = in_.line();
            record.name = name("the sprite name");
            if (!in_.next()) return false;
            const std::string classToken = name("the class");
            // The first colon divides the token; later ones stay in the sub-file name.
            const size_t colon = classToken.find(':');
            record.className = classToken.substr(0, colon);
            if (colon != std::string::npos) record.subFile = classToken.substr(colon + 1);
            while ((more = in_.next()) && !in_.isNumber()) record.images.push_back(name("the image name"));
            if (!more) return false;
            // The current token is already the first number, hence the test at the end. Input that
            // stops before this point drops the record; input that stops among the numbers keeps
            // it, and the loop then answers false.
            do {
                ++record.numberCount;
                record.numbers.push_back(in_.number());
            } while ((more = in_.next()) && in_.isNumber());
            file_.records.push_back(std::move(record));
        }
    }

    Tokens in_;
    DataFile file_;
};

}  // namespace

// Looks at the first character alone, so "3d" and "-x" count as well.
bool beginsLikeNumber(const std::string& name) {
    return !name.empty() && ((name[0] >= '0' && name[0] <= '9') || name[0] == '-' || name[0] == '.');
}

DataFile readDataFile(const uint8_t* bytes, size_t size) {
    return Reader(bytes, size).read();
}

}  // namespace contentlint
