#include "core/RuntimeFolder.h"
#include "reader/Reader.h"

int main(int argc, char** argv) {
  // Before the application: without a runtime folder Qt prints an English warning at every start.
  tav::core::ensureRuntimeFolder();
  return tav::reader::ArrancarLumio32p(argc, argv);
}
