/*
 * Keeps byte text in one of three states: no buffer, a buffer borrowed from the caller, or a
 * malloc'd buffer of its own. capacity_ is 0 in the first two, and then buffer_ must be neither
 * written nor freed. Whole texts are stored through setText, growth goes through resize, and
 * in-place edits call makeOwned first. Owned text has its NUL at buffer_[length_], so capacity_
 * stays above length_. Comparisons and searches through C functions stop at the first NUL, whereas
 * copying and appending go by length_.
 */
#include "corelib/lang/String.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corelib/platform/Platform.h"

namespace lang {
namespace {

// Multiples of 16 stay as they are, so the NUL has to be counted in n: 15 characters plus NUL give
// 16 bytes, 16 characters plus NUL give 32.
int roundUp16(size_t n) { return static_cast<int>((n + 15) & ~static_cast<size_t>(15)); }

// Decimal digits of n into buf (at least 21 bytes); returns the length.
int decimal(long long n, char* buf) { return std::snprintf(buf, 24, "%lld", n); }

// Unicode code points of the bytes 0x80 to 0x9F of code page 1252; 0 where the code page has none.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char codePointToCp1252(char32_t cp) {
    // These ranges have the same numbers in Unicode and in the code page. Taking U+0000 here also
    // keeps it from matching a 0 entry of the table below, which would turn it into 0x81.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
    }
    // The code page's unused bytes stand for themselves as C1 controls.
    if (cp >= 0x80 && cp < 0xA0) return static_cast<char>(cp);
    return '?';
}

char32_t cp1252ToCodePoint(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80]) return kCp1252High[b - 0x80];
    return b;
}

}  // namespace

String::String() = default;

String::String(const char* s, bool borrow) {
    // Null leaves buffer_ null, so hasBuffer() is false, while "" without borrow gets a 16-byte
    // buffer; both read as empty through c_str().
    if (!s) return;
    if (borrow) {
        // The const is cast away just to store the pointer; capacity_ stays 0, which keeps the
        // writing methods away. The caller's text must stay alive until this string is changed or
        // destroyed.
        buffer_ = const_cast<char*>(s);
        length_ = static_cast<int>(std::strlen(s));
        return;
    }
    setText(s, std::strlen(s));
}

// Allocates even for null s. minCapacity counts the NUL and cannot cut the text: "hello" with 40
// gives 48 bytes, with 2 it gives 16.
String::String(const char* s, int minCapacity) {
    const size_t n = s ? std::strlen(s) : 0;
    const int cap = roundUp16(n + 1);
    const int wanted = minCapacity > 0 ? roundUp16(static_cast<size_t>(minCapacity)) : 0;
    capacity_ = cap > wanted ? cap : wanted;
    buffer_ = static_cast<char*>(std::malloc(capacity_));
    if (n) std::memcpy(buffer_, s, n);
    buffer_[n] = '\0';
    length_ = static_cast<int>(n);
}

String::String(const char* s, int begin, int end) {
    if (!s || end <= 0) return;
    // strnlen looks no further than end, so s needs no NUL before that point. "hello" from 2 to 4
    // gives "ll"; a begin past the text or past end gives empty text.
    const size_t n = strnlen(s, static_cast<size_t>(end));
    const size_t from = begin < 0 ? 0 : (static_cast<size_t>(begin) > n ? n : static_cast<size_t>(begin));
    setText(s + from, n - from);
}

String::String(char c, int minCapacity) {
    capacity_ = minCapacity > 16 ? roundUp16(static_cast<size_t>(minCapacity)) : 16;
    buffer_ = static_cast<char*>(std::malloc(capacity_));
    buffer_[0] = c;
    buffer_[1] = '\0';
    length_ = c ? 1 : 0;
}

String::String(int n) : String(static_cast<long>(n)) {}

String::String(unsigned int n) {
    char buf[24];
    setText(buf, static_cast<size_t>(decimal(n, buf)));
}

String::String(long n) {
    char buf[24];
    setText(buf, static_cast<size_t>(decimal(n, buf)));
}

String::String(const String& s) : Object() { setText(s.c_str(), static_cast<size_t>(s.length_)); }

String::String(String&& s) noexcept : Object() { *this = std::move(s); }

String::String(const String& s, int minCapacity) : String(s.c_str(), minCapacity) {}

String::String(const String* s, int minCapacity) : String(s ? s->c_str() : nullptr, minCapacity) {}

