// The variant is all data: nothing here but the class the program opens by name.
#include "pupils/expediente/TDatosAlumnoExpedForm_C.h"
