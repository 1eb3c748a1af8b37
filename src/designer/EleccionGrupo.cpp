#include "EleccionGrupo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "common/ContextoPrincipal.h"
#include "data/Rows.h"

namespace tav::designer {

QString TextoCortado(const QString& texto, int ancho) {
  QString s = texto.left(ancho);
  while (s.endsWith(u' ')) s.chop(1);
  return s;
}

void PonerLista(QComboBox* caja, const QStringList& elementos) {
  const QString actual = caja->currentText();
  const QSignalBlocker bloqueo(caja);
  caja->clear();
  caja->addItem(QString());
  caja->addItems(elementos);
  caja->setCurrentText(elementos.contains(actual) ? actual : QString());
}

EleccionGrupo::EleccionGrupo(const common::ContextoPrincipal& principal, QLineEdit* turno,
                             QComboBox* nivel, QComboBox* curso, QComboBox* grupo, QObject* parent)
    : QObject(parent), principal_(principal), turno_(turno), nivel_(nivel), curso_(curso),
      grupo_(grupo) {
  nivel_->addItem(QString());
  nivel_->addItems(Niveles(principal_));
  nivel_->setCurrentText(QString());
  connect(nivel_, &QComboBox::currentTextChanged, this, [this] { NivelComboChange(); });
  connect(curso_, &QComboBox::currentTextChanged, this, [this] { CursoEditChange(); });
  connect(turno_, &QLineEdit::textChanged, this, [this] { CursoEditChange(); });
  NivelComboChange();
}

QStringList EleccionGrupo::Niveles(const common::ContextoPrincipal& principal) {
  QStringList out;
  auto niveles = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("NIVELES"),
                                 QStringLiteral("NIVELES"));
  for (niveles->first(); !niveles->eof(); niveles->next())
    out << data::text(*niveles, QStringLiteral("NIVELES"));
  return out;
}

QStringList EleccionGrupo::Cursos(const common::ContextoPrincipal& principal,
                                  const QString& nivel) {
  QStringList out;
  if (nivel.trimmed().isEmpty()) return out;
  auto nivcur = data::openTable(principal.Bases, principal.PathDatos, QStringLiteral("NIVCUR"),
                                QStringLiteral("NIVEL"));
  for (data::TableDataset& r : data::walk(*nivcur, QStringLiteral("NIVEL"), nivel)) {
    const QString c = data::text(r, QStringLiteral("CURSO"));
    if (!out.contains(c)) out << c;
  }
  out.sort();
  return out;
}

QStringList EleccionGrupo::Grupos(const common::ContextoPrincipal& principal,
                                  const QString& turno, const QString& nivel,
                                  const QString& curso) {
  QStringList out;
  if (nivel.trimmed().isEmpty() || curso.trimmed().isEmpty()) return out;
  auto alumnos = data::openTable(principal.Bases, principal.PathDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  // The stored key joins the bare values: every pupil of the shift, level and course is under
  // that prefix, beside those of a longer course or level that happen to start alike, which the
  // comparison of the values themselves leaves out.
  for (data::TableDataset& r :
       data::walkPrefix(*alumnos, QStringLiteral("TNCG"), turno + nivel + curso)) {
    if (data::text(r, QStringLiteral("TURNO")) != turno ||
        data::text(r, QStringLiteral("NIVEL")) != nivel ||
        data::text(r, QStringLiteral("CURSO")) != curso)
      continue;
    const QString g = data::text(r, QStringLiteral("GRUPO"));
    if (!out.contains(g)) out << g;
  }
  out.sort();
  return out;
}

void EleccionGrupo::NivelComboChange() {
  curso_->setEnabled(false);
  grupo_->setEnabled(false);
  const QString nivel = TextoCortado(nivel_->currentText(), 10);
  if (AlCambiarNivel) AlCambiarNivel(nivel);
  if (nivel.isEmpty()) return;
  curso_->setEnabled(true);
  grupo_->setEnabled(true);
  PonerLista(curso_, Cursos(principal_, nivel));
  PonerLista(grupo_, {});
  CursoEditChange();
}

void EleccionGrupo::CursoEditChange() {
  const QString nivel = TextoCortado(nivel_->currentText(), 10);
  const QString curso = TextoCortado(curso_->currentText(), 10);
  if (nivel.isEmpty() || curso.isEmpty()) {
    grupo_->setEnabled(false);
    PonerLista(grupo_, {});
    return;
  }
  PonerLista(grupo_, Grupos(principal_, TextoCortado(turno_->text(), 10), nivel, curso));
  grupo_->setEnabled(true);
}

}  // namespace tav::designer
