#pragma once
// What the school sells of the demonstration school: the publishers and a textbook for each
// subject of each course (tutoring aside), the suppliers and a few articles of school material,
// and the stock of both: copies bought at the start of the year, a few sent back.
#include <QString>

namespace tav::demo {

// In the data folder `carpeta`, after the courses and their subjects exist. Returns the number of
// textbooks written.
int EscribirLibrosDemo(const QString& carpeta);

}  // namespace tav::demo
