#pragma once
// The run-time class registry: classes that the data file names are made by name.

#include "corelib/lang/String.h"

namespace lang {

class Class : public Object {
public:
    // Registers the record under name.
    explicit Class(const String& name);
    ~Class() override;

    const String& getName() const { return name_; }
    // A new default-constructed object, owned by the caller.
    virtual Object* newInstance() = 0;

    // The record registered under name (case-sensitive), without an added reference; null when none.
    static Class* forName(const String& name);

    bool typeof(const char* name) const override { return nameIs(name, "Class") || Object::typeof(name); }
    const char* classname() const override { return "Class"; }

private:
    String name_;
};

}  // namespace lang

// Declares the nested record class X::XClass and forceInclude() inside class X.
#define QW_DECLARE_CLASS(X)                                     \
public:                                                         \
    class X##Class : public lang::Class {                       \
    public:                                                     \
        X##Class() : lang::Class(#X) {}                         \
        lang::Object* newInstance() override { return new X; }  \
    };                                                          \
    static void forceInclude();                                 \
                                                                \
private:                                                        \
    static X##Class _s_CLASS;

// Defines the static record and forceInclude() of class X in its source file.
#define QW_DEFINE_CLASS(X)  \
    X::X##Class X::_s_CLASS; \
    void X::forceInclude() {}
