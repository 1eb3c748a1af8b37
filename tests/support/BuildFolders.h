#pragma once
// The folders of this checkout and of its build, for the test programs and the benchmarks.
// CMake writes them into one source file of the build folder (BuildFolders.cpp.in), compiled once
// into a library every test program links. Given as compile definitions, the paths would be on
// every test file's command line, where the compiler cache hashes them as written: every test
// file would miss the cache in a checkout at another path. Now only that one file differs.
#include <QString>

namespace tavtest {

// The checkout (the top of the source tree).
QString sourceDir();
// The build folder: the program folder it makes (`programa`), screenshots for the eye.
QString binaryDir();
// Where the files of other programs are looked for when $TAV_TESTDATA_DIR is not set: the
// shared/testdata folder beside the checkout.
QString defaultTestdataDir();

}  // namespace tavtest
