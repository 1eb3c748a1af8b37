#pragma once
// What billing needs of the demonstration school: the fares of transport and canteen, amounts for
// two of the extracurricular activities, payers for most pupils (a parent paying by direct debit
// from a sound Spanish account, a few paying cash) and the billing line of every pupil who uses
// the transport or the canteen or is enrolled in an activity.
#include <QString>

namespace tav::demo {

// In the data folder `carpeta`, after the pupils and their activities exist. Returns the number
// of billing lines written.
int EscribirFacturacionDemo(const QString& carpeta);

}  // namespace tav::demo
