#pragma once
// The classes a data file may name, linked into the lint so that the class registry knows them: a
// class's record is in the program only when something calls into its object file. Every engine class
// that registers itself has its forceInclude here (and its line in engine/record-numbers.txt); the
// game's classes are linked by their libraries' link functions (game/*/...Classes.h).

namespace contentlint {

void linkDataFileClasses();

}  // namespace contentlint