String::String(double d) {
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%.8e", d);
    setText(buf, static_cast<size_t>(n));
}

String::~String() {
    if (capacity_ > 0) std::free(buffer_);
}

// Reuses the buffer when this string owns it and n + 1 bytes fit, else allocates a new one. A
// borrowed buffer has capacity_ 0 and so takes the second path, which leaves the caller's text
// untouched.
void String::setText(const char* s, size_t n) {
    if (buffer_ && capacity_ > 0 && static_cast<size_t>(capacity_) >= n + 1) {
        std::memmove(buffer_, s, n);  // s may lie inside this buffer
        buffer_[n] = '\0';
        length_ = static_cast<int>(n);
        return;
    }
    const int cap = roundUp16(n + 1);
    char* fresh = static_cast<char*>(std::malloc(static_cast<size_t>(cap)));
    if (n) std::memcpy(fresh, s, n);
    fresh[n] = '\0';
    // Freed after the copy, because s may point into the old buffer.
    if (capacity_ > 0) std::free(buffer_);
    buffer_ = fresh;
    capacity_ = cap;
    length_ = static_cast<int>(n);
}

void String::makeOwned() {
    if (buffer_ && capacity_ == 0) resize(length_ + 1);
}

String& String::operator=(const String& s) {
    if (this != &s) setText(s.c_str(), static_cast<size_t>(s.length_));
    return *this;
}

String& String::operator=(String&& s) noexcept {
    if (this == &s) return *this;
    if (s.capacity_ == 0) {
        // A borrowed buffer is not passed on: this string owns its text.
        setText(s.c_str(), static_cast<size_t>(s.length_));
        return *this;
    }
    // Takes over the buffer without copying. s must then be emptied, or both destructors would
    // free the same memory.
    if (capacity_ > 0) std::free(buffer_);
    buffer_ = s.buffer_;
    capacity_ = s.capacity_;
    length_ = s.length_;
    s.buffer_ = nullptr;
    s.capacity_ = 0;
    s.length_ = 0;
    return *this;
}

String& String::operator=(const char* s) {
    if (!s) {
        if (capacity_ == 0) {
            buffer_ = nullptr;  // never write into a borrowed buffer
        } else {
            buffer_[0] = '\0';
        }
        length_ = 0;
        return *this;
    }
    setText(s, std::strlen(s));
    return *this;
}

String& String::operator=(int n) {
    char buf[24];
    setText(buf, static_cast<size_t>(decimal(n, buf)));
    return *this;
}

String& String::operator=(unsigned int n) {
    char buf[24];
    setText(buf, static_cast<size_t>(decimal(n, buf)));
    return *this;
}

String& String::operator=(char c) {
    const char buf[2] = {c, '\0'};
    setText(buf, c ? 1 : 0);
    return *this;
}

// Replaces the buffer even when the size stays the same, so pointers from c_str() become invalid.
// n counts the NUL. A small n cuts the text: 40 characters after resize(5) become 15 in 16 bytes.
void String::resize(int n) {
    const int cap = roundUp16(static_cast<size_t>(n > 0 ? n : 1));
    char* fresh = static_cast<char*>(std::malloc(static_cast<size_t>(cap)));
    const size_t keep = static_cast<size_t>(length_) < static_cast<size_t>(cap) ? length_ : cap - 1;
    if (buffer_ && keep) std::memcpy(fresh, buffer_, keep);
    fresh[keep] = '\0';
    if (capacity_ > 0) std::free(buffer_);
    buffer_ = fresh;
    capacity_ = cap;
    length_ = static_cast<int>(keep);
}

String& String::append(char c) {
    // Both c and the NUL need room: at length 15 in 16 bytes, 16 >= 16 leads to resize(17), which
    // gives 32 bytes. With capacity_ 0 the test also holds, so a borrowed text is copied before
    // the write.
    if (length_ + 1 >= capacity_) resize(length_ + 2);
    buffer_[length_++] = c;
    buffer_[length_] = '\0';
    return *this;
}

