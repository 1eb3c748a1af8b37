#include "records/ListasClaseActa.h"

#include <QComboBox>
#include <algorithm>

#include "data/Rows.h"

namespace tav::records {

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

QStringList Niveles(const data::Databases& bases) {
  QStringList out;
  auto niveles = data::openTable(bases, data::kTavDatos, u("NIVELES"), u("NIVELES"));
  for (data::TableDataset& r : data::walkPrefix(*niveles, u("NIVELES"), {}))
    out << data::text(r, u("NIVELES"));
  return out;
}

QStringList CursosDeNivel(const data::Databases& bases, const QString& nivel) {
  QStringList out;
  auto cursos = data::openTable(bases, data::kTavDatos, u("NIVCUR"), u("NIVEL"));
  for (data::TableDataset& r : data::walk(*cursos, u("NIVEL"), nivel))
    out << data::text(r, u("CURSO"));
  std::sort(out.begin(), out.end());
  return out;
}

QStringList GruposDeCurso(const data::Databases& bases, const QString& turno, const QString& nivel,
                          const QString& curso) {
  QStringList out{QString()};  // the group may be left blank (pending-subject kinds)
  auto alumnos = data::openTable(bases, data::kTavDatos, u("ALUMNOS"), u("TNCG"));
  // The key is the values joined bare: "ESO1" also starts "ESO10"; the fields tell them apart.
  for (data::TableDataset& r : data::walkPrefix(*alumnos, u("TNCG"), turno + nivel + curso)) {
    if (data::text(r, u("TURNO")) != turno || data::text(r, u("NIVEL")) != nivel ||
        data::text(r, u("CURSO")) != curso)
      continue;
    const QString grupo = data::text(r, u("GRUPO"));
    if (!out.contains(grupo)) out << grupo;
  }
  std::sort(out.begin(), out.end());
  return out;
}

QStringList EvaluacionesDeNivel(const data::Databases& bases, const QString& nivel) {
  QStringList out;
  auto evaluaciones = data::openTable(bases, data::kTavDatos, u("EVALUACI"), u("CLAVE"));
  for (data::TableDataset& r : data::walkPrefix(*evaluaciones, u("CLAVE"), {}))
    if (data::text(r, u("NIVEL")) == nivel) out << data::text(r, u("DESCRIPCIO"));
  return out;
}

void PonElementos(QComboBox* lista, const QStringList& elementos) {
  const QString actual = lista->currentText();
  QSignalBlocker bloqueo(lista);
  lista->clear();
  lista->addItems(elementos);
  lista->setCurrentIndex(int(elementos.indexOf(actual)));
}

}  // namespace tav::records
