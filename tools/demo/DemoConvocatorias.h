#pragma once
// The demonstration school's governing bodies and meetings: the school council's members with
// their commissions, and a few meetings of the council, the teachers' assembly and the teaching
// team of a group, with their agendas and agreements in rich text as the notices form keeps them.
#include <QString>

namespace tav::demo {

// Writes, in the data folder `carpeta`: CESCOLAR (the council, when empty) and CONV_CE (when
// empty), the group meeting on the first group of PROFASIG. Returns the meetings written. Must run
// after the teachers' load exists.
int EscribirConvocatoriasDemo(const QString& carpeta);

}  // namespace tav::demo
