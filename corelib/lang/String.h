#pragma once
// 8-bit text in Windows Latin-1 (code page 1252): NUL-terminated, with an explicit length and a capacity
// that grows in steps of 16 bytes. UTF-8 is used only at the boundaries with the system.

#include <cstddef>
#include <string>
#include <string_view>

#include "corelib/lang/Object.h"

namespace lang {

class String : public Object {
public:
    String();
    // With borrow, the caller's buffer is used as it is until the first change (never written, never freed).
    String(const char* s, bool borrow = false);
    String(const char* s, int minCapacity);
    // The characters from begin up to end (not included), clamped to the text.
    String(const char* s, int begin, int end);
    String(char c, int minCapacity);
    String(int n);
    String(unsigned int n);
    String(long n);
    String(const String& s);
    String(String&& s) noexcept;
    String(const String& s, int minCapacity);
    String(const String* s, int minCapacity);
    // Floating style with 9 significant digits.
    explicit String(double d);
    ~String() override;

    String& operator=(const String& s);
    String& operator=(String&& s) noexcept;
    String& operator=(const char* s);
    String& operator=(int n);
    String& operator=(unsigned int n);
    String& operator=(char c);

    String& append(char c);
    String& append(const String& s);
    String& append(const char* s);
    String& append(const char* s, size_t n);
    String& operator+=(char c) { return append(c); }
    String& operator+=(const String& s) { return append(s); }
    String& operator+=(const char* s) { return append(s); }
    String& operator+=(int n);
    String& operator+=(unsigned int n);
    // Grows the buffer to at least n bytes (rounded up to 16), keeping the text.
    void resize(int n);

    const char* c_str() const { return buffer_ ? buffer_ : ""; }
    int length() const { return length_; }
    int capacity() const { return capacity_; }
    bool hasBuffer() const { return buffer_ != nullptr; }
    bool isEmpty() const { return length_ == 0; }
    char charAt(int i) const { return (i >= 0 && i < length_) ? buffer_[i] : '\0'; }
    std::string_view view() const { return std::string_view(c_str(), static_cast<size_t>(length_)); }

    bool equals(const String& s) const;
    bool equals(const Object& o) const override;
    bool equals(const char* s) const;
    bool equalsIgnoreCase(const String& s) const;
    bool equalsIgnoreCase(const char* s) const;
    bool startsWith(const char* prefix) const;
    bool endsWith(const char* suffix) const;
    int indexOf(char c) const;
    int indexOf(const char* p, int from = 0) const;
    int indexOf(const String& p, int from = 0) const;
    String substring(int from) const;
    String substring(int begin, int end) const;
    // Replaces every occurrence of a by b, left to right; inserted text is not searched again.
    void replace(const String& a, const String& b);
    void setCharAt(int i, char c);
    void truncate(int n);

    int hashValue() const override;
    String toString() override { return *this; }
    bool typeof(const char* name) const override;
    const char* classname() const override { return "String"; }

    // Characters a player may use in a high-score name.
    static bool okForHighScore(int c, int unused = 0);
    // n in decimal digits grouped by three with the locale's thousands separator; "" for negative n.
    static String formatNumber(int n);
    // The text item of the data container named key, converted from UTF-8; "" when missing.
    static String getResourceString(const String& key);

    // Conversions at the boundaries with the system.
    static String fromUtf8(std::string_view utf8);
    std::string toUtf8() const;

    bool operator==(const String& s) const { return equals(s); }
    bool operator==(const char* s) const { return s && equals(s); }

private:
    void setText(const char* s, size_t n);
    void makeOwned();

    char* buffer_ = nullptr;
    int capacity_ = 0;  // 0: no buffer of its own (none, or borrowed)
    int length_ = 0;
};

String operator+(const String& a, const char* b);
String operator+(const String& a, const String& b);
String operator+(const String& a, int n);
String operator+(const String& a, char c);
String operator+(const char* a, const String& b);

// Case-insensitive comparison of ASCII letters only, bytes taken unsigned, whatever the locale.
int strcmpi(const char* a, const char* b);

}  // namespace lang

using lang::strcmpi;
