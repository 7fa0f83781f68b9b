// datacheck: reads the plain sources of a data set's scripts as the game reads them (the gameplay tables, the object,
// world and GUI scripts) and tells every fault the game would report, each naming its file and line.
#pragma once

#include <string>
#include <vector>

namespace datacheck
{

// Checks the sources under `folder` (the plain twin of a data set's data/ folder):
// - script/gui/*: GUI scripts;
// - Scripts/*: object scripts;
// - any other file whose first word is State: a world script;
// - script/mrvanimlist.pis and script/mrvshows.pis: lists, whose quotes must pair on every line;
// - any other .pis file under script/: gameplay tables, read into one set of tables in the order the game reads
//   them (the buildings, scenery, guest, guest name, animal, research, rescue, map grid, show move and training
//   files, then any other, by name).
// Other files are not looked at. Returns the faults found, in the order met; none when every source reads clean.
std::vector<std::string> CheckSources(const std::string& folder);

// "datacheck FOLDER": prints each fault to standard error and fails (1) when there is any, or when the folder is
// not there; 0 and a line saying how many files were read otherwise.
int Run(int argc, const char* const* argv);

} // namespace datacheck
