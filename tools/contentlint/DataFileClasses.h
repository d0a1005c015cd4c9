#pragma once
// The classes a data file may name, linked into the lint so that the class registry knows them: a
// class's record is in the program only when something calls into its object file. Each folder that
// adds a class a data file names adds its forceInclude here.

namespace contentlint {

void linkDataFileClasses();

}  // namespace contentlint
