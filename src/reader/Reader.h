#pragma once
// The mark-sheet companion's one public header: what the companion program asks of its code.
//
// Lumio32p does one job per run, named by the first word of its command line (the verb). Tav32
// starts it as
//
//   Lumio32p <verb> [<pass>] [--root DIR]
//
// where <pass> is the file name of the one-time pass Tav32 leaves in the workstation folder
// after checking the user's rights (common/TestigoLumio.h): the verbs that write into the
// year's tables refuse to run without it. Further words are ignored.

namespace tav::reader {

// The run's exit code: Tav32's scanner window tells the user from it how the run ended.
enum CodigoSalida : int {
  kSalidaCorrecta = 0,
  kSalidaError = 1,         // the start-up or the verb's work failed, or the verb is unknown
  kSalidaRechazada = 2,     // a writing verb without a valid pass from Tav32
};

// The whole run: application, data module, main window, the verb; returns the exit code.
int ArrancarLumio32p(int argc, char** argv);

}  // namespace tav::reader
