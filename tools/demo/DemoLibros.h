#pragma once
// What the school sells of the demonstration school: the publishers and a textbook for each
// subject of each course (tutoring aside), the suppliers and a few articles of school material,
// and the stock of both: copies bought at the start of the year, a few sent back.
#include <QString>

#include "core/Paths.h"

namespace tav::demo {

// In the data folder `carpeta`, after the courses and their subjects exist. Returns the number of
// textbooks written.
int EscribirLibrosDemo(const QString& carpeta);

// The textbooks made into fares (the fares form's own incorporation) and handed to the pupils of
// 1st of ESO as the mass assignment does it: a billing line and a copy out of stock per book.
// Returns the number of books given.
int AsignarLibrosDemo(const core::InstallRoot& raiz, const QString& terminal,
                      const QString& carpeta, int ano, const QString& idCentro);

}  // namespace tav::demo
