/*
 * Opens the tables of the current school year and of the earlier years before it, and picks the
 * evaluation code to read each of them under. The constructor does all the opening and fills
 * cursos_, with the current year in front; Evaluacion relies on that place to tell the current
 * year from the others. Codes found for an earlier year are kept in that year's own entry, so they
 * last as long as its tables.
 */
#include "labels/CursosFinalEso.h"

#include <QDir>
#include <QFileInfo>

#include "common/AnosEscolares.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/UserError.h"
#include "data/Rows.h"
#include "dbf/Table.h"

namespace tav::labels {

namespace {

const QStringList kTablas = {QStringLiteral("ALUMNOS"), QStringLiteral("ALUMASG"),
                             QStringLiteral("ALUMNOT")};
const QStringList kTablasPendientes = {QStringLiteral("ALUMASGP"), QStringLiteral("ALUMNOTP")};

// Why the folder cannot serve as a year's data folder; empty when it can.
QString Falta(const QString& carpeta, const QStringList& tablas) {
  if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir())
    return QStringLiteral("no existe la carpeta");
  // The first missing table ends the check, so a warning names one table even when several are
  // gone.
  for (const QString& t : tablas)
    if (!dbf::Table::exists(QDir(carpeta).filePath(t)))
      return QStringLiteral("falta la tabla %1").arg(t);
  return {};
}

}  // namespace

CursosFinalEso::CursosFinalEso(const common::ContextoPrincipal& p, bool pendientes, int maximo)
    : p_(p) {
  const QVector<common::AnoEscolar> anos = common::AnosDelCentro(p);
  int actual = -1;
  // There is no break: if two rows carry the current year, the last one counts.
  for (int i = 0; i < anos.size(); ++i)
    if (anos[i].Ano == p.Ano) actual = i;
  if (actual < 0) return;
  encontrado_ = true;
  QStringList tablas = kTablas;
  if (pendientes) tablas += kTablasPendientes;
  // `maximo` counts rows of the list, not years opened. With actual = 12 and maximo = 10 the rows
  // 12 down to 3 are tried, and a year left out still uses up its turn.
  for (int i = actual; i >= 0 && actual - i < maximo; --i) {
    // The current year is the one the program has open, wherever its row points.
    const QString carpeta = i == actual ? p.PathDatos : anos[i].Carpeta;
    // The current year's tables are the program's own: one missing is the engine's error.
    if (const QString falta = i == actual ? QString() : Falta(carpeta, tablas); !falta.isEmpty()) {
      avisos_ << QStringLiteral("Curso %1-%2 (%3): %4; sus notas no figuran en las etiquetas.")
                     .arg(anos[i].Ano)
                     .arg(anos[i].Ano + 1)
                     .arg(QDir::toNativeSeparators(carpeta), falta);
      continue;
    }
    auto c = std::make_unique<CursoFinalEso>();
    c->Ano = anos[i].Ano;
    c->Carpeta = carpeta;
    c->Alumnos =
        data::openTable(p.Bases, carpeta, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
    c->Asignaturas =
        data::openTable(p.Bases, carpeta, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));
    c->Notas =
        data::openTable(p.Bases, carpeta, QStringLiteral("ALUMNOT"), QStringLiteral("EXPEDEVAL"));
    if (pendientes) {
      c->Pendientes =
          data::openTable(p.Bases, carpeta, QStringLiteral("ALUMASGP"), QStringLiteral("EXPED"));
      c->NotasPendientes = data::openTable(p.Bases, carpeta, QStringLiteral("ALUMNOTP"),
                                           QStringLiteral("EXPEDEVAL"));
    }
    // A year is added only once all its tables are open, so its pending pointers are null only
    // when `pendientes` was false.
    cursos_.push_back(std::move(c));
  }
}

CursosFinalEso::~CursosFinalEso() = default;

QString CursosFinalEso::Evaluacion(CursoFinalEso& c, const QString& nivel, const QString& curso,
                                   const QString& tipo, const QString& elegida) const {
  if (&c == cursos_.front().get()) return elegida;
  const QString clave = tipo + u'|' + curso;
  auto it = c.Evaluaciones.constFind(clave);
  if (it != c.Evaluaciones.constEnd()) return it.value();
  // A year without its evaluation tables finds nothing there.
  auto busca = [&](auto&& f) {
    // A failed lookup counts as an empty code, which lets the next, wider search run.
    try {
      return QString(f());
    } catch (const std::exception&) {
      return QString();
    }
  };
  QString codigo = busca([&] {
    return common::Clipper::EvalKeyByTypeForCourse(p_.Bases, c.Carpeta, nivel, tipo, curso);
  });
  if (codigo.isEmpty())
    codigo =
        busca([&] { return common::Clipper::EvalKeyByType(p_.Bases, c.Carpeta, nivel, tipo); });
  if (codigo.isEmpty()) codigo = elegida;
  // The fallback is stored as well, so a year without the evaluation is not searched again for the
  // next pupil.
  c.Evaluaciones.insert(clave, codigo);
  return codigo;
}

}  // namespace tav::labels
