/*
 * Overlays the school's level, Bachillerato options and shifts on the settings read from DOC.INI
 * and writes the whole set back, so the rest is kept as read.
 */
#include "DemoDocMatricula.h"

#include "common/DocIni.h"

namespace tav::demo {

using common::DocIni;
using common::Estudio;
using common::OpcionBach;
using common::Turno;

void EscribirDocMatriculaDemo(const QString& carpeta) {
  DocIni doc(carpeta);
  common::DocIniValores v = doc.leer();
  v.estudios[std::size_t(Estudio::ESO)] = QStringLiteral("ESO");
  // Modalities and shifts not taught are set to an empty text and not skipped, which clears any
  // value DOC.INI held for them.
  const std::pair<OpcionBach, const char*> opciones[] = {
      {OpcionBach::CN, "A"}, {OpcionBach::CN2, "A"}, {OpcionBach::CS, "B"}, {OpcionBach::CS2, "B"},
      {OpcionBach::TE, ""},  {OpcionBach::TE2, ""},  {OpcionBach::AR, ""},  {OpcionBach::AR2, ""}};
  for (const auto& [opcion, letras] : opciones)
    v.opcionesBach[std::size_t(opcion)] = QString::fromLatin1(letras);
  v.turnos[std::size_t(Turno::Diurno)] = QStringLiteral("D");
  v.turnos[std::size_t(Turno::Vespertino)] = QString();
  v.turnos[std::size_t(Turno::Nocturno)] = QStringLiteral("N");
  v.turnos[std::size_t(Turno::Distancia)] = QString();
  doc.escribir(v);
}

}  // namespace tav::demo
