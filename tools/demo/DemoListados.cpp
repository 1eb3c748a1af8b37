#include "DemoListados.h"

#include <QSet>
#include <memory>

#include "data/TableDataset.h"

namespace tav::demo {

int EscribirListadosDemo(const QString& carpeta) {
  std::unique_ptr<data::TableDataset> bajas(
      data::TableDataset::openOn(nullptr, nullptr, carpeta, QStringLiteral("BAJAS")));
  const struct {
    const char* tipo;
    const char* descripcion;
  } motivos[] = {{"TRASL", "Traslado a otro centro"}, {"ABAND", "Abandono de los estudios"}};
  if (bajas->isEmpty())
    for (const auto& m : motivos) {
      bajas->append();
      bajas->field(QStringLiteral("TIPO"))->setValue(QString::fromUtf8(m.tipo));
      bajas->field(QStringLiteral("DESCRIPCIO"))->setValue(QString::fromUtf8(m.descripcion));
      bajas->post();
    }
  std::unique_ptr<data::TableDataset> alumnos(
      data::TableDataset::openOn(nullptr, nullptr, carpeta, QStringLiteral("ALUMNOS")));
  int marcados = 0;
  for (bool hay = alumnos->first(); hay; hay = alumnos->next()) {
    const int exped = alumnos->field(QStringLiteral("EXPED"))->asInteger();
    // Compensatory education: the pupils who came from abroad, one in three of an ethnic
    // minority, and the first pupil to leave.
    if (alumnos->field(QStringLiteral("INMIGRANTE"))->asBoolean() ||
        (exped % 37 == 3 && marcados == 0)) {
      alumnos->edit();
      alumnos->field(QStringLiteral("ANCE"))->setValue(true);
      alumnos->field(QStringLiteral("M_ETNICA"))->setValue(exped % 3 == 0);
      alumnos->field(QStringLiteral("CAUSA_ANCE"))
          ->setValue(QStringLiteral("DESCONOCIMIENTO DE LA LENGUA CASTELLANA"));
      alumnos->post();
    }
    // A few pupils of the upper courses of ESO in a diversification programme.
    const bool esoSuperior =
        alumnos->field(QStringLiteral("NIVEL"))->asString().trimmed() == QLatin1String("ESO") &&
        alumnos->field(QStringLiteral("CURSO"))->asInteger() >= 3;
    if (exped % 19 == 0 && esoSuperior) {
      alumnos->edit();
      alumnos->field(QStringLiteral("DIVERSIFIC"))->setValue(true);
      alumnos->post();
    }
    if (exped % 37 != 3) continue;
    alumnos->edit();
    alumnos->field(QStringLiteral("BAJA"))
        ->setValue(QString::fromUtf8(motivos[marcados % 2].tipo));
    alumnos->post();
    ++marcados;
  }
  // English of the third and fourth of ESO is taught in two divisions.
  QSet<QString> divididos;
  for (bool hay = alumnos->first(); hay; hay = alumnos->next())
    if (alumnos->field(QStringLiteral("NIVEL"))->asString().trimmed() == QLatin1String("ESO") &&
        alumnos->field(QStringLiteral("CURSO"))->asInteger() >= 3)
      divididos << alumnos->field(QStringLiteral("EXPED"))->asString().trimmed();
  std::unique_ptr<data::TableDataset> asignaturas(
      data::TableDataset::openOn(nullptr, nullptr, carpeta, QStringLiteral("ALUMASG")));
  for (bool hay = asignaturas->first(); hay; hay = asignaturas->next()) {
    const QString exped = asignaturas->field(QStringLiteral("EXPED"))->asString().trimmed();
    if (asignaturas->field(QStringLiteral("ASIG"))->asString().trimmed() != QLatin1String("ING") ||
        !divididos.contains(exped))
      continue;
    asignaturas->edit();
    asignaturas->field(QStringLiteral("DIV"))
        ->setValue(exped.toInt() % 2 ? QStringLiteral("A") : QStringLiteral("B"));
    asignaturas->post();
  }
  return marcados;
}

}  // namespace tav::demo
