// The commands of the package tool. Each returns the process exit code and reports its own errors
// on standard error.
#pragma once

#include <cstdio>

class CInFiArchive;

int ListPackage(const char* package, std::FILE* out);
int ExtractEntry(const char* package, const char* entry, const char* outPath);
int ExtractAll(const char* package, const char* folder);
// Each spec is "entry=path".
int BuildPackage(const char* outPath, int specCount, char** specs);

// Opens the package for a command; false, reported, when it is not a readable package.
bool OpenPackage(CInFiArchive& archive, const char* package);
