/*
 * Lists the pupils of a course who failed more subjects than a number typed by the user. The base
 * class drives the work and this form supplies the selection, the row test and the heading. The
 * threshold is read through Umbral both for the selection and for the heading, so an empty box
 * means 0 in both.
 */
#include "statistics/TListEva2Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <limits>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"

namespace tav::statistics {

namespace {

using tav::core::u;

}  // namespace

TListEva2Form::TListEva2Form(common::ContextoPrincipal& principal, QWidget* parent)
    : ListaResultados(principal,
                      {u("TListEva2Form"), u("Alumnos con más de 'n' suspensos"), u("TempLEs2"),
                       u("NOMBRE"), u("TempLE2a"), u("ListEva2.TLE"), ColumnasSuspensos()},
                      parent) {
  CreaComboNiveles();
  CreaComboEvaluaciones();
  wwDBNumSuspensos = new QSpinBox(this);
  wwDBNumSuspensos->setObjectName(u("wwDBNumSuspensos"));
  // The whole int range, so the default limits of 0 to 99 don't apply and negative thresholds are
  // accepted.
  wwDBNumSuspensos->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  wwDBNumSuspensos->setFixedWidth(70);
  // Empties the text only; the spin box still holds a value underneath.
  wwDBNumSuspensos->clear();
  Rotula(u("Turno"), TurnoEdit);
  Rotula(u("Nivel"), ComboBoxNiveles);
  Rotula(u("Curso"), CursoBoxEdit);
  Rotula(u("Evaluación"), ComboBoxEvaluaciones);
  Rotula(u("más de ... suspensos"), wwDBNumSuspensos);
  FilaSeleccion->addStretch();
}

void TListEva2Form::ComboBoxNivelesChange() { PonNivel(ComboBoxNiveles->currentText()); }

int TListEva2Form::Umbral() const {
  // Decided by the text, since value() returns a number even when the box looks empty.
  return wwDBNumSuspensos->cleanText().isEmpty() ? 0 : wwDBNumSuspensos->value();
}

SeleccionLista TListEva2Form::LeeSeleccion() const {
  SeleccionLista s;
  s.turno = TurnoEdit->text().trimmed().left(1);
  s.nivel = ComboBoxNiveles->currentText().trimmed().left(5);
  s.curso = CursoBoxEdit->currentText().trimmed().left(3);
  s.claveEvaluacion = ClaveEvaluacion(ComboBoxEvaluaciones->currentText());
  s.umbral = Umbral();
  return s;
}

// The threshold is not demanded, because an empty one has a meaning, and neither is the shift.
QString TListEva2Form::Incompleta(const SeleccionLista& s) const {
  if (s.nivel.isEmpty() || s.curso.isEmpty() || ComboBoxEvaluaciones->currentText().isEmpty())
    return kDatosIncompletos;
  return {};
}

std::optional<QVariantList> TListEva2Form::Fila(const SeleccionLista& s, const AlumnoLista& a,
                                                const QList<NotaPuntuable>& notas) {
  const RecuentoSuspensos r = CuentaSuspensos(notas);
  // Strictly more: with a threshold of 2, a pupil with 2 fails is dropped and one with 3 is
  // listed. With 0 at least one fail is needed, and with -1 those without fails come in too.
  if (r.numero <= s.umbral) return std::nullopt;
  return QVariantList{a.exped, a.nombre, r.texto, a.grupo, a.tncg, r.numero};
}

TablaTemporal TListEva2Form::TablaResultado() const { return TablaSuspensos(u("TempLEs2"), false); }

void TListEva2Form::EscribeCabecera() {
  // NUM_SUSP is the last field, so its value must be the last of the row; it is a character field,
  // hence the number as text.
  auto campos = CamposCabeceraLista() << dbf::FieldDef::C(u("NUM_SUSP"), 2);
  EscribeTabla(Principal, {u("TempLE2a"), campos, {}},
               {ValoresCabeceraLista(TurnoEdit->text(), ComboBoxNiveles->currentText(),
                                     CursoBoxEdit->currentText(),
                                     ComboBoxEvaluaciones->currentText())
                << QString::number(Umbral())});
}

}  // namespace tav::statistics
