#pragma once
// The demonstration school's document register: the lists of places, persons and units, and the
// documents received and sent over the school year.
#include <QString>

namespace tav::demo {

// Writes, in the register folder `carpeta` (its tables already there, empty): in REG_AUX, the
// places, persons and units the register offers; in ENTRADAS and SALIDAS, the documents received
// and sent from September of `ano` to the middle of June of `ano` + 1, numbered in date order
// from 1, senders and addressees taken from the lists, kinds "CARTA", "FAX" and "E-MAIL". Each
// table only when it is empty. Returns the documents written.
int EscribirRegistroDemo(const QString& carpeta, int ano);

}  // namespace tav::demo