String& String::append(const char* s, size_t n) {
    if (!s || n == 0) return *this;
    const size_t newLength = static_cast<size_t>(length_) + n;
    if (newLength >= static_cast<size_t>(capacity_)) {
        // s may point into this buffer (s += s): keep its offset across the reallocation.
        const bool inside = buffer_ && s >= buffer_ && s < buffer_ + length_;
        const size_t offset = inside ? static_cast<size_t>(s - buffer_) : 0;
        resize(static_cast<int>(newLength + 1));
        if (inside) s = buffer_ + offset;
    }
    std::memmove(buffer_ + length_, s, n);
    length_ = static_cast<int>(newLength);
    buffer_[length_] = '\0';
    return *this;
}

String& String::append(const String& s) { return append(s.c_str(), static_cast<size_t>(s.length_)); }

String& String::append(const char* s) { return s ? append(s, std::strlen(s)) : *this; }

String& String::operator+=(int n) {
    char buf[24];
    return append(buf, static_cast<size_t>(decimal(n, buf)));
}

String& String::operator+=(unsigned int n) {
    char buf[24];
    return append(buf, static_cast<size_t>(decimal(n, buf)));
}

bool String::equals(const String& s) const { return std::strcmp(c_str(), s.c_str()) == 0; }

bool String::equals(const Object& o) const {
    return o.typeof("String") && equals(static_cast<const String&>(o));
}

bool String::equals(const char* s) const { return std::strcmp(c_str(), s ? s : "") == 0; }

bool String::equalsIgnoreCase(const String& s) const { return strcmpi(c_str(), s.c_str()) == 0; }

bool String::equalsIgnoreCase(const char* s) const { return strcmpi(c_str(), s ? s : "") == 0; }

bool String::startsWith(const char* prefix) const {
    if (!prefix) return true;
    const size_t n = std::strlen(prefix);
    return n <= static_cast<size_t>(length_) && std::memcmp(c_str(), prefix, n) == 0;
}

bool String::endsWith(const char* suffix) const {
    if (!suffix) return true;
    const size_t n = std::strlen(suffix);
    // The length test has to come first: with a suffix longer than the text, length_ - n would
    // lead to a place before its start.
    return n <= static_cast<size_t>(length_) && std::memcmp(c_str() + length_ - n, suffix, n) == 0;
}

int String::indexOf(char c) const {
    for (int i = 0; i < length_; ++i) {
        if (buffer_[i] == c) return i;
    }
    return -1;
}

int String::indexOf(const char* p, int from) const {
    // An empty or null pattern is found at 0, whatever from is.
    if (!p || !*p) return 0;
    if (from < 0) from = 0;
    if (from > length_) return -1;
    const char* hit = std::strstr(c_str() + from, p);
    return hit ? static_cast<int>(hit - c_str()) : -1;
}

int String::indexOf(const String& p, int from) const { return indexOf(p.c_str(), from); }

String String::substring(int from) const {
    if (from < 0) from = 0;
    if (from > length_) from = length_;
    return String(c_str() + from);
}

String String::substring(int begin, int end) const {
    if (begin < 0) begin = 0;
    if (end > length_) end = length_;
    if (begin > end) begin = end;
    return String(c_str(), begin, end);
}

// Builds the new text in a separate string and moves it in at the end, so a and b stay readable
// even if one of them is this string. Matches do not overlap: "aaa" with "aa" replaced by "b"
// gives "ba".
void String::replace(const String& a, const String& b) {
    // indexOf would keep returning 0 for an empty pattern, and the loop would not end.
    if (a.isEmpty()) return;
    String result(static_cast<const char*>(nullptr), length_ + 1);
    int p = 0;
    bool replaced = false;
    for (;;) {
        const int match = indexOf(a, p);
        if (match < 0) break;
        result.append(c_str() + p, static_cast<size_t>(match - p));
        result.append(b);
        p = match + a.length_;
        replaced = true;
    }
    if (!replaced) return;
    result.append(c_str() + p, static_cast<size_t>(length_ - p));
    *this = std::move(result);
}

void String::setCharAt(int i, char c) {
    if (i < 0 || i >= length_) return;
    makeOwned();
    buffer_[i] = c;
}

void String::truncate(int n) {
    if (n < 0 || n >= length_) return;
    makeOwned();
    length_ = n;
    buffer_[n] = '\0';
}

// ORs the bytes in at bit 0, 8, 16, 24 and then 0 again: "ab" gives 0x6261. Bytes from 0x80 up are
// sign-extended and also set the bits above them, so a lone 0xE9 gives 0xFFFFFFE9. Different texts
// can share a hash: "abcda" gives the same as "abcd".
int String::hashValue() const {
    uint32_t h = 0;
    int shift = 0;
    for (int i = 0; i < length_; ++i) {
        const int32_t widened = static_cast<signed char>(buffer_[i]);
        h |= static_cast<uint32_t>(widened) << shift;
        shift = (shift + 8) & 31;
    }
    return static_cast<int>(h);
}

