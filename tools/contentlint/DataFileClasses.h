#pragma once
// The classes a data file may name, linked into the lint so that the class registry knows them: a
// class's record is in the program only when something calls into its object file. Each library's
// link function (engine/EngineClasses.h, game/*/...Classes.h) links its own classes.

namespace contentlint {

void linkDataFileClasses();

}  // namespace contentlint
