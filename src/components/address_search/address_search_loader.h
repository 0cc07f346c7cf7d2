#pragma once

#include <QString>

class AddressSearchModule;

// Finds and loads the address search module on first use; it stays loaded for the rest of the
// process. Looked for beside the executable, in ../lib/solmaru (installed), in ../PlugIns (macOS
// bundle) and in the build folder; SOLMARU_ADDRESS_SEARCH_MODULE (environment) names the file
// to use instead.
namespace AddressSearchLoader {

// The module, or null with the reason in *error.
AddressSearchModule *module(QString *error = nullptr);
bool isLoaded();
// The file that would be loaded (the first candidate that exists), or empty.
QString modulePath();

} // namespace AddressSearchLoader
