/*
 * Lists the pupils of a course of the ESO level whose ALUMOBS card for the chosen evaluation says
 * they promote, with the subjects they failed. The base class drives the work and this form
 * supplies its steps: the selection, the test for missing data, each row and the heading.
 * SegundaPasada keeps ALUMOBS open around the base's pass, and Fila depends on it, so Fila can't
 * be used outside that pass.
 */
#include "statistics/TListEva1Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::statistics {

namespace {

using tav::core::u;

}  // namespace

TListEva1Form::TListEva1Form(common::ContextoPrincipal& principal, QWidget* parent)
    : ListaResultados(principal,
                      {u("TListEva1Form"), u("Alumnos de ESO que promocionan"), u("TempLEs1"),
                       u("GRUPO"), u("TempLE1a"), u("ListEva1.TLE"), ColumnasSuspensos()},
                      parent) {
  // Read before the controls are made, because both the read-only box and PonNivel take the level
  // from it.
  Eso_ = common::DocIni(Principal.PathDatos).estudios(common::Estudio::ESO);
  NivelEdit = new QLineEdit(Eso_, this);
  NivelEdit->setObjectName(u("NivelEdit"));
  NivelEdit->setReadOnly(true);
  NivelEdit->setFixedWidth(70);
  CreaComboEvaluaciones();
  Rotula(u("Turno"), TurnoEdit);
  Rotula(u("Nivel"), NivelEdit);
  Rotula(u("Curso"), CursoBoxEdit);
  Rotula(u("Evaluación"), ComboBoxEvaluaciones);
  FilaSeleccion->addStretch();
  // The level is fixed: its courses and evaluations are read once.
  PonNivel(Eso_);
  // Leaves both combos without a choice, so Incompleta turns the form down until the user picks a
  // course and an evaluation.
  CursoBoxEdit->setCurrentIndex(-1);
  ComboBoxEvaluaciones->setCurrentIndex(-1);
}

TListEva1Form::~TListEva1Form() = default;

// The level comes from Eso_ and not from a control. Text is trimmed before the cut, so leading
// blanks don't use up the 1, 5 or 3 characters kept.
SeleccionLista TListEva1Form::LeeSeleccion() const {
  SeleccionLista s;
  s.turno = TurnoEdit->text().trimmed().left(1);
  s.nivel = Eso_.trimmed().left(5);
  s.curso = CursoBoxEdit->currentText().trimmed().left(3);
  s.claveEvaluacion = ClaveEvaluacion(ComboBoxEvaluaciones->currentText());
  return s;
}

// An empty result means the selection is complete. The shift may stay blank.
QString TListEva1Form::Incompleta(const SeleccionLista& s) const {
  if (s.curso.isEmpty() || ComboBoxEvaluaciones->currentText().isEmpty())
    return u("Datos incompletos. Debe indicar Curso y Evaluación");
  return {};
}

void TListEva1Form::SegundaPasada(const SeleccionLista& s, const QVector<AlumnoLista>& alumnos,
                                  const common::Avance& avance) {
  Observaciones_ = data::openTable(Principal.Bases, data::kTavDatos, u("ALUMOBS"), u("EXPEDEVAL"));
  ListaResultados::SegundaPasada(s, alumnos, avance);
  Observaciones_.reset();
}

std::optional<QVariantList> TListEva1Form::Fila(const SeleccionLista& s, const AlumnoLista& a,
                                                const QList<NotaPuntuable>& notas) {
  const RecuentoSuspensos r = CuentaSuspensos(notas);
  // Only an "S" exactly: a pupil without the card, or with "s", "N" or nothing, is not listed.
  // A shorter key finds by prefix, so the card found must be of this very key.
  const QString clave = ClaveExpedEval(a.exped, s.claveEvaluacion);
  // The order of the tests matters: the fields are read only once findKey has found a card.
  // Trailing blanks are dropped on both sides, so a padded "S  " counts as "S", but " S" does not.
  const bool promociona =
      Observaciones_->findKey(clave) &&
      core::trimRight(Observaciones_->field(u("EXPEDEVAL"))->asString()) == core::trimRight(clave) &&
      core::trimRight(Observaciones_->field(u("PROMO"))->asString()) == u("S");
  if (!promociona) return std::nullopt;
  // Values go by position. The empty seventh one pairs with the true given to TablaSuspensos;
  // TListEva2Form gives false and has six.
  return QVariantList{a.exped, a.nombre, r.texto, a.grupo, a.tncg, r.numero, QString()};
}

TablaTemporal TListEva1Form::TablaResultado() const { return TablaSuspensos(u("TempLEs1"), true); }

void TListEva1Form::EscribeCabecera() {
  EscribeTabla(Principal, {u("TempLE1a"), CamposCabeceraLista(), {}},
               {ValoresCabeceraLista(TurnoEdit->text(), Eso_, CursoBoxEdit->currentText(),
                                     ComboBoxEvaluaciones->currentText())});
}

}  // namespace tav::statistics
