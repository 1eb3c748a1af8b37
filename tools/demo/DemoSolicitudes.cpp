/*
 * Goes once through the pupils and uses remainders of their record numbers to decide who gets a
 * request mark or date, so a repeated run picks the same pupils.
 */
#include "DemoSolicitudes.h"

#include <QDate>
#include <memory>

#include "data/Field.h"
#include "data/TableDataset.h"

namespace tav::demo {

void EscribirSolicitudesDemo(const QString& carpeta, int ano) {
  std::unique_ptr<data::TableDataset> alumnos(
      data::TableDataset::openOn(nullptr, nullptr, carpeta, QStringLiteral("ALUMNOS")));
  auto texto = [&](const char* campo) {
    return alumnos->field(QLatin1String(campo))->asString().trimmed();
  };
  for (bool hay = alumnos->first(); hay; hay = alumnos->next()) {
    const int exped = alumnos->field(QStringLiteral("EXPED"))->asInteger();
    const QString nivel = texto("NIVEL"), curso = texto("CURSO");
    // Any level other than ESO is handled as Bachillerato, whose final year is 2 instead of 4.
    const bool eso = nivel == QLatin1String("ESO");
    const bool primero = curso == QLatin1String("1");
    const bool ultimo = curso == QLatin1String(eso ? "4" : "2");
    // Changes are collected first, so a pupil without any is never put into edit. Number 143,
    // divisible by 11 and 13, can receive both marks.
    QList<std::pair<const char*, QVariant>> cambios;
    if (primero && exped % 11 == 0) cambios.append({eso ? "NLESO" : "NLBAC", true});
    if (primero && exped % 13 == 0 && !texto("CENTROPROC").isEmpty())
      cambios.append({eso ? "PLESO" : "PLBAC", true});
    // Months run from 5 to 11 and days from 1 to 28, so the date is valid in any month. Number 99
    // gives 16 June.
    if (ultimo && exped % 9 == 0)
      cambios.append({eso ? "FECSOLICIT" : "FECSOLICI2", QDate(ano, 5 + exped % 7, 1 + exped % 28)});
    if (cambios.isEmpty()) continue;
    alumnos->edit();
    for (const auto& [campo, valor] : cambios) alumnos->field(QLatin1String(campo))->setValue(valor);
    alumnos->post();
  }
}

}  // namespace tav::demo
