#pragma once
// The demonstration school's inventory: its rooms (classrooms, laboratories, the gym, the library,
// the staff room), a dozen articles, and the units of each placed in rooms for departments. Every
// unit placed came in through an addition, so the history of each article adds up to its stock.
#include <QString>

namespace tav::demo {

// In the data folder `carpeta`, after the departments exist. Returns the number of stock rows.
int EscribirInventarioDemo(const QString& carpeta);

}  // namespace tav::demo
