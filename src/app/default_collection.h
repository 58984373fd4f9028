// The default collection: where it lives, the template it is made from and
// what is opened when no collection is named.
#pragma once

#include <filesystem>
#include <string>

// "zoZoduvUvidadur.cp" in the program folder, and the template it is created
// from when missing.
std::filesystem::path DefaultCollectionPath();
std::filesystem::path DefaultCollectionTemplate();
// Creates the default collection from its template when it is missing.
void EnsureDefaultCollectionExists();
// The collection to open when none is named: the default one (created when
// missing). Without a writable program folder nothing is created: the
// default collection when there is one, else the shipped template, both
// where they are and read-only.
std::filesystem::path PrepareDefaultCollection();