bool String::typeof(const char* name) const { return nameIs(name, "String") || Object::typeof(name); }

// c has to be the byte value from 0 to 255; an accented letter passed as a negative signed char is
// refused.
bool String::okForHighScore(int c, int) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '.' || (c >= 192 && c <= 255);
}

String String::formatNumber(int n) {
    if (n < 0) return String("");
    if (n == 0) return String("0");
    char sep[2] = {',', '\0'};
    platform_independent::GetThousandsSeparator(sep, sizeof sep);
    char digits[16];
    const int count = std::snprintf(digits, sizeof digits, "%d", n);
    String out(static_cast<const char*>(nullptr), count + count / 3 + 1);
    for (int i = 0; i < count; ++i) {
        const int fromRight = count - i;
        // A separator goes before a digit when the count of digits left, this one included, is a
        // multiple of three: 1234567 gets one at i = 1 (6 left) and at i = 4 (3 left). Without i >
        // 0, 123 would start with one.
        if (i > 0 && fromRight % 3 == 0 && sep[0]) out.append(sep[0]);
        out.append(digits[i]);
    }
    return out;
}

// Each sequence or stray byte becomes one byte, so the text cannot outgrow the input's size. C3 A9
// gives (3 << 6) | 0x29 = 0xE9; E2 82 AC gives 0x20AC, which is stored as 0x80.
String String::fromUtf8(std::string_view utf8) {
    String out(static_cast<const char*>(nullptr), static_cast<int>(utf8.size() + 1));
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char b = *p;
        int extra = 0;
        char32_t cp = b;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        }
        bool valid = b < 0x80 || extra > 0;
        // Makes sure the continuation bytes lie inside the input before they are read: with extra
        // 2, three bytes must remain. A sequence cut off by the end counts as invalid.
        if (extra > 0 && end - p > extra) {
            for (int k = 1; k <= extra; ++k) {
                if ((p[k] & 0xC0) != 0x80) valid = false;
                cp = (cp << 6) | (p[k] & 0x3F);
            }
        } else if (extra > 0) {
            valid = false;
        }
        if (valid) {
            out.append(codePointToCp1252(cp));
            p += extra + 1;
        } else {
            // A stray byte is taken as the code page's own character.
            out.append(static_cast<char>(b));
            // Moves on by one byte, not by the whole sequence, so the bytes after a broken lead
            // byte are decoded on their own.
            ++p;
        }
    }
    return out;
}

// Three bytes per character are enough, as the largest code point in the table is 0x2122. Byte
// 0x80 becomes U+20AC and goes out as E2 82 AC.
std::string String::toUtf8() const {
    std::string out;
    out.reserve(static_cast<size_t>(length_) + 8);
    for (int i = 0; i < length_; ++i) {
        const char32_t cp = cp1252ToCodePoint(static_cast<unsigned char>(buffer_[i]));
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

String operator+(const String& a, const char* b) {
    String r(a, a.length() + (b ? static_cast<int>(std::strlen(b)) : 0) + 1);
    r.append(b);
    return r;
}

String operator+(const String& a, const String& b) {
    String r(a, a.length() + b.length() + 1);
    r.append(b);
    return r;
}

String operator+(const String& a, int n) {
    // 12 bytes hold the longest int, -2147483648 with its 11 characters, and the NUL.
    String r(a, a.length() + 12);
    r += n;
    return r;
}

String operator+(const String& a, char c) {
    String r(a, a.length() + 2);
    r.append(c);
    return r;
}

String operator+(const char* a, const String& b) {
    String r(a, (a ? static_cast<int>(std::strlen(a)) : 0) + b.length() + 1);
    r.append(b);
    return r;
}

// Null counts as "". The result is -1, 0 or 1. Bytes outside A to Z are compared as they are, so
// accented capitals differ from their small letters, and both sort after ASCII.
int strcmpi(const char* a, const char* b) {
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++x, ++y) {
        const int cx = lower(*x);
        const int cy = lower(*y);
        if (cx != cy) return cx < cy ? -1 : 1;
        if (cx == 0) return 0;
    }
}

}  // namespace lang
