/*
 * Adds the rarer cases that reports need to a school whose pupils, teachers and subjects are
 * already written. Pupils are chosen by the remainder of their record number EXPED, not at random,
 * so the same pupils are picked on each run. One pass over the pupils sets their marks, a second
 * collects the upper ESO pupils whose French is then split in two, and the activities with their
 * enrolments come last. The leaving reasons and the activities are added only where there are
 * none, while the marks on pupils are simply set again.
 */
#include "DemoListados.h"

#include <QDate>
#include <QSet>
#include <memory>

#include "data/TableDataset.h"

namespace tav::demo {

namespace {

std::unique_ptr<data::TableDataset> abrir(const QString& carpeta, const char* tabla) {
  return std::unique_ptr<data::TableDataset>(
      data::TableDataset::openOn(nullptr, nullptr, carpeta, QString::fromLatin1(tabla)));
}

// Three afternoon activities (kind of service 6) led by the first teacher, when there are none,
// and one pupil in seven enrolled in one of them (a billing line each).
void EscribirActividades(const QString& carpeta) {
  auto tarifas = abrir(carpeta, "TARIFAS");
  // One fare of this kind is enough to stop here, before the enrolments too, so a second call does
  // not bill the pupils twice.
  for (bool hay = tarifas->first(); hay; hay = tarifas->next())
    if (tarifas->field(QStringLiteral("CONCEPTO"))->asInteger() == 6) return;
  auto profesor = abrir(carpeta, "PROFESOR");
  // With no teachers the activities are still written, with an empty PROF.
  const QString prof = profesor->isEmpty() ? QString() : profesor->field(QStringLiteral("CLAVE"))->asString();
  // Serves both the fares and the enrolments below, so the codes and descriptions agree in the two
  // tables.
  const struct {
    const char *codigo, *descripcion;
  } actividades[] = {{"AJE", "AJEDREZ"}, {"TEA", "TEATRO"}, {"ROB", "ROBÓTICA"}};
  for (const auto& a : actividades) {
    tarifas->append();
    tarifas->field(QStringLiteral("CONCEPTO"))->setValue(6);
    tarifas->field(QStringLiteral("CODIGO"))->setValue(QLatin1String(a.codigo));
    // The kind of service and the code joined, such as 6AJE. The billing lines build the same key,
    // so the two must change together.
    tarifas->field(QStringLiteral("CC"))->setValue(QStringLiteral("6") + QLatin1String(a.codigo));
    tarifas->field(QStringLiteral("DESCRIPCIO"))->setValue(QString::fromUtf8(a.descripcion));
    tarifas->field(QStringLiteral("DESDE"))->setValue(QDate(2026, 10, 1));
    tarifas->field(QStringLiteral("HASTA"))->setValue(QDate(2027, 5, 31));
    tarifas->field(QStringLiteral("D_HORA"))->setValue(1600);
    tarifas->field(QStringLiteral("H_HORA"))->setValue(1730);
    tarifas->field(QStringLiteral("PROF"))->setValue(prof);
    tarifas->field(QStringLiteral("FACTURABLE"))->setValue(true);
    tarifas->post();
  }
  auto alumnos = abrir(carpeta, "ALUMNOS");
  auto facturac = abrir(carpeta, "FACTURAC");
  for (bool hay = alumnos->first(); hay; hay = alumnos->next()) {
    const int exped = alumnos->field(QStringLiteral("EXPED"))->asInteger();
    if (exped % 7 != 0) continue;
    // Dividing by 7 first numbers the chosen pupils one after another, which shares them out in
    // turn: 7 gives 1 (TEA), 14 gives 2 (ROB) and 21 gives 0 (AJE).
    const auto& a = actividades[(exped / 7) % 3];
    const QString e = QString::number(exped);
    const QString cc = QStringLiteral("6") + QLatin1String(a.codigo);
    facturac->append();
    facturac->field(QStringLiteral("EXPED"))->setValue(e);
    facturac->field(QStringLiteral("CONCEPTO"))->setValue(6);
    facturac->field(QStringLiteral("CODIGO"))->setValue(QLatin1String(a.codigo));
    facturac->field(QStringLiteral("CC"))->setValue(cc);
    // The record number is padded with blanks to six places so that the key part starts at a fixed
    // column: pupil 14 in ROB gives 14, four blanks and 6ROB. A longer number would not be cut.
    facturac->field(QStringLiteral("EXPEDCC"))->setValue(e.leftJustified(6) + cc);
    facturac->field(QStringLiteral("DESCRIPCIO"))->setValue(QString::fromUtf8(a.descripcion));
    facturac->post();
  }
}

}  // namespace

// Returns the number of pupils given a reason for leaving, not the number of records changed.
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
  // Does three jobs: tells whether a leaver has been met yet, alternates the reasons and gives the
  // result. It must therefore be raised last, once a pupil is finished.
  int marcados = 0;
  for (bool hay = alumnos->first(); hay; hay = alumnos->next()) {
    const int exped = alumnos->field(QStringLiteral("EXPED"))->asInteger();
    // Compensatory education: the pupils who came from abroad, one in three of an ethnic
    // minority, and the first pupil to leave.
    if (alumnos->field(QStringLiteral("INMIGRANTE"))->asBoolean() ||
        (exped % 37 == 3 && marcados == 0)) {
      alumnos->edit();
      alumnos->field(QStringLiteral("ANCE"))->setValue(true);
      // Written as false for the others, so an earlier value does not survive.
      alumnos->field(QStringLiteral("M_ETNICA"))->setValue(exped % 3 == 0);
      alumnos->field(QStringLiteral("CAUSA_ANCE"))
          ->setValue(QStringLiteral("DESCONOCIMIENTO DE LA LENGUA CASTELLANA"));
      alumnos->post();
    }
    // A few pupils of the upper courses of ESO in a diversification programme.
    const bool esoSuperior =
        alumnos->field(QStringLiteral("NIVEL"))->asString().trimmed() == QLatin1String("ESO") &&
        alumnos->field(QStringLiteral("CURSO"))->asInteger() >= 3;
    // Each rule edits and posts on its own, because one pupil may meet several: 114 is 19 * 6 and
    // also leaves 3 when divided by 37, so in an upper ESO course it gets this mark and a leaving
    // reason.
    if (exped % 19 == 0 && esoSuperior) {
      alumnos->edit();
      alumnos->field(QStringLiteral("DIVERSIFIC"))->setValue(true);
      alumnos->post();
    }
    // Some more pupils repeat their course, so that every course has a few.
    if (exped % 23 == 0) {
      alumnos->edit();
      alumnos->field(QStringLiteral("REPITE"))->setValue(true);
      alumnos->post();
    }
    // Picks 3, 40, 77, 114 and so on. Anything meant for all pupils must go above this line.
    if (exped % 37 != 3) continue;
    alumnos->edit();
    // The reasons take turns, starting with TRASL: the first, third and fifth leavers get it, the
    // others ABAND.
    alumnos->field(QStringLiteral("BAJA"))
        ->setValue(QString::fromUtf8(motivos[marcados % 2].tipo));
    alumnos->post();
    ++marcados;
  }
  // French, an optional subject of the third and fourth of ESO, is taught in two divisions.
  QSet<QString> divididos;
  for (bool hay = alumnos->first(); hay; hay = alumnos->next())
    if (alumnos->field(QStringLiteral("NIVEL"))->asString().trimmed() == QLatin1String("ESO") &&
        alumnos->field(QStringLiteral("CURSO"))->asInteger() >= 3)
      divididos << alumnos->field(QStringLiteral("EXPED"))->asString().trimmed();
  std::unique_ptr<data::TableDataset> asignaturas(
      data::TableDataset::openOn(nullptr, nullptr, carpeta, QStringLiteral("ALUMASG")));
  for (bool hay = asignaturas->first(); hay; hay = asignaturas->next()) {
    const QString exped = asignaturas->field(QStringLiteral("EXPED"))->asString().trimmed();
    if (asignaturas->field(QStringLiteral("ASIG"))->asString().trimmed() != QLatin1String("FR") ||
        !divididos.contains(exped))
      continue;
    asignaturas->edit();
    // Odd record numbers go to A and even ones to B: 15 to A, 16 to B.
    asignaturas->field(QStringLiteral("DIV"))
        ->setValue(exped.toInt() % 2 ? QStringLiteral("A") : QStringLiteral("B"));
    asignaturas->post();
  }
  EscribirActividades(carpeta);
  return marcados;
}

}  // namespace tav::demo
