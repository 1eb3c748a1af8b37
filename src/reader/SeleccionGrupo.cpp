/*
 * Keeps three dependent lists in step: choosing a level refills the courses, and choosing a course
 * refills the groups. The constructor fills the levels and connects the change signals; the
 * handlers then read the tables through CursosDe and GruposDe, which open their own table on each
 * call and hold nothing between calls. A table that cannot be read leaves its list short or empty
 * but still open to typing. CopiarA finally moves the four texts into a selection.
 */
#include "SeleccionGrupo.h"

#include <QComboBox>
#include <QLineEdit>

#include "TDM.h"
#include "data/Rows.h"
#include "dbf/Errors.h"

namespace tav::reader {

QComboBox* ComboEditable(QWidget* padre, const char* nombre, int largo) {
  auto* c = new QComboBox(padre);
  c->setObjectName(QString::fromLatin1(nombre));
  c->setEditable(true);
  c->lineEdit()->setMaxLength(largo);
  return c;
}

// Only pointers and a reference are stored, so the database object and the four controls must
// outlive this one.
SeleccionGrupo::SeleccionGrupo(const data::Databases& bases, QLineEdit* turno, QComboBox* niveles,
                               QComboBox* curso, QComboBox* grupo, QObject* parent)
    : QObject(parent),
      bases_(bases),
      turno_(turno),
      niveles_(niveles),
      curso_(curso),
      grupo_(grupo) {
  turno_->setMaxLength(4);
  for (auto [combo, largo] : {std::pair{niveles_, 5}, {curso_, 3}, {grupo_, 2}}) {
    combo->setEditable(true);
    combo->lineEdit()->setMaxLength(largo);
  }
  curso_->setEnabled(false);
  grupo_->setEnabled(false);
  try {
    auto tabla = data::openTable(bases_, data::kTavDatos, QStringLiteral("NIVELES"));
    for (bool hay = tabla->first(); hay; hay = tabla->next())
      niveles_->addItem(data::text(*tabla, QStringLiteral("NIVELES")));
  } catch (const dbf::DbfError&) {
    // without NIVELES the level is typed
  }
  // Adding the first item to an empty list makes it current, so the choice is cleared here; the
  // signals are connected afterwards, so the filling runs no handler.
  niveles_->setCurrentIndex(-1);
  connect(niveles_, &QComboBox::currentTextChanged, this, &SeleccionGrupo::CBNivelesChange);
  connect(curso_, &QComboBox::currentTextChanged, this, &SeleccionGrupo::CBCursoChange);
}

QStringList SeleccionGrupo::CursosDe(const data::Databases& bases, const QString& nivel) {
  QStringList cursos;
  auto tabla =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVCUR"), QStringLiteral("NIVEL"));
  for (data::TableDataset& fila : data::walk(*tabla, QStringLiteral("NIVEL"), nivel))
    cursos << data::text(fila, QStringLiteral("CURSO"));
  // removeDuplicates keeps one of each course, so rows "2", "1", "2" give "1", "2" once sorted.
  cursos.removeDuplicates();
  cursos.sort();
  return cursos;
}

QStringList SeleccionGrupo::GruposDe(const data::Databases& bases, const QString& turno,
                                     const QString& nivel, const QString& curso) {
  QStringList grupos;
  // Opened without a tag and read from end to end, since the three fields are compared row by row.
  auto tabla = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"));
  // Field by field, an empty shift matching only pupils without one.
  for (bool hay = tabla->first(); hay; hay = tabla->next()) {
    const data::TableDataset& fila = *tabla;
    if (data::text(fila, QStringLiteral("TURNO")) != turno ||
        data::text(fila, QStringLiteral("NIVEL")) != nivel ||
        data::text(fila, QStringLiteral("CURSO")) != curso)
      continue;
    const QString g = data::text(fila, QStringLiteral("GRUPO"));
    if (!grupos.contains(g)) grupos << g;
  }
  grupos.sort();
  return grupos;
}

// Runs for each typed character too, because the list is editable, so a half-typed level simply
// finds no courses.
void SeleccionGrupo::CBNivelesChange() {
  curso_->setEnabled(false);
  grupo_->setEnabled(false);
  const QString nivel = niveles_->currentText().trimmed();
  if (alCambiarNivel) alCambiarNivel(nivel);
  QStringList cursos;
  try {
    cursos = CursosDe(bases_, nivel);
  } catch (const dbf::DbfError&) {
    // no course list: the course is typed
  }
  // Without the blocker, clearing and refilling the courses would run CBCursoChange for each
  // passing text and read ALUMNOS every time.
  const QSignalBlocker bloqueo(curso_);
  curso_->clear();
  grupo_->clear();
  curso_->addItems(cursos);
  curso_->setCurrentIndex(-1);
  curso_->setEnabled(true);
  grupo_->setEnabled(true);
}

void SeleccionGrupo::CBCursoChange() {
  const QString nivel = niveles_->currentText().trimmed(), curso = curso_->currentText().trimmed();
  // With neither level nor course there is nothing to look up, and the group list stays as it was.
  if (nivel.isEmpty() && curso.isEmpty()) return;
  QStringList grupos;
  try {
    grupos = GruposDe(bases_, turno_->text().trimmed(), nivel, curso);
  } catch (const dbf::DbfError&) {
  }
  // Reached after a failed read as well, with no groups, so those of the previous course never
  // remain on offer.
  grupo_->clear();
  grupo_->addItems(grupos);
  grupo_->setCurrentIndex(-1);
  grupo_->setEnabled(true);
}

void SeleccionGrupo::CopiarA(SheetSelection& s) const {
  // Cuts blanks at the end only, so "1ESO " becomes "1ESO" while a leading blank stays.
  const auto sinBlancos = [](QString t) {
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t;
  };
  s.Turno = sinBlancos(turno_->text()).left(4);
  s.Nivel = sinBlancos(niveles_->currentText()).left(5);
  s.Curso = sinBlancos(curso_->currentText()).left(3);
  s.Grupo = sinBlancos(grupo_->currentText()).left(2);
}

}  // namespace tav::reader
