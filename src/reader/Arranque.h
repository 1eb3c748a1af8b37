#pragma once
// The run of the companion inside an application that exists already (the program's entry point
// makes one; the tests have theirs).
#include <QStringList>

namespace tav::reader {

// Data module, main window, the verb of `argumentos` (the program's name first), the message
// loop while the run lasts; returns the exit code (Reader.h).
int EjecutarLumio32p(const QStringList& argumentos);

}  // namespace tav::reader
