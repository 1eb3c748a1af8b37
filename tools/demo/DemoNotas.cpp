#include "DemoNotas.h"

#include <QHash>
#include <QList>
#include <memory>

#include "common/Clipper.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/TableDataset.h"
#include "evaluation/NucleoNotas.h"

namespace tav::demo {

using data::TableDataset;
using evaluation::ListasNotas;

namespace {

struct Alumno {
  QString exped, nivel, curso;
};

QString texto(const TableDataset& ds, const char* campo) {
  return core::trimRight(ds.field(QString::fromLatin1(campo))->asString());
}

std::unique_ptr<TableDataset> abre(const data::Databases& bases, const QString& tabla,
                                   const QString& tag = {}) {
  return std::unique_ptr<TableDataset>(
      TableDataset::openOn(&bases, nullptr, data::kTavDatos, tabla, tag));
}

// A fixed number from 0 to 99 for a text (FNV-1a), the same on every machine.
int azar(const QString& s) {
  quint32 h = 2166136261u;
  for (QChar c : s) h = (h ^ c.unicode()) * 16777619u;
  return int(h % 100u);
}

// A code of the scale: a failing one when `suspenso`, else a passing one; empty when the scale
// has none of that kind.
QString codigo(const evaluation::EscalaNotas& escala, bool suspenso, int tirada) {
  QStringList elegibles;
  for (const QString& c : escala.codigos)
    if (escala.suspende(c) == suspenso) elegibles << c;
  return elegibles.isEmpty() ? QString() : elegibles.at(tirada % elegibles.size());
}

QList<Alumno> alumnosEnCurso(const data::Databases& bases) {
  QList<Alumno> alumnos;
  auto ds = abre(bases, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  ds->forEachRow([&] {
    if (texto(*ds, "BAJA").isEmpty())
      alumnos.append({texto(*ds, "EXPED"), texto(*ds, "NIVEL"), texto(*ds, "CURSO")});
    return true;
  });
  return alumnos;
}

// English of the course before, pending for one pupil in eleven of the courses above the first.
void pendientesSiNoHay(const data::Databases& bases, const QList<Alumno>& alumnos) {
  auto pendientes = abre(bases, QStringLiteral("ALUMASGP"));
  if (!pendientes->isEmpty()) return;
  for (const Alumno& a : alumnos) {
    const int curso = a.curso.toInt();
    if (curso < 2 || a.exped.toInt() % 11 != 0) continue;
    pendientes->append();
    pendientes->field(QStringLiteral("EXPED"))->setValue(a.exped);
    pendientes->field(QStringLiteral("ASIG"))->setValue(QStringLiteral("ING"));
    pendientes->field(QStringLiteral("CURSO"))->setValue(QString::number(curso - 1));
    pendientes->post();
  }
}

// Writes NOT1 on the rows of `clave` that have none, through the checks a grade screen applies.
int califica(const data::Databases& bases, const QString& tabla, const QString& clave,
             const evaluation::ReglasNotas& reglas, int porcentajeSuspensos) {
  auto ds = abre(bases, tabla, QStringLiteral("EXPEDEVAL"));
  const bool pendiente = tabla == QLatin1String("ALUMNOTP");
  if (pendiente)
    evaluation::ConectaValidacionAlumnotp(*ds, reglas);
  else
    evaluation::ConectaValidacionAlumnot(*ds, reglas);
  int escritas = 0;
  const QString buscada = core::trimRight(clave);
  for (ds->findNearest(buscada); !ds->eof() && !ds->isEmpty(); ds->next()) {
    if (texto(*ds, "EXPEDEVAL") != buscada) break;
    const QString asig = texto(*ds, "ASIG");
    if (!texto(*ds, "NOT1").isEmpty() ||
        (!pendiente && (reglas.listas.exenta(asig) || reglas.listas.convalidada(asig))))
      continue;
    const int tirada = azar(clave + asig);
    const QString nota =
        codigo(reglas.listas.escala(1), tirada < porcentajeSuspensos, azar(asig + clave));
    if (nota.isEmpty()) continue;
    ds->edit();
    ds->field(QStringLiteral("NOT1"))->setValue(nota);
    ds->post();
    ++escritas;
  }
  return escritas;
}

void poneMedia(const data::Databases& bases, const QString& clave, const ListasNotas& listas) {
  auto ficha = abre(bases, QStringLiteral("ALUMOBS"), QStringLiteral("EXPEDEVAL"));
  if (!ficha->findKey(common::Clipper::PadR(clave, 9))) return;
  evaluation::PonNotaMedia(*ficha, evaluation::CalculaNota(bases, clave, listas));
  ficha->post();
}

}  // namespace

int EscribirNotasDemo(const QString& carpeta) {
  data::Databases bases;
  bases.setPath(data::kTavDatos, carpeta);
  const QList<Alumno> alumnos = alumnosEnCurso(bases);
  pendientesSiNoHay(bases, alumnos);

  QHash<QString, ListasNotas> escalas;  // per level
  int escritas = 0;
  for (const Alumno& a : alumnos) {
    const QString clave = common::Clipper::EvalKeyByTypeForCourse(bases, data::kTavDatos, a.nivel,
                                                                  QString(), a.curso);
    if (clave.isEmpty()) continue;
    const evaluation::EstadoEvaluacion estado =
        evaluation::LeeEstadoEvaluacion(bases, a.nivel, clave, a.curso);
    if (!estado.tablasEscribibles(false)) continue;
    if (!escalas.contains(a.nivel))
      evaluation::CreaListasCodigosNotas(bases, a.nivel, escalas[a.nivel]);
    ListasNotas listas = escalas.value(a.nivel);
    evaluation::CreaListaAsigMatricula(bases, a.exped, a.nivel, a.curso, listas);
    if (listas.ListaAsigMatricula.isEmpty() && listas.ListaAsigPendientes.isEmpty()) continue;
    evaluation::CreaFilasEvaluacion(bases, a.exped, clave, estado.fecha, listas);
    const QString expedEval = evaluation::ClaveExpedEval(a.exped, clave);
    const evaluation::ReglasNotas reglas(listas);
    escritas += califica(bases, QStringLiteral("ALUMNOT"), expedEval, reglas, 15);
    escritas += califica(bases, QStringLiteral("ALUMNOTP"), expedEval, reglas, 40);
    poneMedia(bases, expedEval, listas);
  }
  return escritas;
}

}  // namespace tav::demo
