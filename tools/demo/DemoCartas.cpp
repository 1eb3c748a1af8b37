/*
 * Replaces the list of letter captions in the settings read from DOC.INI and writes the whole set
 * back, so the other settings survive as they were read.
 */
#include "DemoCartas.h"

#include "common/DocIni.h"

namespace tav::demo {

void EscribirModelosCartasDemo(const QString& carpeta) {
  common::DocIni doc(carpeta);
  common::DocIniValores v = doc.leer();
  v.cartasFaltas = {QStringLiteral("Faltas de asistencia"), QStringLiteral("Retrasos"),
                    QStringLiteral("Expulsiones de clase"), QStringLiteral("Citación a la familia"),
                    QStringLiteral("Apercibimiento por absentismo"),
                    QStringLiteral("Resumen de asistencia")};
  doc.escribir(v);
}

}  // namespace tav::demo
